#!/usr/bin/env node
// The import graph of the web app: every module under web/ with the modules it imports, then
// the cycles, the imports that leave web/core from inside it, and the importers of main.js.
//   node tools/modgraph.mjs [web-folder]      prints the report; exits 1 when a rule is broken
// Used by tests/web/modgraph.test.mjs, which keeps the graph acyclic.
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

function importsOf(text) {
  const code = text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/(^|[^:'"])\/\/[^\n]*/g, '$1');
  const out = [];
  for (const m of code.matchAll(IMPORT_RE)) out.push(m[1]);
  return out;
}

/** { modules: {name: [imports]}, cycles: [[a, b, ..., a]], coreOut: [[from, to]], mainImporters: [] } */
export function graphOf(webDir = path.join(ROOT, 'web')) {
  const names = listModules(webDir);
  const modules = {};
  for (const n of names) {
    const text = fs.readFileSync(path.join(webDir, n), 'utf8');
    const deps = importsOf(text)
      .filter((s) => s.startsWith('.'))
      .map((s) => path.posix.normalize(path.posix.join(path.posix.dirname(n), s)));
    modules[n] = [...new Set(deps)].sort();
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
    for (const d of deps) {
      if (n.startsWith('core/') && !d.startsWith('core/')) coreOut.push([n, d]);
      if (d === 'main.js') mainImporters.push(n);
      if (!(d in modules)) missing.push([n, d]);
    }
  }
  return { modules, cycles: sccs, coreOut, mainImporters, missing };
}

export function report(g) {
  const lines = [];
  lines.push(`modules: ${Object.keys(g.modules).length}`);
  for (const [n, deps] of Object.entries(g.modules)) {
    lines.push(`${n}${deps.length ? ' -> ' + deps.join(', ') : ''}`);
  }
  lines.push('');
  lines.push(`cycles: ${g.cycles.length}`);
  for (const c of g.cycles) lines.push(`  ${c.length} modules: ${c.join(' ')}`);
  lines.push(`core imports outside core: ${g.coreOut.length}`);
  for (const [a, b] of g.coreOut) lines.push(`  ${a} -> ${b}`);
  lines.push(`importers of main.js: ${g.mainImporters.length}`);
  for (const a of g.mainImporters) lines.push(`  ${a}`);
  if (g.missing.length) {
    lines.push(`imports of missing modules: ${g.missing.length}`);
    for (const [a, b] of g.missing) lines.push(`  ${a} -> ${b}`);
  }
  return lines.join('\n');
}

export function clean(g) {
  return !g.cycles.length && !g.coreOut.length && !g.mainImporters.length && !g.missing.length;
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const g = graphOf(path.resolve(process.argv[2] || path.join(ROOT, 'web')));
  console.log(report(g));
  process.exit(clean(g) ? 0 : 1);
}
