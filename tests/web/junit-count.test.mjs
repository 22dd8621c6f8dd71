// The suite summary's counts come from the runners' JUnit reports: passes, skips and failures
// of ctest, GoogleTest and node's test runner.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { countCases } from '../lib/junit-count.mjs';

const TOOL = path.resolve(import.meta.dirname, '../lib/junit-count.mjs');

test('reports of each runner are counted case by case', () => {
  // [runner, report, passed, skipped, failed]
  const cases = [
    ['ctest', `<?xml version="1.0"?><testsuite name="t" tests="4" failures="1" disabled="0" skipped="1">
      <testcase name="A.a" classname="A.a" time="0.1" status="run"><system-out>ok</system-out></testcase>
      <testcase name="A.b" classname="A.b" time="0.1" status="fail"><failure message="Failed"/><system-out>0 passed, 1 failed</system-out></testcase>
      <testcase name="A.c" classname="A.c" time="0" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION matched"/></testcase>
      <testcase name="A.d" classname="A.d" time="0" status="disabled"/></testsuite>`, 1, 2, 1],
    ['gtest', `<?xml version="1.0"?><testsuites tests="3" failures="1"><testsuite name="S" tests="3">
      <testcase name="ok" status="run" result="completed" time="0" classname="S"/>
      <testcase name="bank" status="run" result="skipped" time="0" classname="S"><skipped message="no bank"/></testcase>
      <testcase name="bad" status="run" result="completed" time="0" classname="S"><failure message="x" type=""><![CDATA[x]]></failure></testcase>
      </testsuite></testsuites>`, 1, 1, 1],
    ['node', `<?xml version="1.0" encoding="utf-8"?><testsuites><testsuite name="group">
      <testcase name="a, never on &lt;body> or under a dialog" time="0.1" classname="test"/><testcase name="b" time="0" classname="test"><skipped type="skipped" message="no bank"/></testcase>
      </testsuite><testcase name="c" time="0" classname="test" failure="x"><failure type="testCodeFailure" message="x">&lt;testcase&gt;</failure></testcase></testsuites>`, 1, 1, 1],
    ['node todo', `<?xml version="1.0" encoding="utf-8"?><testsuites>
      <testcase name="known miss" time="0" classname="test" failure="x"><skipped type="todo" message="known"/><failure type="testCodeFailure" message="x"/></testcase>
      <testcase name="todo that passes" time="0" classname="test"><skipped type="todo" message="known"/></testcase></testsuites>`, 0, 2, 0],
    ['empty', '<?xml version="1.0"?><testsuites></testsuites>', 0, 0, 0],
  ];
  for (const [runner, xml, passed, skipped, failed] of cases) {
    assert.deepEqual(countCases(xml), { passed, skipped, failed }, runner);
  }
  assert.equal(countCases(''), null);
  assert.equal(countCases('0 passed, 1 failed'), null);
});

test('a real node run: its report holds the pass, the skip and the failure', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'junit-'));
  try {
    fs.writeFileSync(path.join(dir, 'a.test.mjs'),
      "import { test } from 'node:test';\ntest('a, never on <body>', () => {});\ntest('b', { skip: 'x' }, () => {});\ntest('c', () => { throw new Error('c'); });\n");
    const xml = path.join(dir, 'r.xml');
    // Run as a top-level runner would, not as a child of this one.
    const env = { ...process.env };
    delete env.NODE_TEST_CONTEXT;
    spawnSync(process.execPath, ['--test', '--test-reporter=junit', `--test-reporter-destination=${xml}`, 'a.test.mjs'], { cwd: dir, env });
    assert.equal(execFileSync(process.execPath, [TOOL, xml], { encoding: 'utf8' }).trim(), '1 1 1');
    // A missing report is an error, not a count of nothing.
    const r = spawnSync(process.execPath, [TOOL, path.join(dir, 'none.xml')], { encoding: 'utf8' });
    assert.equal(r.status, 1);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
