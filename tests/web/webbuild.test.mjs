// The split build: the application script carries the start, the exam room's controller and login
// window and every module they use; the common script what two or more pages (or the exam screen)
// use besides; each page's script only what that page alone uses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { graphOf } from '../../tools/modgraph.mjs';
import { COMPILE_HINT, START_FUNCTIONS, outsideImports, splitOf, wrapStart } from '../../tools/webbuild.mjs';

const ROOT = path.resolve(import.meta.dirname, '../..');

test('one script per page the router loads and one for the exam screen; a module of the start is shared, one of two pages is common', () => {
  const g = graphOf();
  const { pages, shared, common, needsCommon } = splitOf(g);
  // Every page but the exam room's, which the first route shows.
  const lazy = g.pages.filter((p) => p !== 'ui/pages/exam-room.js');
  assert.deepEqual([...g.lazy['ui/router.js']].sort(), lazy);
  assert.deepEqual(Object.values(pages).sort(), [...lazy, 'ui/examroom/exam.js'].sort());
  for (const [name, m] of Object.entries(pages)) assert.ok(m.endsWith(`/${name}.js`), m);
  // The exam screen and the result box come after the first route; the login window with it.
  for (const m of ['ui/examroom/exam.js', 'ui/examroom/result.js']) assert.ok(!shared.has(m), m);
  for (const m of ['ui/pages/exam-room.js', 'ui/examroom/room.js', 'ui/examroom/login.js', 'core/session.js']) assert.ok(shared.has(m), m);
  // What the start sequence runs is shared, never bundled again into a page.
  for (const m of ['core/store.js', 'core/plan.js', 'core/bank.js', 'ui/dom.js', 'ui/state.js', 'ui/router.js']) {
    assert.ok(shared.has(m), m);
  }
  for (const m of Object.values(pages)) assert.ok(!shared.has(m) && !common.has(m), m);
  // The progress file's checks serve the statistics and the class page, not the start.
  for (const m of ['core/transfer.js', 'core/handover.js', 'ui/import-flow.js']) {
    assert.ok(common.has(m) && !shared.has(m), m);
  }
  for (const name of ['stats', 'roster']) assert.ok(needsCommon.includes(name), name);
  assert.ok(!needsCommon.includes('tips'));
});

test('the built scripts: stored state and the login window in the application script alone', () => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'webbuild-'));
  try {
    execFileSync(process.execPath, [path.join(ROOT, 'tools/webbuild.mjs'), out,
      '--define:__VEXARO_BRAND__={}', '--define:__VEXARO_PORT__=48610']);
    const pages = fs.readdirSync(path.join(out, 'pages')).sort();
    assert.deepEqual(pages, ['about.js', 'common.js', 'exam.js', 'exams.js', 'home.js', 'print.js', 'roster.js', 'search.js', 'stats.js', 'study.js', 'tips.js']);
    const app = fs.readFileSync(path.join(out, 'app.js'), 'utf8');
    const page = (n) => fs.readFileSync(path.join(out, 'pages', n), 'utf8');
    // [text, the one script that holds it]
    const cases = [
      ['vexaro_v1', 'app.js'],
      ['vexaro_plan_v1', 'app.js'],
      ['lg-win', 'app.js'],
      ['ex-qt', 'exam.js'],
      ['rdClose', 'exam.js'],
      ['Tra cứu câu hỏi</h1>', 'search.js'],
      ['Chuyển tiến độ</h2>', 'stats.js'],
      ['Nhập tiến độ từ tệp', 'common.js'],
      ['Xuất bảng (CSV)', 'roster.js'],
      ['plan-learnt', 'home.js'],
    ];
    for (const [text, where] of cases) {
      const holders = ['app.js', ...pages].filter((f) => (f === 'app.js' ? app : page(f)).includes(text));
      assert.deepEqual(holders, [where], text);
    }
    // A page takes the shared modules from the application script and hands itself back; the
    // common script takes them too, and hands its own on.
    assert.match(page('home.js'), /window\.__vexaroModules\["core\/store\.js"\]/);
    assert.match(page('common.js'), /window\.__vexaroModules\["core\/store\.js"\]/);
    assert.match(page('stats.js'), /window\.__vexaroModules\["core\/transfer\.js"\]/);
    assert.match(page('home.js'), /window\.__vexaroPages\.define\("home"/);
    // The application script hands over what the pages take, also what it does not use itself
    // (the import's `takeProgress`), each through a getter, so that a reassigned store reads anew.
    assert.match(app, /"core\/store\.js": \{[^}]*get S\(\)/);
    assert.match(app, /get takeProgress\(\)/);
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});

