// Headless Chromium through playwright-core, using the browser installed on this machine.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

/** Path of a Chromium-family browser: $VEXARO_CHROMIUM, else the first of the usual names on PATH. */
export function chromiumPath() {
  if (process.env.VEXARO_CHROMIUM) return process.env.VEXARO_CHROMIUM;
  const names = ['chromium', 'chromium-browser', 'google-chrome', 'microsoft-edge'];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const n of names) {
      const p = path.join(dir, n);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {
        /* next */
      }
    }
  }
  throw new Error('no Chromium found on PATH (install Debian\'s chromium or set VEXARO_CHROMIUM)');
}

// Keep Chromium off the network: this machine reaches no outside host.
const QUIET = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** Launches headless Chromium (Playwright passes --no-sandbox itself). */
export function launchBrowser(opts = {}) {
  return chromium.launch({ executablePath: chromiumPath(), args: QUIET, ...opts });
}

/** A persistent context on its own profile folder, for tests that need service workers across loads. */
export function launchPersistent(userDataDir, opts = {}) {
  return chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    args: QUIET,
    ...opts,
  });
}

/** Collects page errors and console errors; `check()` throws when any occurred. */
export function watchErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  return {
    errors,
    check() {
      if (errors.length) throw new Error('page errors:\n' + errors.join('\n'));
    },
  };
}

/**
 * Seeds the progress store of every page of `ctx` with `store`, once per tab: a reload keeps
 * what the page itself saved since.
 */
export function seedStore(ctx, store) {
  return ctx.addInitScript((s) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('vexaro_v1', JSON.stringify(s));
      sessionStorage.setItem('seeded', '1');
    }
  }, store);
}

/** Seeds the learning plan of every page of `ctx` with `plan`, once per tab, as `seedStore` does. */
export function seedPlan(ctx, plan) {
  return ctx.addInitScript((p) => {
    if (!sessionStorage.getItem('planSeeded')) {
      localStorage.setItem('vexaro_plan_v1', JSON.stringify(p));
      sessionStorage.setItem('planSeeded', '1');
    }
  }, plan);
}

/**
 * The page helper of the browser tests: `opened` (a promise of { page, check, close }, as the
 * suites' `open` functions give) is awaited, `fn(t)` runs, then the page errors are checked and
 * the page closed, also when `fn` throws. Resolves what `fn` returned.
 */
export async function withPage(opened, fn) {
  const t = await opened;
  try {
    const r = await fn(t);
    t.check();
    return r;
  } finally {
    await t.close();
  }
}
