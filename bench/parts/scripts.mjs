// Runs a figure script of bench/ in its own node process and reads the JSON lines it prints
// ({ figure, median_ms, runs, id? }).
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

/** Resolves { err, lines, last } (last: the last line of stderr, for a failure's row). */
export function runScript(ctx, file, env) {
  return new Promise((resolve) => {
    execFile(process.execPath, [file], { cwd: ctx.ROOT, env, timeout: 300000, maxBuffer: 16 << 20 }, (err, stdout, stderr) => {
      const lines = [];
      for (const l of stdout.split('\n')) {
        try {
          const j = JSON.parse(l);
          if (j && typeof j.figure === 'string') lines.push(j);
        } catch {
          /* not a figure */
        }
      }
      const last = stderr.trim().split('\n').filter(Boolean).pop() || (err && err.message) || '';
      resolve({ err, lines, last });
    });
  });
}

/** Runs bench/<name>; resolves its figure lines, or null after writing the failure's row. */
export async function figures(ctx, name, env) {
  const file = path.join(ctx.ROOT, 'bench', name);
  const label = `bench/${name}`;
  if (!fs.existsSync(file)) {
    ctx.failed(label, 'the script is missing');
    return null;
  }
  ctx.log(`running ${label}`);
  const { err, lines, last } = await runScript(ctx, file, env);
  if (!lines.length) {
    ctx.failed(label, err ? `it failed: ${last.slice(0, 200)}` : 'it printed no figure');
    return null;
  }
  if (err) ctx.notes.push(`${label} ended with an error after printing its figures: ${last.slice(0, 200)}`);
  return lines;
}

// Budgets by figure name: [pattern, ms, text].
export const BUDGET = [
  [/today set/i, 2, 'budget 2 ms'],
  [/buildExam|finishExam/i, 1, 'budget 1 ms'],
  [/boost set/i, 20, 'budget 20 ms'],
  [/pass chance/i, 5, 'budget 5 ms'],
  [/search|keystroke/i, 8, 'budget 8 ms (half a frame)'],
  [/exam.*redraw|redraw.*exam/i, 8, 'budget 8 ms (half a frame)'],
  [/study|re-?render|"all"/i, 16, 'budget 16 ms (one frame at 60 Hz)'],
  [/home dashboard/i, 16, 'budget 16 ms (one frame at 60 Hz)'],
];

export const budgetOf = (figure) => BUDGET.find(([re]) => re.test(figure)) || [null, NaN, '—'];
