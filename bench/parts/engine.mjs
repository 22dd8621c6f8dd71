// The engine figures: bench/engine.mjs (exam rules, generator, store) in node, against their
// budgets.
import { fmtMs, fmtRatio } from '../lib/stats.mjs';
import { budgetOf, figures } from './scripts.mjs';

export async function engine(ctx) {
  const lines = await figures(ctx, 'engine.mjs', process.env);
  for (const j of lines || []) {
    const [, ms, text] = budgetOf(j.figure);
    ctx.row(j.figure, fmtMs(j.median_ms), text, fmtRatio(j.median_ms, ms), `bench/engine.mjs, median of ${j.runs} runs in node`);
  }
}
