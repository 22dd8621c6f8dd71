#!/usr/bin/env node
// Builds the application script and one script per module loaded when first shown (a dynamic
// `import('./…')`: the router's pages, the exam room's exam screen), all plain scripts, so that
// the tree opened from disk runs them as a served one does.
//   node tools/webbuild.mjs OUT-DIR [esbuild options…]
// OUT-DIR/app.js holds the start sequence, the exam room's controller and login window that the
// first route shows, and every module a page shares with it; such modules are handed to the page
// scripts by reference (`window.__vexaroModules`), so there is one instance of each; the
// application script hands over only the names the page scripts take. OUT-DIR/pages/NAME.js
// holds what only the module NAME (a page, or the exam screen) uses, and pages/common.js what
// two or more of them share besides. The options (defines, minify, banner) apply to every script.
// The functions the start runs (tools/start-functions.json, the build's list) are written as
// parenthesized function expressions, which V8 compiles with the script, on the thread that
// streams it in, instead of on the main thread at their first call, where the start waits. Other
// forms, for the benchmark's comparison: --start=plain (the source as it is), --start=hint (V8's
// compile hint `COMPILE_HINT` as the application script's first line: every function of it
// compiled so).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parse } from 'acorn';
import * as esbuild from 'esbuild';
import { graphOf } from './modgraph.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const WEB = path.join(ROOT, 'web');
const ROUTER = 'ui/router.js';
const PAGE_SCRIPT = 'ui/page-script.js';
const LAZY_RE = /\bimport\(\s*['"](\.{1,2}\/[\w./-]+\.js)['"]\s*\)/g;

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
 * The split: `pages` (name → module: each module loaded with a dynamic import, named after its
 * file: the router's `import('./pages/NAME.js')` and the exam room's `import('./exam.js')`),
 * `shared`, the modules of the start sequence, which the application script carries and hands to
 * the page scripts, and `common`, the modules two or more of them use that the start does not:
 * the script `pages/common.js` carries them, loaded before the first one that needs it.
 */
export function splitOf(g) {
  const odd = (g.lazy[ROUTER] || []).filter((m) => !/^ui\/pages\/[\w-]+\.js$/.test(m));
  if (odd.length) throw new Error(`the router loads ${odd.join(', ')} when shown: only pages are loaded so`);
  const lazyMods = [...new Set(Object.values(g.lazy).flat())].sort();
  const pages = {};
  for (const m of lazyMods) {
    const name = path.posix.basename(m, '.js');
    if (pages[name]) throw new Error(`${pages[name]} and ${m} would both be pages/${name}.js`);
    pages[name] = m;
  }
  if (pages.common) throw new Error('no page may be named "common": pages/common.js holds what pages share');
  const main = closure(g, 'main.js');
  const twice = Object.values(pages).filter((m) => main.has(m));
  if (twice.length) throw new Error(`${twice.join(', ')} loaded when shown but imported by the start as well`);
  const uses = new Map();
  for (const m of lazyMods) {
    for (const d of closure(g, m)) if (!main.has(d) && d !== m) uses.set(d, (uses.get(d) || 0) + 1);
  }
  const shared = new Set([...main].filter((m) => m !== 'main.js'));
  const common = new Set([...uses].filter(([, n]) => n > 1).map(([d]) => d));
  // Which pages need the common script: those that reach one of its modules.
  const needsCommon = Object.keys(pages).filter((name) => [...closure(g, pages[name])].some((d) => common.has(d)));
  return { pages, shared, common, needsCommon };
}

/** The text of module `m` with each dynamic `import('./…/NAME.js')` loaded as the page script NAME. */
function lazyText(m, text) {
  const out = text.replace(LAZY_RE, (_, spec) => `__pageScript(${JSON.stringify(path.posix.basename(spec, '.js'))})`);
  let from = path.posix.relative(path.posix.dirname(m), PAGE_SCRIPT);
  if (!from.startsWith('.')) from = './' + from;
  return `import { pageScript as __pageScript } from ${JSON.stringify(from)};\n` + out;
}

/**
 * `text` of module `m` with each function of `names` (top-level declarations) written as a
 * parenthesized function expression, `const f = (function f(…) {…});`, which V8 compiles with the
 * script instead of at its first call. A name with no such declaration stops the build, so the
 * list cannot name what is gone.
 */
export function wrapStart(m, text, names) {
  const ast = parse(text, { ecmaVersion: 'latest', sourceType: 'module' });
  const found = new Map();
  for (const s of ast.body) {
    const d = s.type === 'ExportNamedDeclaration' && s.declaration ? s.declaration : s;
    if (d.type === 'FunctionDeclaration' && names.includes(d.id.name)) found.set(d.id.name, d);
  }
  const missing = names.filter((n) => !found.has(n));
  if (missing.length) throw new Error(`${m} declares no function ${missing.join(', ')} (tools/start-functions.json)`);
  let out = text;
  for (const d of [...found.values()].sort((a, b) => b.start - a.start)) {
    out = out.slice(0, d.start) + `const ${d.id.name} = (` + out.slice(d.start, d.end) + ');' + out.slice(d.end);
  }
  return out;
}

const rel = (abs) => path.relative(WEB, abs).split(path.sep).join('/');

/** Source lines that import `mods` and hand them to the page scripts by name, whole. */
function handOver(mods) {
  return (
    mods.map((m, i) => `import * as m${i} from ${JSON.stringify(path.join(WEB, m))};`).join('\n') +
    `\nObject.assign((window.__vexaroModules = window.__vexaroModules || {}), {${mods
      .map((m, i) => `${JSON.stringify(m)}: m${i}`)
      .join(', ')}});\n`
  );
}

// The imports esbuild writes for modules left outside an ESM bundle: `import { a, b as c } from
// "m";`, `import * as ns from "m";`, `import "m";`.
const OUTSIDE_RE = /^import\s*(?:\{([^}]*)\}|\*\s*as\s+[\w$]+)?\s*(?:from\s*)?"([^"]+)";/gm;

