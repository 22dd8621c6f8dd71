// The web module graph keeps its rules: no cycle, web/core imports nothing outside itself, nobody
// imports main.js, only the router imports the page views, addresses are written by the route
// table alone and the progress store is written by its own module alone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { clean, graphOf, report } from '../../tools/modgraph.mjs';

test('the web import graph keeps every rule', () => {
  const g = graphOf();
  assert.deepEqual(g.cycles, [], report(g));
  assert.deepEqual(g.coreOut, []);
  assert.deepEqual(g.mainImporters, []);
  assert.deepEqual(g.missing, []);
  assert.deepEqual(g.pageImporters, []);
  assert.deepEqual(g.addresses, []);
  assert.deepEqual(g.storeWrites, []);
  assert.ok(clean(g));
});

test('the router imports every page view; the exam room screens are its controller\'s', () => {
  const g = graphOf();
  const web = path.resolve(import.meta.dirname, '../../web');
  // Every module of ui/pages/ with a view of its own is a page the router knows.
  const views = fs
    .readdirSync(path.join(web, 'ui/pages'))
    .filter((f) => /export function view[A-Z]/.test(fs.readFileSync(path.join(web, 'ui/pages', f), 'utf8')))
    .map((f) => 'ui/pages/' + f);
  assert.ok(views.length >= 8, views.join());
  assert.deepEqual(g.pages, [...views, 'ui/examroom/room.js'].sort());
  // The room's controller alone draws its screens: the login window with it, the exam screen
  // loaded when first drawn.
  const users = (s, graph) => Object.keys(graph).filter((m) => graph[m].includes(s));
  assert.deepEqual(users('ui/examroom/login.js', g.modules), ['ui/examroom/room.js']);
  assert.deepEqual(users('ui/examroom/exam.js', g.modules), []);
  assert.deepEqual(users('ui/examroom/exam.js', g.lazy), ['ui/examroom/room.js']);
});

test('each kind of broken rule is found in a small tree', () => {
  const base = {
    'core/store.js': 'export let S = {};\nS.cls = "B";\n',
    'ui/routes.js': "export const href = { home: () => '#/home' };\n",
    'ui/pages/home.js': 'export function viewHome() {}\n',
    'ui/router.js': "import { viewHome } from './pages/home.js';\n",
  };
  const withS = (body) => "import { S } from '../core/store.js';\n" + body + '\n';
  // [case, file, text, field that finds it (null: none)]
  const cases = [
    ['field assigned', 'ui/a.js', withS("S.cls = 'B';"), 'storeWrites'],
    ['entry assigned', 'ui/a.js', withS('S.ans[id] = { n: 1 };'), 'storeWrites'],
    ['compound assignment', 'ui/a.js', withS('S.count += 1;'), 'storeWrites'],
    ['increment', 'ui/a.js', withS('S.count++;'), 'storeWrites'],
    ['array method', 'ui/a.js', withS('S.saved.push(3);'), 'storeWrites'],
    ['delete', 'ui/a.js', withS('delete S.theme;'), 'storeWrites'],
    ['Object.assign', 'ui/a.js', withS('Object.assign(S, x);'), 'storeWrites'],
    ['reading only', 'ui/a.js', withS("if (S.cls === 'B' && S.ans[1] != null) f(S.mode);"), null],
    ['another S', 'ui/a.js', 'const S = {};\nS.cls = 1;\n', null],
    ['address in a string', 'ui/a.js', "location.hash = '#/home';\n", 'addresses'],
    ['address in a template', 'ui/a.js', 'const h = `#/exam?n=${n}`;\n', 'addresses'],
    ['address in a comment', 'ui/a.js', "// opens '#/home'\nconst x = 1;\n", null],
    ['page imported elsewhere', 'ui/a.js', "import { viewHome } from './pages/home.js';\n", 'pageImporters'],
    ['core leaves core', 'core/a.js', "import { href } from '../ui/routes.js';\n", 'coreOut'],
    ['cycle', 'ui/a.js', "import './b.js';\n", 'cycles', { 'ui/b.js': "import './a.js';\n" }],
  ];
  const fields = ['storeWrites', 'addresses', 'pageImporters', 'coreOut', 'cycles', 'missing', 'mainImporters'];
  for (const [name, file, text, field, more = {}] of cases) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'modgraph-'));
    try {
      for (const [f, t] of Object.entries({ ...base, ...more, [file]: text })) {
        fs.mkdirSync(path.dirname(path.join(dir, f)), { recursive: true });
        fs.writeFileSync(path.join(dir, f), t);
      }
      const g = graphOf(dir);
      assert.deepEqual(g.pages, ['ui/pages/home.js'], name);
      for (const f of fields) assert.equal(g[f].length > 0, f === field, `${name}: ${f}\n${report(g)}`);
      assert.equal(clean(g), field === null, name);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
});
