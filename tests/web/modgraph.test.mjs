// The web module graph stays as issue 14 left it: no cycle, web/core imports nothing outside
// itself, nobody imports main.js, and only the router imports the page views.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { clean, graphOf, report } from '../../tools/modgraph.mjs';

const PAGES = ['ui/pages/home.js', 'ui/pages/study.js', 'ui/pages/search.js', 'ui/pages/stats.js',
  'ui/pages/about.js', 'ui/pages/exams.js', 'ui/examroom/room.js', 'ui/pages/tips.js',
  'ui/pages/print.js'];

test('the web import graph has no cycle and keeps the core to itself', () => {
  const g = graphOf();
  assert.deepEqual(g.cycles, [], report(g));
  assert.deepEqual(g.coreOut, []);
  assert.deepEqual(g.mainImporters, []);
  assert.deepEqual(g.missing, []);
  assert.ok(clean(g));
});

test('only the router imports the page views', () => {
  const g = graphOf();
  for (const [m, deps] of Object.entries(g.modules)) {
    const pages = deps.filter((d) => PAGES.includes(d));
    if (m === 'ui/router.js') assert.deepEqual(pages.sort(), [...PAGES].sort());
    else assert.deepEqual(pages, [], `${m} imports a page view`);
  }
  // The exam room's screens are drawn by its controller alone.
  for (const s of ['ui/examroom/login.js', 'ui/examroom/exam.js']) {
    const users = Object.keys(g.modules).filter((m) => g.modules[m].includes(s));
    assert.deepEqual(users, ['ui/examroom/room.js'], s);
  }
});
