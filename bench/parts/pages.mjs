// The page figures: the bench/page-*.mjs scripts in headless Chromium, on the launcher build
// (or the static test server when there is none).
import fs from 'node:fs';
import path from 'node:path';
import { fmtMs, fmtRatio } from '../lib/stats.mjs';
import { budgetOf, figures } from './scripts.mjs';

const SCRIPTS = ['page-ready.mjs', 'page-study.mjs', 'page-search.mjs', 'page-exam.mjs'];

export async function pages(ctx) {
  const { BIN, PORT, ROOT, row } = ctx;
  const env = { ...process.env, VEXARO_BENCH_FORM_SITES: ctx.FORM_SITES || '' };
  let served = `launcher ${path.relative(ROOT, BIN)} on ${PORT}`;
  if (process.env.VEXARO_TEST_STATIC === '1' || !fs.existsSync(BIN)) {
    env.VEXARO_TEST_STATIC = '1';
    served = 'static test server (no launcher build)';
  } else {
    env.VEXARO_TEST_LAUNCHER = BIN;
    env.VEXARO_TEST_PORT = String(PORT);
  }
  for (const s of SCRIPTS) {
    const lines = await figures(ctx, s, env);
    if (!lines) continue;
    const how = (j) => `bench/${s}, median of ${j.runs} runs, headless Chromium on the ${served}`;
    if (s === 'page-ready.mjs') {
      const ready = lines.find((j) => j.id === 'ready');
      const floor = lines.find((j) => j.id === 'floor');
      if (ready) {
        row(
          ready.figure,
          fmtMs(ready.median_ms),
          floor ? `${floor.figure}: ${fmtMs(floor.median_ms)}` : '—',
          fmtRatio(ready.median_ms, floor?.median_ms),
          `${how(ready)}; the floor is a bare page from a plain node server whose one script is data/questions.js from the same app server`,
        );
      }
      const learner = lines.find((j) => j.id === 'learner');
      if (learner) {
        row(
          learner.figure,
          fmtMs(learner.median_ms),
          ready ? `a fresh profile: ${fmtMs(ready.median_ms)}` : '—',
          fmtRatio(learner.median_ms, ready?.median_ms),
          `${how(learner)}, interleaved with the fresh loads; the progress built by the app's own store code (bench/lib/learner.mjs): every question answered three times, the newest 100 exams`,
        );
      }
      const plain = lines.find((j) => j.id === 'start-plain');
      const forms = ['start-wrap', 'start-hint'].map((id) => lines.find((j) => j.id === id)).filter(Boolean);
      if (plain && forms.length) {
        for (const f of forms) {
          row(
            f.figure,
            fmtMs(f.median_ms),
            `${plain.figure}: ${fmtMs(plain.median_ms)}`,
            fmtRatio(f.median_ms, plain.median_ms),
            `bench/${s}, median of ${f.runs} runs each, the three forms interleaved, each load in a fresh context, headless Chromium; the same site with app.js built by tools/webbuild.mjs --start=plain, --start=hint`,
          );
        }
      } else ctx.failed('first route rendered with the start in each form', 'no site of the other forms (make bench builds them)');
      continue;
    }
    for (const j of lines) {
      const [, ms, text] = budgetOf(j.figure);
      row(j.figure, fmtMs(j.median_ms), text, fmtRatio(j.median_ms, ms), how(j));
    }
  }
}
