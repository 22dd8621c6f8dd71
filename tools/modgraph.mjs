#!/usr/bin/env node
// The import graph of the web app: every module under web/ with the modules it imports, then
// the rules it keeps: no cycle, nothing in web/core imports from outside it, nobody imports
// main.js, only the router imports the page views (the modules it takes a `view…` from), no
// address literal ("#/…") outside the route table, and no write to the progress store `S`
// outside its own module.
//   node tools/modgraph.mjs [web-folder]      prints the report; exits 1 when a rule is broken
// Used by tests/web/modgraph.test.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

function listModules(dir, base = dir) {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...listModules(p, base));
    else if (e.name.endsWith('.js')) out.push(path.relative(base, p).split(path.sep).join('/'));
  }
  return out.sort();
}

// Static imports and re-exports: `import ... from '...'`, `import '...'`, `export ... from '...'`.
const IMPORT_RE = /(?:^|[;\n])\s*(?:import|export)\s+(?:[^'"`;]*?\s+from\s+)?['"]([^'"]+)['"]/g;

/** The text of a module without its comments. */
function codeOf(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/(^|[^:'"\\])\/\/[^\n]*/g, '$1');
}

function importsOf(code) {
  const out = [];
  for (const m of code.matchAll(IMPORT_RE)) out.push(m[1]);
  return out;
}

// Dynamic imports: `import('...')`.
const DYNAMIC_RE = /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g;

function dynamicImportsOf(code) {
  return [...code.matchAll(DYNAMIC_RE)].map((m) => m[1]);
}

// Named imports: `import { a, b as c } from '...'`.
const NAMED_RE = /(?:^|[;\n])\s*import\s*\{([^}]*)\}\s*from\s*['"]([^'"]+)['"]/g;

function namedImportsOf(code) {
  const out = [];
  for (const m of code.matchAll(NAMED_RE)) {
    const names = m[1].split(',').map((n) => n.trim().split(/\s+as\s+/)[0]).filter(Boolean);
    out.push({ from: m[2], names });
  }
  return out;
}

/** The module that owns the addresses, and the one that owns the progress store. */
export const ROUTES_MODULE = 'ui/routes.js';
export const STORE_MODULE = 'core/store.js';

// A string or template literal that starts an address of the app.
const ADDRESS_RE = /['"`]#\//;
// A write to the store: an assignment or update of a field (at any depth), a delete, a call of a
// mutating array method on a field, `Object.assign(S, …)`.
const STORE_WRITE_RE = new RegExp(
  [
    String.raw`\bS(?:\.[\w$]+|\[[^\]]*\])+\s*(?:[-+*/%&|^]|\*\*|<<|>>>?|&&|\|\||\?\?)?=(?!=)`,
    String.raw`(?:\+\+|--)\s*S(?:\.[\w$]+|\[[^\]]*\])+`,
    String.raw`\bS(?:\.[\w$]+|\[[^\]]*\])+\s*(?:\+\+|--)`,
    String.raw`\bdelete\s+S[.\[]`,
    String.raw`\bS(?:\.[\w$]+|\[[^\]]*\])+\.(?:push|pop|shift|unshift|splice|sort|reverse|fill|copyWithin)\s*\(`,
    String.raw`\bObject\.assign\(\s*S\b`,
  ].join('|'),
);

/** [module, line number, line] of each line of `code` that matches `re`. */
function linesMatching(n, code, re) {
  const out = [];
  code.split('\n').forEach((line, i) => {
    if (re.test(line)) out.push([n, i + 1, line.trim()]);
  });
  return out;
}

/**
 * { modules: {name: [static imports]}, lazy: {name: [dynamic imports]}, cycles: [[a, b, ...]], coreOut: [[from, to]], mainImporters: [],
 *   missing: [[from, to]], pages: [], pageImporters: [[from, page]],
 *   addresses: [[module, line, text]], storeWrites: [[module, line, text]] }
 */
export function graphOf(webDir = path.join(ROOT, 'web')) {
  const names = listModules(webDir);
  const modules = {};
  const lazy = {};
  const resolve = (n, s) => path.posix.normalize(path.posix.join(path.posix.dirname(n), s));
  const addresses = [];
  const storeWrites = [];
  const pages = new Set();
  for (const n of names) {
    const code = codeOf(fs.readFileSync(path.join(webDir, n), 'utf8'));
    const deps = importsOf(code)
      .filter((s) => s.startsWith('.'))
      .map((s) => resolve(n, s));
    modules[n] = [...new Set(deps)].sort();
    lazy[n] = [...new Set(dynamicImportsOf(code).filter((s) => s.startsWith('.')).map((s) => resolve(n, s)))].sort();
    if (n !== ROUTES_MODULE) addresses.push(...linesMatching(n, code, ADDRESS_RE));
    const named = namedImportsOf(code).filter((i) => i.from.startsWith('.'));
    if (n !== STORE_MODULE && named.some((i) => resolve(n, i.from) === STORE_MODULE && i.names.includes('S'))) {
      storeWrites.push(...linesMatching(n, code, STORE_WRITE_RE));
    }
    if (n === 'ui/router.js') {
      for (const i of named) if (i.names.some((x) => /^view[A-Z]/.test(x))) pages.add(resolve(n, i.from));
      for (const d of lazy[n]) if (d.startsWith('ui/pages/')) pages.add(d);
    }
  }
  // Cycles: the strongly connected components of more than one module (or a self-import).
  let index = 0;
  const idx = {};
  const low = {};
  const onStack = new Set();
  const stack = [];
  const sccs = [];
  const visit = (v) => {
    idx[v] = low[v] = index++;
    stack.push(v);
    onStack.add(v);
    for (const w of modules[v] || []) {
      if (!(w in modules)) continue;
      if (!(w in idx)) {
        visit(w);
        low[v] = Math.min(low[v], low[w]);
      } else if (onStack.has(w)) low[v] = Math.min(low[v], idx[w]);
    }
    if (low[v] === idx[v]) {
      const c = [];
      let w;
      do {
        w = stack.pop();
        onStack.delete(w);
        c.push(w);
      } while (w !== v);
      if (c.length > 1 || (modules[v] || []).includes(v)) sccs.push(c.sort());
    }
  };
  for (const n of names) if (!(n in idx)) visit(n);
  const coreOut = [];
  const mainImporters = [];
  const missing = [];
  for (const [n, deps] of Object.entries(modules)) {
    for (const d of [...deps, ...lazy[n]]) {
      if (n.startsWith('core/') && !d.startsWith('core/')) coreOut.push([n, d]);
      if (d === 'main.js') mainImporters.push(n);
      if (!(d in modules)) missing.push([n, d]);
    }
  }
  const pageImporters = [];
  for (const [n, deps] of Object.entries(modules)) {
    if (n === 'ui/router.js') continue;
    for (const d of [...deps, ...lazy[n]]) if (pages.has(d)) pageImporters.push([n, d]);
  }
  return {
    modules,
    lazy,
    cycles: sccs,
    coreOut,
    mainImporters,
    missing,
    pages: [...pages].sort(),
    pageImporters,
    addresses,
    storeWrites,
  };
}

export function report(g) {
  const lines = [];
  lines.push(`modules: ${Object.keys(g.modules).length}`);
  for (const [n, deps] of Object.entries(g.modules)) {
    const later = (g.lazy[n] || []).map((d) => d + ' (when shown)');
    const all = [...deps, ...later];
    lines.push(`${n}${all.length ? ' -> ' + all.join(', ') : ''}`);
  }
  lines.push('');
  lines.push(`cycles: ${g.cycles.length}`);
  for (const c of g.cycles) lines.push(`  ${c.length} modules: ${c.join(' ')}`);
  lines.push(`core imports outside core: ${g.coreOut.length}`);
  for (const [a, b] of g.coreOut) lines.push(`  ${a} -> ${b}`);
  lines.push(`importers of main.js: ${g.mainImporters.length}`);
  for (const a of g.mainImporters) lines.push(`  ${a}`);
  lines.push(`page views (imported by ui/router.js): ${g.pages.join(', ')}`);
  lines.push(`other importers of page views: ${g.pageImporters.length}`);
  for (const [a, b] of g.pageImporters) lines.push(`  ${a} -> ${b}`);
  lines.push(`addresses outside ${ROUTES_MODULE}: ${g.addresses.length}`);
  for (const [m, l, t] of g.addresses) lines.push(`  ${m}:${l}: ${t}`);
  lines.push(`writes to S outside ${STORE_MODULE}: ${g.storeWrites.length}`);
  for (const [m, l, t] of g.storeWrites) lines.push(`  ${m}:${l}: ${t}`);
  if (g.missing.length) {
    lines.push(`imports of missing modules: ${g.missing.length}`);
    for (const [a, b] of g.missing) lines.push(`  ${a} -> ${b}`);
  }
  return lines.join('\n');
}

export function clean(g) {
  return (
    !g.cycles.length &&
    !g.coreOut.length &&
    !g.mainImporters.length &&
    !g.missing.length &&
    g.pages.length > 0 &&
    !g.pageImporters.length &&
    !g.addresses.length &&
    !g.storeWrites.length
  );
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const g = graphOf(path.resolve(process.argv[2] || path.join(ROOT, 'web')));
  console.log(report(g));
  process.exit(clean(g) ? 0 : 1);
}