/**
 * What the bundle text `code` takes from modules left outside it: module → the names it imports
 * ('*' for the whole module). Every outside module it imports has an entry.
 */
export function outsideImports(code) {
  const out = new Map();
  for (const m of code.matchAll(OUTSIDE_RE)) {
    const names = out.get(m[2]) || new Set();
    if (/^import\s*\*/.test(m[0])) names.add('*');
    for (const n of (m[1] || '').split(',')) {
      const name = n.trim().split(/\s+as\s+/)[0];
      if (name) names.add(name);
    }
    out.set(m[2], names);
  }
  return out;
}

/**
 * Source lines that import from each shared module only the names the page scripts take from it
 * (`wanted`: module → names, '*' for all) and hand them over, each read through a getter, so that
 * a binding the module reassigns reads as it is now. Exports no script uses are then left out of
 * the application script, and no module object is built at start for the others.
 */
function handOverNamed(wanted) {
  const lines = [];
  const entries = [];
  [...wanted.keys()].sort().forEach((m, i) => {
    const names = [...wanted.get(m)].sort();
    const from = JSON.stringify(path.join(WEB, m));
    if (names.includes('*')) {
      lines.push(`import * as m${i} from ${from};`);
      entries.push(`${JSON.stringify(m)}: m${i}`);
      return;
    }
    lines.push(`import { ${names.map((n, j) => `${n} as m${i}_${j}`).join(', ')} } from ${from};`);
    entries.push(`${JSON.stringify(m)}: { ${names.map((n, j) => `get ${n}() { return m${i}_${j}; }`).join(', ')} }`);
  });
  return (
    lines.join('\n') +
    `\nObject.assign((window.__vexaroModules = window.__vexaroModules || {}), {${entries.join(', ')}});\n`
  );
}

const pageEntry = (name, m) =>
  `import * as page from ${JSON.stringify('./' + m)};\n` + `window.__vexaroPages.define(${JSON.stringify(name)}, page);\n`;

/**
 * The module a relative import of a page or common script names, when that script takes it from
 * another script (the application script's shared modules, or the common script's): else none.
 */
function takenFrom(a, { shared, common }, withCommon) {
  if (a.kind === 'entry-point') return undefined;
  const m = rel(path.resolve(a.resolveDir, a.path));
  return shared.has(m) || (withCommon && common.has(m)) ? m : undefined;
}

/**
 * What the page scripts and the common script take from the shared modules: each bundled once
 * with the modules of other scripts left outside it, and their imports read from its text.
 */
async function sharedWanted({ pages, shared, common }, options) {
  const outside = (withCommon) => ({
    name: 'outside',
    setup(b) {
      b.onResolve({ filter: /^\./ }, (a) => {
        const m = takenFrom(a, { shared, common }, withCommon);
        return m ? { path: m, external: true } : undefined;
      });
    },
  });
  const one = (contents, sourcefile, withCommon) =>
    esbuild.build({
      bundle: true,
      format: 'esm',
      write: false,
      logLevel: 'warning',
      define: options.define,
      stdin: { contents, resolveDir: WEB, sourcefile },
      plugins: [outside(withCommon)],
    });
  const results = await Promise.all([
    ...(common.size ? [one(handOver([...common].sort()), 'page-common.js', false)] : []),
    ...Object.entries(pages).map(([name, m]) => one(pageEntry(name, m), `page-${name}.js`, true)),
  ]);
  const wanted = new Map();
  for (const r of results) {
    for (const [m, names] of outsideImports(r.outputFiles[0].text)) {
      if (!shared.has(m)) continue;
      const all = wanted.get(m) || new Set();
      for (const n of names) all.add(n);
      wanted.set(m, all);
    }
  }
  return wanted;
}

/** The first line of the application script: V8 compiles each of its functions as it loads it. */
export const COMPILE_HINT = '//# allFunctionsCalledOnLoad';

/** `text` with the compile hint as its first line, before any banner. */
export const withCompileHint = (text) => COMPILE_HINT + '\n' + text;

/** The functions the start runs, by module: the list the build writes as expressions. */
export const START_FUNCTIONS = path.join(ROOT, 'tools/start-functions.json');

