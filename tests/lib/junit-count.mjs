#!/usr/bin/env node
// Counts the test cases of JUnit XML reports, as ctest (--output-junit), GoogleTest
// (--gtest_output=xml) and node's junit reporter write them: passed, skipped and failed.
//   node tests/lib/junit-count.mjs FILE...    prints "PASSED SKIPPED FAILED"; exits 1 when a
//                                             file is missing or holds no report
import fs from 'node:fs';
import { pathToFileURL } from 'node:url';

// One test case: a self-closing element, or one with a body up to its end tag. Its attributes are
// read value by value, since a quoted value may hold a '>' (node writes a test's name as it is).
const CASE_RE = /<testcase\b((?:[^>"']|"[^"]*"|'[^']*')*?)(?:\/>|>([\s\S]*?)<\/testcase>)/g;
const attr = (attrs, name) => (new RegExp(`\\b${name}="([^"]*)"`).exec(attrs) || [])[1];

/** { passed, skipped, failed } of one report's text; null when the text is no JUnit report. */
export function countCases(xml) {
  if (!/<testsuites?\b/.test(xml)) return null;
  const out = { passed: 0, skipped: 0, failed: 0 };
  for (const m of xml.matchAll(CASE_RE)) {
    const attrs = m[1];
    const body = m[2] || '';
    const status = attr(attrs, 'status');
    const result = attr(attrs, 'result');
    // A test marked "todo" runs and may fail, as a known miss: it counts as skipped.
    if (/<skipped\b[^>]*type="todo"/.test(body)) out.skipped++;
    else if (/<(failure|error)\b/.test(body) || status === 'fail') out.failed++;
    else if (/<skipped\b/.test(body) || ['notrun', 'disabled', 'skipped'].includes(status) || result === 'skipped') {
      out.skipped++;
    } else out.passed++;
  }
  return out;
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const sum = { passed: 0, skipped: 0, failed: 0 };
  let ok = process.argv.length > 2;
  for (const f of process.argv.slice(2)) {
    const c = fs.existsSync(f) ? countCases(fs.readFileSync(f, 'utf8')) : null;
    if (!c) {
      ok = false;
      continue;
    }
    for (const k of Object.keys(sum)) sum[k] += c[k];
  }
  console.log(`${sum.passed} ${sum.skipped} ${sum.failed}`);
  process.exit(ok ? 0 : 1);
}
