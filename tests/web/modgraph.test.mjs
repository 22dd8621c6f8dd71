// The web module graph keeps its rules: no cycle, web/core imports nothing outside itself, nobody
// imports main.js, only the router imports the page views, addresses are written by the route
// table alone, only the router navigates, and each store is written by its own module alone.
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
  assert.deepEqual(g.unreadable, []);
  assert.deepEqual(g.pageImporters, []);
  assert.deepEqual(g.addresses, [], report(g));
  assert.deepEqual(g.navigation, [], report(g));
  assert.deepEqual(g.pageAddress, [], report(g));
  assert.deepEqual(g.storeWrites, [], report(g));
  assert.equal(clean(g), true);
});

test('the router imports every page view, all in ui/pages/; the exam room screens are its controller\'s', () => {
  const g = graphOf();
  const web = path.resolve(import.meta.dirname, '../../web');
  // Every module of ui/pages/ with a view of its own is a page the router knows.
  const views = fs
    .readdirSync(path.join(web, 'ui/pages'))
    .filter((f) => /export function view[A-Z]/.test(fs.readFileSync(path.join(web, 'ui/pages', f), 'utf8')))
    .map((f) => 'ui/pages/' + f);
  assert.ok(views.length >= 8, views.join());
  // The exam room's pages too: its controller draws their screens.
  assert.ok(views.includes('ui/pages/exam-room.js'), views.join());
  assert.deepEqual(g.pages, views.sort());
  // The room's controller alone draws its screens: the login window with it, the exam screen
  // loaded when first drawn.
  const users = (s, graph) => Object.keys(graph).filter((m) => graph[m].includes(s));
  assert.deepEqual(users('ui/examroom/login.js', g.modules), ['ui/examroom/room.js']);
  assert.deepEqual(users('ui/examroom/exam.js', g.modules), []);
  assert.deepEqual(users('ui/examroom/exam.js', g.lazy), ['ui/examroom/room.js']);
});

