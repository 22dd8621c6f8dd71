// Shared set-up of the page tests: one site and one browser per test file, a fresh context
// per case with an optional seeded progress store.
import { before, after } from 'node:test';
import { launchBrowser, seedStore, watchErrors } from '../lib/browser.mjs';
import { startSite } from '../lib/launcher.mjs';

// The static test server answers 404 for the offline worker, which the page then reports.
const WORKER_404 = [
  'A bad HTTP response code (404) was received when fetching the script.',
  'Failed to load resource: the server responded with a status of 404 (Not Found)',
];

/** Registers before/after hooks; returns an object whose `open` opens a page. */
export function pagesSuite() {
  const env = { site: null, browser: null };
  before(async () => {
    env.site = await startSite();
    env.browser = await launchBrowser();
  });
  after(async () => {
    await env.browser?.close();
    await env.site?.stop();
  });
  /**
   * Opens `hash` in a new context (`context`: more options of the context), with `store` (an
   * object) in local storage before the first load; `setup(ctx)` runs before the page opens.
   * With `clock` (a time), the page's clock is installed at it and paused a minute later, once
   * the page is drawn. Resolves { page, ctx, check, close }.
   */
  env.open = async (
    hash,
    store,
    { width = 1280, height = 880, wait = '#app > *', setup, context = {}, clock } = {},
  ) => {
    const ctx = await env.browser.newContext({ viewport: { width, height }, ...context });
    if (setup) await setup(ctx);
    if (store) await seedStore(ctx, store);
    const page = await ctx.newPage();
    const w = watchErrors(page);
    if (clock !== undefined) await page.clock.install({ time: clock });
    await page.goto(env.site.url + hash);
    if (wait) await page.waitForSelector(wait);
    if (clock !== undefined) await page.clock.pauseAt(clock + 60_000);
    const statik = process.env.VEXARO_TEST_STATIC === '1';
    return {
      page,
      ctx,
      check() {
        const real = w.errors.filter((e) => !(statik && WORKER_404.includes(e)));
        if (real.length) throw new Error('page errors:\n' + real.join('\n'));
      },
      close: () => ctx.close(),
    };
  };
  /** Navigates an open page to another hash of the site (a hash change, no reload). */
  env.go = async (page, hash, wait = '#app > *') => {
    await page.evaluate((h) => {
      location.hash = h;
    }, hash);
    if (wait) await page.waitForSelector(wait);
  };
  /** Resolves once the page's explanations have arrived, or it knows there are none. */
  env.explained = (page) =>
    page.waitForFunction(() =>
      ['vexaro-explain', 'vexaro-explain-none'].some((n) => performance.getEntriesByName(n).length),
    );
  /** The stored progress store of the page. */
  env.stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_v1') || '{}'));
  return env;
}
