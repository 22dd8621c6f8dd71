#!/usr/bin/env node
// Builds the application script and one script per page that the router loads when the page is
// first shown (its `import('./pages/…')`), all plain scripts, so that the tree opened from disk
// runs them as a served one does.
//   node tools/webbuild.mjs OUT-DIR [esbuild options…]
// OUT-DIR/app.js holds the start sequence, the exam room the first route shows, and every module
// a page shares with it or with another page; such modules are handed to the page scripts by
// reference (`window.__vexaroModules`), so there is one instance of each. OUT-DIR/pages/NAME.js
// holds what only page NAME uses. The options (defines, minify, banner) apply to every script.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { graphOf } from './modgraph.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const WEB = path.join(ROOT, 'web');
const ROUTER = 'ui/router.js';
const PAGE_RE = /\bimport\(\s*['"]\.\/pages\/([\w-]+)\.js['"]\s*\)/g;

/** Every module `from` reaches by static imports, itself included. */
function closure(g, from) {
  const seen = new Set();
  const walk = (m) => {
    if (seen.has(m)) return;
    seen.add(m);
    for (const d of g.modules[m] || []) walk(d);
  };
  walk(from);
  return seen;
}

/**
 * The split: `pages` (name → module: what the router loads with `import('./pages/NAME.js')`),
 * and `shared`, the modules the application script carries for the page scripts.
 */
export function splitOf(g) {
  const lazyMods = g.lazy[ROUTER] || [];
  const odd = lazyMods.filter((m) => !/^ui\/pages\/[\w-]+\.js$/.test(m));
  if (odd.length) throw new Error(`the router loads ${odd.join(', ')} when shown: only pages are loaded so`);
  const pages = Object.fromEntries(lazyMods.map((m) => [path.posix.basename(m, '.js'), m]));
  const main = closure(g, 'main.js');
  const uses = new Map();
  for (const m of lazyMods) {
    for (const d of closure(g, m)) if (!main.has(d) && d !== m) uses.set(d, (uses.get(d) || 0) + 1);
  }
  const shared = new Set([...main].filter((m) => m !== 'main.js'));
  for (const [d, n] of uses) if (n > 1) shared.add(d);
  return { pages, shared };
}

/** The router's text with each `import('./pages/NAME.js')` loaded as the page script NAME. */
function routerText(text) {
  const out = text.replace(PAGE_RE, (_, name) => `__pageScript(${JSON.stringify(name)})`);
  return "import { pageScript as __pageScript } from './page-script.js';\n" + out;
}

const rel = (abs) => path.relative(WEB, abs).split(path.sep).join('/');

async function build(out, options) {
  const g = graphOf(WEB);
  const { pages, shared } = splitOf(g);
  // Modules shared with pages and not already in the start sequence's graph join it here.
  const sharedList = [...shared].sort();
  const registry =
    sharedList.map((m, i) => `import * as m${i} from ${JSON.stringify(path.join(WEB, m))};`).join('\n') +
    `\nwindow.__vexaroModules = {${sharedList.map((m, i) => `${JSON.stringify(m)}: m${i}`).join(', ')}};\n`;
  // The start sequence first, as it would run alone; the modules only pages use after it.
  const entry = `import ${JSON.stringify(path.join(WEB, 'main.js'))};\n` + registry;
  const routerPlugin = {
    name: 'router-pages',
    setup(b) {
      b.onLoad({ filter: /[\\/]web[\\/]ui[\\/]router\.js$/ }, (a) => ({
        contents: routerText(fs.readFileSync(a.path, 'utf8')),
        loader: 'js',
        resolveDir: path.dirname(a.path),
      }));
    },
  };
  const common = { bundle: true, format: 'iife', charset: 'utf8', logLevel: 'warning', ...options };
  await esbuild.build({
    ...common,
    stdin: { contents: entry, resolveDir: WEB, sourcefile: 'app-entry.js' },
    outfile: path.join(out, 'app.js'),
    plugins: [routerPlugin],
  });
  // Each page: its own modules bundled, the shared ones taken from the application script.
  const sharedPlugin = {
    name: 'shared-modules',
    setup(b) {
      b.onResolve({ filter: /^\./ }, (a) => {
        if (a.kind === 'entry-point') return undefined;
        const m = rel(path.resolve(a.resolveDir, a.path));
        return shared.has(m) ? { path: m, namespace: 'vexaro-shared' } : undefined;
      });
      b.onLoad({ filter: /.*/, namespace: 'vexaro-shared' }, (a) => ({
        contents: `module.exports = window.__vexaroModules[${JSON.stringify(a.path)}];`,
        loader: 'js',
      }));
    },
  };
  fs.rmSync(path.join(out, 'pages'), { recursive: true, force: true });
  await Promise.all(
    Object.entries(pages).map(([name, m]) =>
      esbuild.build({
        ...common,
        stdin: {
          contents:
            `import * as page from ${JSON.stringify('./' + m)};\n` +
            `window.__vexaroPages.define(${JSON.stringify(name)}, page);\n`,
          resolveDir: WEB,
          sourcefile: `page-${name}.js`,
        },
        outfile: path.join(out, 'pages', name + '.js'),
        plugins: [sharedPlugin],
      }),
    ),
  );
}

/** esbuild options from the command line: --minify, --define:K=V, --banner:js=TEXT. */
function optionsOf(args) {
  const o = { define: {} };
  for (const a of args) {
    if (a === '--minify') o.minify = true;
    else if (a.startsWith('--define:')) {
      const [k, ...v] = a.slice(9).split('=');
      o.define[k] = v.join('=');
    } else if (a.startsWith('--banner:js=')) o.banner = { js: a.slice(12) };
    else throw new Error('unknown option ' + a);
  }
  return o;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [out, ...rest] = process.argv.slice(2);
  if (!out) {
    console.error('usage: webbuild.mjs OUT-DIR [--minify] [--define:K=V] [--banner:js=TEXT]');
    process.exit(2);
  }
  build(path.resolve(out), optionsOf(rest)).catch((e) => {
    console.error('webbuild: ' + e.message);
    process.exit(1);
  });
}