test('each kind of broken rule is found in a small tree, however it is written', () => {
  const base = {
    'core/store.js': 'export let S = {};\nS.cls = "B";\nexport function store() {\n  return S;\n}\n',
    'core/plan.js': 'export let P = { q: {} };\nP.q[1] = 2;\n',
    'core/roster-store.js': 'export let R = { learners: [] };\nexport function roster() {\n  return R;\n}\nR.learners.push(1);\n',
    'ui/routes.js': "export const href = { home: () => '#/home' };\n",
    'ui/pages/home.js': 'export function viewHome() {}\n',
    'ui/router.js': "import { viewHome } from './pages/home.js';\n",
  };
  const withS = (body) => "import { S } from '../core/store.js';\n" + body + '\n';
  const withP = (body) => "import { P } from '../core/plan.js';\n" + body + '\n';
  const withR = (body) => "import { R, roster } from '../core/roster-store.js';\n" + body + '\n';
  const withHref = (body) => "import { href } from './routes.js';\n" + body + '\n';
  const router = (body) => base['ui/router.js'] + withHref(body);
  // [case, file, text, fields that find it (none: clean), more files, the store written]
  const cases = [
    ['field assigned', 'ui/a.js', withS("S.cls = 'B';"), ['storeWrites']],
    ['entry assigned', 'ui/a.js', withS('S.ans[id] = { n: 1 };'), ['storeWrites']],
    ['compound assignment', 'ui/a.js', withS('S.count += 1;'), ['storeWrites']],
    ['increment', 'ui/a.js', withS('S.count++;'), ['storeWrites']],
    ['prefix decrement', 'ui/a.js', withS('--S.ans[1].n;'), ['storeWrites']],
    ['array method', 'ui/a.js', withS('S.saved.push(3);'), ['storeWrites']],
    ['sorted in place', 'ui/a.js', withS('S.history?.sort((a, b) => a.t - b.t);'), ['storeWrites']],
    ['delete', 'ui/a.js', withS('delete S.theme;'), ['storeWrites']],
    ['Object.assign', 'ui/a.js', withS('Object.assign(S, x);'), ['storeWrites']],
    ['destructuring assignment', 'ui/a.js', withS("[S.cls, S.mode] = ['B', 'now'];"), ['storeWrites']],
    ['name split over lines', 'ui/a.js', withS('S\n  .ans[\n    1\n  ] =\n  2;'), ['storeWrites']],
    ['namespace import', 'ui/a.js', "import * as store from '../core/store.js';\nstore.S.cls = 'B';\n", ['storeWrites']],
    ['namespace and Object.assign', 'ui/a.js', "import * as store from '../core/store.js';\nObject.assign(store.S, { cls: 'B' });\n", ['storeWrites']],
    ['name taken from a namespace', 'ui/a.js', "import * as store from '../core/store.js';\nconst { S: T } = store;\nT.ans[1] = 2;\n", ['storeWrites']],
    ['renamed import', 'ui/a.js', "import { S as T } from '../core/store.js';\nT.cls = 'B';\n", ['storeWrites']],
    ['local alias', 'ui/a.js', withS('const s = S;\ns.ans[1] = 2;'), ['storeWrites']],
    ['alias of a field', 'ui/a.js', withS('const a = S.ans;\na[1] = 2;'), ['storeWrites']],
    ['destructured field', 'ui/a.js', withS('const { ans } = S;\nans[1] = 2;'), ['storeWrites']],
    ['alias as a default', 'ui/a.js', withS('function f(s = S) {\n  s.cls = 1;\n}\nf();'), ['storeWrites']],
    ['later alias', 'ui/a.js', withS('let s = {};\nif (x) s = x || S;\ns.cls = 1;'), ['storeWrites']],
    ['copy that holds the entries', 'ui/a.js', withS('const c = { ...S };\nc.ans[1] = 2;'), ['storeWrites']],
    ['entry of a loop', 'ui/a.js', withS('for (const e of S.history) e.t = 0;'), ['storeWrites']],
    ['entry of Object.values', 'ui/a.js', withS('for (const [k, e] of Object.entries(S.ans)) e.n = k;'), ['storeWrites']],
    ['entry of a callback', 'ui/a.js', withS('S.history.forEach((e) => {\n  e.t = 0;\n});'), ['storeWrites']],
    ['entry found', 'ui/a.js', withS('const e = S.history.find((h) => h.t);\ne.t = 0;'), ['storeWrites']],
    ['Reflect.set', 'ui/a.js', withS("Reflect.set(S, 'cls', 'B');"), ['storeWrites']],
    ['Reflect.deleteProperty', 'ui/a.js', withS('Reflect.deleteProperty(S.ans, 1);'), ['storeWrites']],
    ['Object.defineProperty', 'ui/a.js', withS("Object.defineProperty(S, 'cls', { value: 'B' });"), ['storeWrites']],
    ['Object.assign taken apart', 'ui/a.js', withS('const { assign } = Object;\nassign(S, x);'), ['storeWrites']],
    ['Object.assign of the window', 'ui/a.js', withS('window.Object.assign(S.ans, x);'), ['storeWrites']],
    ['array method called', 'ui/a.js', withS('Array.prototype.push.call(S.saved, 3);'), ['storeWrites']],
    ['array method applied', 'ui/a.js', withS('Reflect.apply([].splice, S.saved, [0, 1]);'), ['storeWrites']],
    ['returned by its owner', 'ui/a.js', "import { store } from '../core/store.js';\nstore().cls = 'B';\n", ['storeWrites']],
    ['returned by a local function', 'ui/a.js', withS('const get = () => S.ans;\nget()[1] = 2;'), ['storeWrites']],
    ['through a proxy', 'ui/a.js', withS('const p = new Proxy(S, {});\np.cls = 1;'), ['storeWrites']],
    ['re-exported from elsewhere', 'ui/a.js', "import { S } from './re.js';\nS.cls = 'B';\n", ['storeWrites'], { 'ui/re.js': "export { S } from '../core/store.js';\n" }],
    ['renamed and re-exported', 'ui/a.js', "import { T } from './re.js';\nT.ans[1] = 2;\n", ['storeWrites'], { 'ui/re.js': "import { S } from '../core/store.js';\nexport { S as T };\n" }],
    ['re-exported as a whole', 'ui/a.js', "import * as all from './re.js';\nall.S.cls = 1;\n", ['storeWrites'], { 'ui/re.js': "export * from '../core/store.js';\n" }],
    ['re-exported as a namespace', 'ui/a.js', "import { store } from './re.js';\nstore.S.cls = 1;\n", ['storeWrites'], { 'ui/re.js': "export * as store from '../core/store.js';\n" }],
    ['exported alias', 'ui/a.js', "import { ans } from './re.js';\nans[1] = 2;\n", ['storeWrites'], { 'ui/re.js': "import { S } from '../core/store.js';\nexport const ans = S.ans;\n" }],
    ['default export', 'ui/a.js', "import s from './re.js';\ns.cls = 1;\n", ['storeWrites'], { 'ui/re.js': "import { S } from '../core/store.js';\nexport default S;\n" }],
    ['imported when needed', 'ui/a.js', "(await import('../core/store.js')).S.saved.push(1);\n", ['storeWrites']],
    ['imported when needed, then', 'ui/a.js', "import('../core/store.js').then(({ S }) => {\n  S.cls = 1;\n});\n", ['storeWrites']],
    ['handed to a local helper', 'ui/a.js', withP('function empty(o) {\n  for (const k of Object.keys(o)) delete o[k];\n}\nempty(P);'), ['storeWrites'], {}, 'P'],
    ['handed to a helper elsewhere', 'ui/a.js', withS("import { add } from './help.js';\nadd(S.saved);"), ['storeWrites'], { 'ui/help.js': 'export function add(l) {\n  l.push(1);\n}\n' }],
    ['handed on by the helper', 'ui/a.js', withS("import { add } from './help.js';\nadd(S);"), ['storeWrites'], { 'ui/help.js': 'export const add = (s) => put(s.saved, 1);\nfunction put(l, x) {\n  l[0] = x;\n}\n' }],
    ['held by an object', 'ui/a.js', withS('const o = {};\no.s = S;\no.s.cls = 1;'), ['storeWrites']],
    ['given back by a helper', 'ui/a.js', withS('const same = (x) => x;\nsame(S).cls = 1;'), ['storeWrites']],
    ['plan emptied', 'ui/a.js', withP('for (const k of Object.keys(P)) delete P[k];'), ['storeWrites'], {}, 'P'],
    ['plan refilled', 'ui/a.js', withP('Object.assign(P, plan);'), ['storeWrites'], {}, 'P'],
    ['plan written by the store', 'core/store.js', base['core/store.js'] + withP('P.q[1] = 2;').replace('../core/', './'), ['storeWrites'], {}, 'P'],
    ['class added to', 'ui/a.js', withR('R.learners.push(x);'), ['storeWrites'], {}, 'R'],
    ['class from its reader', 'ui/a.js', withR('const r = roster();\nr.learners[0] = x;'), ['storeWrites'], {}, 'R'],
    ['reading only', 'ui/a.js', withS("if (S.cls === 'B' && S.ans[1] != null) f(S.mode, S.saved.includes(1), [...S.saved].sort());"), []],
    ['another S', 'ui/a.js', 'const S = {};\nS.cls = 1;\n', []],
    ['S shadowed', 'ui/a.js', withS('function f(S) {\n  S.cls = 1;\n}\n{\n  const S = [];\n  S.push(1);\n}'), []],
    ['a new array from the store', 'ui/a.js', withS('const a = S.saved.map((x) => x * 2);\na.push(1);\nconst c = { ...S };\nc.cls = 1;'), []],
    ['handed to a reader', 'ui/a.js', withS('const count = (o) => o.saved.length;\nfunction put(o, x) {\n  o.n = x;\n}\nput({}, count(S));'), []],
    ['a field handed to its owner', 'ui/a.js', "import { P, setDay } from '../core/plan.js';\nconst input = {};\ninput.value = P.exam;\nsetDay(input.value);\n", [], { 'core/plan.js': 'export let P = { q: {} };\nexport function setDay(d) {\n  P.exam = d;\n  P.q[1] = 2;\n}\n' }],
    ['the owner hands its store to a helper', 'core/store.js', base['core/store.js'] + "import { add } from './help.js';\nadd(S.saved);\n", [], { 'core/help.js': 'export function add(l) {\n  l.push(1);\n}\n' }],
    ['a deep copy', 'ui/a.js', withS('const c = structuredClone(S);\nc.ans[1] = 2;'), []],
    ['address in a string', 'ui/a.js', "location.hash = '#/home';\n", ['addresses', 'navigation']],
    ['address in a template', 'ui/a.js', 'const h = `#/exam?n=${n}`;\n', ['addresses']],
    ['address put together', 'ui/a.js', "const h = '#' + '/stats';\n", ['addresses']],
    ['address without its #', 'ui/a.js', "location.hash = '/home';\n", ['addresses', 'navigation']],
    ['template without its #', 'ui/a.js', 'window.location.hash = `/exam?n=${n}`;\n', ['addresses', 'navigation']],
    ['address in a comment', 'ui/a.js', "// opens '#/home'\nconst x = 1;\n", []],
    ['an element id', 'ui/a.js', "const sel = '#' + a.id;\nconst t = '#' + '#top';\n", []],
    ['hash set', 'ui/a.js', withHref('location.hash = href.home();'), ['navigation']],
    ['href set', 'ui/a.js', withHref('document.location.href = href.home();'), ['navigation']],
    ['location set', 'ui/a.js', withHref('document.location = href.home();\nwindow.location = href.home();'), ['navigation']],
    ['location.assign', 'ui/a.js', withHref('location.assign(href.home());'), ['navigation']],
    ['location.replace', 'ui/a.js', withHref('window.location.replace(href.home());'), ['navigation']],
    ['location aliased', 'ui/a.js', withHref('const loc = globalThis.location;\nloc.hash = href.home();'), ['navigation']],
    ['history.pushState', 'ui/a.js', withHref('history.pushState(null, "", href.home());'), ['navigation']],
    ['history.replaceState with an address', 'ui/a.js', withHref('window.history.replaceState(history.state, "", href.home());'), ['navigation']],
    ['history state alone', 'ui/a.js', "history.replaceState({ at: 3 }, '');\nconst h = location.hash;\n", []],
    ['a page reads the address', 'ui/pages/a.js', 'const h = location.hash;\n', ['pageAddress']],
    ['the exam room goes back', 'ui/examroom/a.js', 'window.history.back();\n', ['pageAddress']],
    ['a page reads the host', 'ui/pages/a.js', 'const p = document.location.port;\n', ['pageAddress']],
    ['a page with its own history', 'ui/pages/a.js', 'const o = { history: 1, location: 2 };\nfunction f(history) {\n  return history.length + o.location + S.history.length;\n}\n', []],
    ['the router navigates', 'ui/router.js', router('location.hash = href.home();\nhistory.replaceState(null, "", href.home());'), []],
    ['the router writes an address', 'ui/router.js', router("location.replace('/home');"), ['addresses']],
    ['page imported elsewhere', 'ui/a.js', "import { viewHome } from './pages/home.js';\n", ['pageImporters']],
    ['core leaves core', 'core/a.js', "import { href } from '../ui/routes.js';\n", ['coreOut']],
    ['cycle', 'ui/a.js', "import './b.js';\n", ['cycles'], { 'ui/b.js': "import './a.js';\n" }],
    ['a module that does not parse', 'ui/a.js', 'const = ;\n', ['unreadable']],
  ];
  const fields = ['storeWrites', 'addresses', 'navigation', 'pageAddress', 'pageImporters', 'coreOut', 'cycles', 'missing', 'mainImporters', 'unreadable'];
  for (const [name, file, text, found, more = {}, store = 'S'] of cases) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'modgraph-'));
    try {
      for (const [f, t] of Object.entries({ ...base, ...more, [file]: text })) {
        fs.mkdirSync(path.dirname(path.join(dir, f)), { recursive: true });
        fs.writeFileSync(path.join(dir, f), t);
      }
      const g = graphOf(dir);
      assert.deepEqual(g.pages, ['ui/pages/home.js'], name);
      for (const f of fields) assert.equal(g[f].length > 0, found.includes(f), `${name}: ${f}\n${report(g)}`);
      for (const w of g.storeWrites) assert.deepEqual([w[0], w[2]], [file, store], `${name}\n${report(g)}`);
      assert.equal(clean(g), found.length === 0, name);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
});