test('the start\'s forms: its listed functions written as expressions, or the compile hint before the banner, or the source as it is', () => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'webbuild-'));
  const build = (...more) => {
    execFileSync(process.execPath, [path.join(ROOT, 'tools/webbuild.mjs'), out, '--minify', '--banner:js="use strict";',
      '--define:__VEXARO_BRAND__={}', '--define:__VEXARO_PORT__=48610', ...more]);
    return fs.readFileSync(path.join(out, 'app.js'), 'utf8');
  };
  const wrapped = (text) => (text.match(/=\(function\b/g) || []).length;
  const listed = Object.values(JSON.parse(fs.readFileSync(START_FUNCTIONS, 'utf8'))).flat().length;
  try {
    assert.equal(COMPILE_HINT, '//# allFunctionsCalledOnLoad');
    const plain = build('--start=plain');
    const wrap = build();
    const hint = build('--start=hint');
    // Each listed function once more as an expression, nothing else changed in the form.
    assert.ok(listed >= 50, String(listed));
    assert.equal(wrapped(wrap) - wrapped(plain), listed);
    for (const text of [plain, wrap]) {
      assert.equal(text.split('\n')[0], '"use strict";');
      assert.ok(!text.includes('allFunctionsCalledOnLoad'));
    }
    // V8 reads the hint only as the script's first line: after the banner it is a plain comment.
    assert.deepEqual(hint.split('\n').slice(0, 2), [COMPILE_HINT, '"use strict";']);
    assert.equal(wrapped(hint), wrapped(plain));
    // The pages come later: their functions are compiled when called.
    for (const f of fs.readdirSync(path.join(out, 'pages'))) {
      assert.ok(!fs.readFileSync(path.join(out, 'pages', f), 'utf8').includes('allFunctionsCalledOnLoad'), f);
    }
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});

test('a listed function is written as an expression where it is declared; a name with no declaration stops the build', () => {
  const text = 'export function a(x) {\n  return b(x);\n}\nfunction b(y) {\n  return y + 1;\n}\nconst c = () => 1;\nexport async function d() {}\n';
  // [names, text written]
  const cases = [
    [[], text],
    [['a'], text.replace('export function a(x) {\n  return b(x);\n}', 'export const a = (function a(x) {\n  return b(x);\n});')],
    [['b', 'd'], text.replace('function b(y) {\n  return y + 1;\n}', 'const b = (function b(y) {\n  return y + 1;\n});').replace('export async function d() {}', 'export const d = (async function d() {});')],
  ];
  for (const [names, want] of cases) assert.equal(wrapStart('m.js', text, names), want, names.join());
  for (const names of [['c'], ['x'], ['a', 'y']]) assert.throws(() => wrapStart('m.js', text, names), /declares no function/, names.join());
});

test('the names a bundle takes from the modules left outside it', () => {
  const code = [
    'import { a, b as c } from "core/x.js";',
    'import {',
    '  d,',
    '  a as a2',
    '} from "core/x.js";',
    'import * as ns from "ui/y.js";',
    'import "ui/z.js";',
    'const t = \'import { q } from "core/no.js";\';',
  ].join('\n');
  const got = Object.fromEntries([...outsideImports(code)].map(([m, n]) => [m, [...n].sort()]));
  assert.deepEqual(got, { 'core/x.js': ['a', 'b', 'd'], 'ui/y.js': ['*'], 'ui/z.js': [] });
});

test('the split refuses what it cannot write: a router loading a non-page, two scripts of one name, a script the start imports', () => {
  const g = (lazy, modules = { 'main.js': [] }) => ({ modules, lazy });
  const cases = [
    [{ 'ui/router.js': ['ui/examroom/exam.js'] }, /only pages are loaded so/],
    [{ 'ui/router.js': ['ui/pages/exam.js'], 'ui/examroom/room.js': ['ui/examroom/exam.js'] }, /would both be pages\/exam\.js/],
    [{ 'ui/router.js': ['ui/pages/common.js'] }, /no page may be named "common"/],
    [
      { 'ui/examroom/room.js': ['ui/examroom/exam.js'] },
      /imported by the start as well/,
      { 'main.js': ['ui/examroom/room.js'], 'ui/examroom/room.js': ['ui/examroom/exam.js'] },
    ],
  ];
  for (const [lazy, err, modules] of cases) assert.throws(() => splitOf(g(lazy, modules)), err);
});