/** The forms of the start the build writes. */
export const START_FORMS = ['wrap', 'hint', 'plain'];

async function build(out, options, { start: form = 'wrap' } = {}) {
  const hint = form === 'hint';
  const wrap = form === 'wrap';
  const g = graphOf(WEB);
  const { pages, shared, common, needsCommon } = splitOf(g);
  // The start sequence first, as it would run alone, then the hand-over of its modules to the
  // pages; before it, which pages need the common script, known before the start asks for one.
  const entry =
    `import 'vexaro:common-for';\nimport ${JSON.stringify(path.join(WEB, 'main.js'))};\n` +
    handOverNamed(await sharedWanted({ pages, shared, common }, options));
  const commonForPlugin = {
    name: 'common-for',
    setup(b) {
      b.onResolve({ filter: /^vexaro:common-for$/ }, () => ({ path: 'common-for', namespace: 'vexaro-common-for' }));
      b.onLoad({ filter: /.*/, namespace: 'vexaro-common-for' }, () => ({
        contents: `window.__vexaroCommonFor = ${JSON.stringify(needsCommon.sort())};`,
        loader: 'js',
      }));
    },
  };
  const start = wrap ? JSON.parse(fs.readFileSync(START_FUNCTIONS, 'utf8')) : {};
  for (const m of Object.keys(start)) if (!shared.has(m)) throw new Error(`${m} is not part of the start (tools/start-functions.json)`);
  // The modules that load others when first shown: their dynamic imports become page scripts.
  const loaders = new Set(Object.keys(g.lazy).filter((m) => g.lazy[m].length));
  const lazyPlugin = {
    name: 'lazy-pages',
    setup(b) {
      b.onLoad({ filter: /\.js$/ }, (a) => {
        const m = rel(a.path);
        if (!loaders.has(m) && !(m in start)) return undefined;
        let contents = fs.readFileSync(a.path, 'utf8');
        if (m in start) contents = wrapStart(m, contents, start[m]);
        if (loaders.has(m)) contents = lazyText(m, contents);
        return { contents, loader: 'js', resolveDir: path.dirname(a.path) };
      });
    },
  };
  const opts = { bundle: true, format: 'iife', charset: 'utf8', logLevel: 'warning', ...options };
  await esbuild.build({
    ...opts,
    stdin: { contents: entry, resolveDir: WEB, sourcefile: 'app-entry.js' },
    outfile: path.join(out, 'app.js'),
    plugins: [commonForPlugin, lazyPlugin],
  });
  if (hint) {
    const appFile = path.join(out, 'app.js');
    fs.writeFileSync(appFile, withCompileHint(fs.readFileSync(appFile, 'utf8')));
  }
  // Each page: its own modules bundled, the shared ones taken from the application script and
  // the common ones from the common script (which takes the shared ones as a page does).
  const handedPlugin = (withCommon) => ({
    name: 'handed-modules',
    setup(b) {
      b.onResolve({ filter: /^\./ }, (a) => {
        const m = takenFrom(a, { shared, common }, withCommon);
        return m ? { path: m, namespace: 'vexaro-shared' } : undefined;
      });
      b.onLoad({ filter: /.*/, namespace: 'vexaro-shared' }, (a) => ({
        contents: `module.exports = window.__vexaroModules[${JSON.stringify(a.path)}];`,
        loader: 'js',
      }));
    },
  });
  fs.rmSync(path.join(out, 'pages'), { recursive: true, force: true });
  const commonBuild = common.size
    ? [
        esbuild.build({
          ...opts,
          stdin: { contents: handOver([...common].sort()), resolveDir: WEB, sourcefile: 'page-common.js' },
          outfile: path.join(out, 'pages', 'common.js'),
          plugins: [handedPlugin(false)],
        }),
      ]
    : [];
  await Promise.all([
    ...commonBuild,
    ...Object.entries(pages).map(([name, m]) =>
      esbuild.build({
        ...opts,
        stdin: {
          contents: pageEntry(name, m),
          resolveDir: WEB,
          sourcefile: `page-${name}.js`,
        },
        outfile: path.join(out, 'pages', name + '.js'),
        plugins: [handedPlugin(true)],
      }),
    ),
  ]);
}

/** esbuild options from the command line: --minify, --define:K=V, --banner:js=TEXT. */
function optionsOf(args) {
  const o = { define: {} };
  for (const a of args) {
    if (a.startsWith('--start=')) continue;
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
    console.error('usage: webbuild.mjs OUT-DIR [--minify] [--define:K=V] [--banner:js=TEXT] [--start=wrap|hint|plain]');
    process.exit(2);
  }
  const start = (rest.find((a) => a.startsWith('--start=')) || '--start=wrap').slice(8);
  if (!START_FORMS.includes(start)) {
    console.error('webbuild: --start is one of ' + START_FORMS.join(', '));
    process.exit(2);
  }
  build(path.resolve(out), optionsOf(rest), { start }).catch((e) => {
    console.error('webbuild: ' + e.message);
    process.exit(1);
  });
}
