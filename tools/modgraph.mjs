#!/usr/bin/env node
// The import graph of the web app, read from each module's syntax tree: every module under web/
// with the modules it imports, then the rules it keeps: no cycle, nothing in web/core imports from
// outside it, nobody imports main.js, only the router imports the page views (the modules it takes
// a `view…` from), no address ("#/…", or a text handed to `location` or `history`) outside the
// route table, no navigation (`location.hash = …`, `location.assign/replace`, `history.pushState`
// with an address) outside the router and the route table, no page or exam room module that
// touches `location` or `history` itself (they go through the route table), and no write to a
// store (`S`, `P`, `R`) outside the module that owns it.
//
// A write is an assignment, an update (++/--), a `delete`, a mutating method (push, splice, sort,
// set, …), or `Object.assign`/`defineProperty`/`Reflect.set`/… on the store or on anything reached
// through it: through an imported name under any alias, a namespace import, a re-export, a local
// alias (`const s = S`, `const { ans } = S`, a loop or callback variable over its entries), a copy
// that still holds its parts (`{ ...S }`, `S.saved.slice()`), a function that returns one, or a
// function of the tree that is handed one and writes it (the write is the caller's). A value is
// followed by where it may flow, not by when: a name that may once hold a store counts as one.
//   node tools/modgraph.mjs [web-folder]      prints the report; exits 1 when a rule is broken
// Used by tests/web/modgraph.test.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parse } from 'acorn';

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

/** The module that owns the addresses, the router, and each store with the module that owns it. */
export const ROUTES_MODULE = 'ui/routes.js';
export const ROUTER_MODULE = 'ui/router.js';
export const STORES = { S: 'core/store.js', P: 'core/plan.js', R: 'core/roster-store.js' };

// Methods that change the object they are called on (arrays, maps, sets).
const MUTATORS = new Set([
  ...['push', 'pop', 'shift', 'unshift', 'splice', 'sort', 'reverse', 'fill', 'copyWithin'],
  ...['set', 'add', 'delete', 'clear'],
]);
// Functions of `Object` and `Reflect` that change their first argument; those returning it.
const OBJECT_MUTATORS = new Set([
  ...['assign', 'defineProperty', 'defineProperties', 'setPrototypeOf'],
  ...['freeze', 'seal', 'preventExtensions'],
]);
const REFLECT_MUTATORS = new Set(['set', 'defineProperty', 'deleteProperty', 'setPrototypeOf', 'preventExtensions']);
// Methods returning an entry of their array, and those returning a new array of its entries.
const ENTRY_METHODS = new Set(['find', 'findLast', 'at', 'pop', 'shift']);
const COPY_METHODS = new Set(['filter', 'slice', 'concat', 'flat', 'toSorted', 'toReversed', 'toSpliced', 'values']);
// Methods calling a function with the entries of their array: the parameters that get them.
const ENTRY_CALLBACKS = {
  ...Object.fromEntries(
    ['forEach', 'map', 'flatMap', 'filter', 'some', 'every', 'find', 'findIndex', 'findLast', 'findLastIndex'].map((m) => [
      m,
      [0],
    ]),
  ),
  reduce: [1],
  reduceRight: [1],
  sort: [0, 1],
  toSorted: [0, 1],
};
// The global object under its names, and the globals these rules follow.
const GLOBAL_NAMES = new Set(['window', 'self', 'globalThis', 'top', 'parent', 'frames']);
const FOLLOWED_GLOBALS = new Set(['location', 'history', 'document', 'Object', 'Reflect', 'Array', 'Proxy']);

// What an expression may be, as a set of tags:
//   store:X     the store X or a value inside it
//   holder:T    a new object or array whose entries are T (`{ ...S }`, `[S]`, `Object.values(S.ans)`)
//   ns:M        the namespace object of module M
//   fn:K        the function K (its module and place)
//   fnret:T     a function that returns T
//   param:K:i   parameter i of function K, or a value inside it (which calls may hand a store)
//   global, location, history, document, Object, Reflect, Array, Proxy   those globals
//   mutfn       a function that changes its first argument (`Object.assign`, `Reflect.set`, …)
//   retfirst    a function that returns its first argument (`Object.assign`, …)
//   entries     a function returning a new array of its argument's entries (`Object.values`, …)
//   reflectApply   `Reflect.apply`
const holderOf = (tags) =>
  new Set([...tags].filter((t) => !t.startsWith('fnret:')).map((t) => (t.startsWith('holder:') ? t : 'holder:' + t)));
const isData = (t) => t.startsWith('store:') || t.startsWith('holder:') || t.startsWith('param:');

class Scope {
  constructor(parent, isFunction) {
    this.parent = parent;
    this.isFunction = isFunction;
    this.vars = new Map();
  }
  lookup(name) {
    for (let s = this; s; s = s.parent) if (s.vars.has(name)) return s.vars.get(name);
    return null;
  }
  functionScope() {
    let s = this;
    while (!s.isFunction) s = s.parent;
    return s;
  }
}

const FUNCTIONS = new Set(['FunctionDeclaration', 'FunctionExpression', 'ArrowFunctionExpression']);
const isFunctionNode = (n) => FUNCTIONS.has(n.type);

/** The child nodes of `node`, in source order. */
function childrenOf(node) {
  const out = [];
  for (const k of Object.keys(node)) {
    if (k === 'loc') continue;
    const v = node[k];
    if (Array.isArray(v)) for (const c of v) c && typeof c.type === 'string' && out.push(c);
    else if (v && typeof v.type === 'string') out.push(v);
  }
  return out;
}

/** Visits `node` and everything under it: `fn(node, scope, parent)`, with the scope each is in. */
function walk(node, scopes, scope, fn, parent = null) {
  const inner = scopes.get(node) || scope;
  fn(node, inner, parent);
  for (const c of childrenOf(node)) walk(c, scopes, inner, fn, node);
}

/** The names a binding pattern declares. */
function patternNames(p, out = []) {
  if (!p) return out;
  if (p.type === 'Identifier') out.push(p.name);
  else if (p.type === 'ObjectPattern') {
    for (const q of p.properties) patternNames(q.type === 'RestElement' ? q.argument : q.value, out);
  }
  else if (p.type === 'ArrayPattern') for (const q of p.elements) patternNames(q, out);
  else if (p.type === 'AssignmentPattern') patternNames(p.left, out);
  else if (p.type === 'RestElement') patternNames(p.argument, out);
  return out;
}

/** The scopes of a module: a map from each node that opens one to its scope, with every binding declared. */
function scopesOf(ast) {
  const scopes = new Map();
  const root = new Scope(null, true);
  scopes.set(ast, root);
  const declare = (scope, name, kind, extra = {}) => {
    if (!scope.vars.has(name)) scope.vars.set(name, { name, kind, tags: new Set(), ...extra });
  };
  const visit = (node, scope, parent) => {
    let inner = scope;
    switch (node.type) {
      case 'ImportDeclaration':
        for (const s of node.specifiers) {
          const imported =
            s.type === 'ImportNamespaceSpecifier' ? '*' : s.type === 'ImportDefaultSpecifier' ? 'default' : nameOf(s.imported);
          declare(scope, s.local.name, 'import', { source: node.source.value, imported });
        }
        break;
      case 'FunctionDeclaration':
      case 'FunctionExpression':
      case 'ArrowFunctionExpression':
        if (node.type === 'FunctionDeclaration' && node.id) declare(scope, node.id.name, 'function', { node });
        inner = new Scope(scope, true);
        scopes.set(node, inner);
        if (node.type === 'FunctionExpression' && node.id) declare(inner, node.id.name, 'function', { node });
        for (const p of node.params) for (const n of patternNames(p)) declare(inner, n, 'param');
        break;
      case 'ClassDeclaration':
        if (node.id) declare(scope, node.id.name, 'class');
        break;
      case 'VariableDeclaration': {
        const target = node.kind === 'var' ? scope.functionScope() : scope;
        for (const d of node.declarations) for (const n of patternNames(d.id)) declare(target, n, node.kind);
        break;
      }
      case 'BlockStatement':
        if (parent && isFunctionNode(parent) && parent.body === node) break;
      // falls through: a block of its own
      case 'ForStatement':
      case 'ForInStatement':
      case 'ForOfStatement':
      case 'SwitchStatement':
      case 'StaticBlock':
        inner = new Scope(scope, false);
        scopes.set(node, inner);
        break;
      case 'CatchClause':
        inner = new Scope(scope, false);
        scopes.set(node, inner);
        for (const n of patternNames(node.param)) declare(inner, n, 'catch');
        break;
    }
    for (const c of childrenOf(node)) visit(c, inner, node);
  };
  for (const c of childrenOf(ast)) visit(c, root, ast);
  return { scopes, root };
}

/** The name of an identifier or a string literal (import and export names). */
function nameOf(n) {
  return n.type === 'Identifier' ? n.name : String(n.value);
}

/** The key of a member access or a pattern property when it is known: `a.b`, `a['b']`; else null. */
function keyOf(node) {
  const computed = node.computed;
  const k = node.property || node.key;
  if (!computed && k.type === 'Identifier') return k.name;
  if (k.type === 'Literal') return String(k.value);
  if (k.type === 'TemplateLiteral' && !k.expressions.length) return k.quasis[0].value.cooked;
  return null;
}

/**
 * The text an expression is known to start with, and whether that is all of it: string literals,
 * templates and `+` of them (`'#' + '/stats'`, `` `#/exam?n=${n}` ``). Null when nothing is known.
 */
function textStart(node) {
  if (node.type === 'Literal' && typeof node.value === 'string') return { text: node.value, whole: true };
  if (node.type === 'TemplateLiteral') {
    return { text: node.quasis[0].value.cooked ?? '', whole: node.expressions.length === 0 };
  }
  if (node.type === 'BinaryExpression' && node.operator === '+') {
    const a = textStart(node.left);
    if (!a) return null;
    if (!a.whole) return a;
    const b = textStart(node.right);
    return b ? { text: a.text + b.text, whole: b.whole } : { text: a.text, whole: false };
  }
  return null;
}

const isAddress = (node) => {
  const t = textStart(node);
  return !!t && t.text.startsWith('#/');
};

/** One module read: its syntax tree, scopes, imports and exports. */
function readModule(n, text) {
  const ast = parse(text, { ecmaVersion: 'latest', sourceType: 'module', locations: true });
  const { scopes, root } = scopesOf(ast);
  const imports = [];
  const lazy = [];
  const localExports = new Map();
  const reexports = new Map();
  const stars = [];
  const named = [];
  for (const s of ast.body) {
    if (s.type === 'ImportDeclaration') {
      imports.push(s.source.value);
      const names = s.specifiers.filter((x) => x.type === 'ImportSpecifier').map((x) => nameOf(x.imported));
      named.push({ from: s.source.value, names });
    } else if (s.type === 'ExportNamedDeclaration') {
      if (s.source) {
        imports.push(s.source.value);
        for (const x of s.specifiers) {
          reexports.set(nameOf(x.exported), { source: s.source.value, imported: nameOf(x.local) });
        }
      } else if (s.declaration) {
        const d = s.declaration;
        const names = d.type === 'VariableDeclaration' ? d.declarations.flatMap((x) => patternNames(x.id)) : [d.id.name];
        for (const x of names) localExports.set(x, x);
      } else for (const x of s.specifiers) localExports.set(nameOf(x.exported), nameOf(x.local));
    } else if (s.type === 'ExportAllDeclaration') {
      imports.push(s.source.value);
      if (s.exported) reexports.set(nameOf(s.exported), { source: s.source.value, imported: '*' });
      else stars.push(s.source.value);
    } else if (s.type === 'ExportDefaultDeclaration' && s.declaration.id) {
      localExports.set('default', s.declaration.id.name);
    }
  }
  walk(ast, scopes, root, (node) => {
    if (node.type !== 'ImportExpression') return;
    const t = textStart(node.source);
    if (t && t.whole) lazy.push(t.text);
  });
  const returns = new Map();
  const defaultTags = new Set();
  return { name: n, text, ast, scopes, root, imports, lazy, named, localExports, reexports, stars, defaultTags, returns };
}

/**
 * Follows what each binding of every module may hold until nothing changes, then lists the
 * writes to stores, the navigation and the addresses of each module.
 */
function analyse(mods) {
  const resolve = (n, s) => path.posix.normalize(path.posix.join(path.posix.dirname(n), s));
  const seen = new Set();

  /** What module `m` exports under `name` may be. */
  function exportTags(m, name) {
    const mod = mods.get(m);
    const key = m + '\0' + name;
    if (!mod || seen.has(key)) return new Set();
    seen.add(key);
    try {
      if (mod.localExports.has(name)) return bindingTags(mod, mod.root.lookup(mod.localExports.get(name)));
      if (name === 'default' && mod.defaultTags.size) return mod.defaultTags;
      const r = mod.reexports.get(name);
      if (r) {
        const from = resolve(m, r.source);
        return r.imported === '*' ? new Set(['ns:' + from]) : exportTags(from, r.imported);
      }
      const out = new Set();
      if (name !== 'default') for (const s of mod.stars) for (const t of exportTags(resolve(m, s), name)) out.add(t);
      return out;
    } finally {
      seen.delete(key);
    }
  }

  /** Every name module `m` exports. */
  function exportNames(m, done = new Set()) {
    const mod = mods.get(m);
    if (!mod || done.has(m)) return [];
    done.add(m);
    const out = [...mod.localExports.keys(), ...mod.reexports.keys()];
    if (mod.defaultTags.size) out.push('default');
    for (const s of mod.stars) out.push(...exportNames(resolve(m, s), done).filter((x) => x !== 'default'));
    return out;
  }

  function bindingTags(mod, b) {
    if (!b) return new Set();
    if (b.kind !== 'import') return b.tags;
    if (!b.source.startsWith('.')) return new Set();
    const from = resolve(mod.name, b.source);
    return b.imported === '*' ? new Set(['ns:' + from]) : exportTags(from, b.imported);
  }

  /** What `x[key]` may be, for `x` with `tags` (key null: not known). */
  function memberOf(tags, key) {
    const out = new Set();
    const add = (t) => out.add(t);
    for (const t of tags) {
      if (t.startsWith('store:') || t.startsWith('param:')) add(t);
      else if (t.startsWith('holder:')) add(t.slice(7));
      else if (t.startsWith('ns:')) {
        for (const k of key === null ? exportNames(t.slice(3)) : [key]) for (const x of exportTags(t.slice(3), k)) add(x);
      } else if (t === 'global') {
        if (GLOBAL_NAMES.has(key)) add('global');
        else if (FOLLOWED_GLOBALS.has(key)) add(key);
      } else if (t === 'document') {
        if (key === 'location') add('location');
        else if (key === 'defaultView') add('global');
      } else if (t === 'Object') {
        if (OBJECT_MUTATORS.has(key)) add('mutfn').add('retfirst');
        else if (key === 'values' || key === 'entries') add('entries');
      } else if (t === 'Reflect') {
        if (REFLECT_MUTATORS.has(key)) add('mutfn');
        else if (key === 'apply') add('reflectApply');
      } else if (t === 'Array' && key === 'from') add('entries');
    }
    return out;
  }

  /** A function as a value: itself, and what it returns. */
  const functionKey = (mod, fn) => mod.name + ':' + fn.start;
  const functionTags = (mod, fn) =>
    new Set([
      'fn:' + functionKey(mod, fn),
      ...[...(mod.returns.get(fn) || [])].filter((t) => !t.startsWith('fnret:') && !t.startsWith('fn:')).map((t) => 'fnret:' + t),
    ]);
  // The parameters ("K:i") that their function writes to.
  const writtenParams = new Set();

  const unwrap = (n) => (n.type === 'ChainExpression' || n.type === 'ParenthesizedExpression' ? unwrap(n.expression) : n);

  /** What expression `node` (in `scope` of `mod`) may be. */
  function tagsOf(mod, node, scope) {
    node = unwrap(node);
    const of = (n) => tagsOf(mod, n, scope);
    const union = (...sets) => new Set(sets.flatMap((s) => [...s]));
    switch (node.type) {
      case 'Identifier': {
        const b = scope.lookup(node.name);
        if (b) return bindingTags(mod, b);
        if (GLOBAL_NAMES.has(node.name)) return new Set(['global']);
        return FOLLOWED_GLOBALS.has(node.name) ? new Set([node.name]) : new Set();
      }
      case 'MemberExpression':
        return node.object.type === 'Super' ? new Set() : memberOf(of(node.object), keyOf(node));
      case 'ConditionalExpression':
        return union(of(node.consequent), of(node.alternate));
      case 'LogicalExpression':
        return union(of(node.left), of(node.right));
      case 'SequenceExpression':
        return of(node.expressions[node.expressions.length - 1]);
      case 'AssignmentExpression':
        return of(node.right);
      case 'AwaitExpression':
        return of(node.argument);
      case 'ObjectExpression':
        return holderOf(
          union(
            ...node.properties.map((p) =>
              p.type === 'SpreadElement' ? memberOf(of(p.argument), null) : p.kind === 'init' ? of(p.value) : new Set(),
            ),
          ),
        );
      case 'ArrayExpression':
        return holderOf(
          union(
            ...node.elements.filter(Boolean).map((e) => (e.type === 'SpreadElement' ? memberOf(of(e.argument), null) : of(e))),
          ),
        );
      case 'FunctionExpression':
      case 'ArrowFunctionExpression':
        return functionTags(mod, node);
      case 'ImportExpression': {
        // A namespace, once awaited or taken in `then`.
        const t = textStart(node.source);
        return t && t.whole && t.text.startsWith('.') ? new Set(['ns:' + resolve(mod.name, t.text)]) : new Set();
      }
      case 'NewExpression':
        // A proxy writes through to its target.
        return of(node.callee).has('Proxy') && node.arguments[0] ? of(node.arguments[0]) : new Set();
      case 'CallExpression': {
        const callee = unwrap(node.callee);
        const arg0 = node.arguments[0] ? of(node.arguments[0]) : new Set();
        const out = new Set();
        if (callee.type === 'MemberExpression') {
          const name = keyOf(callee);
          const data = new Set([...of(callee.object)].filter(isData));
          if (ENTRY_METHODS.has(name)) for (const t of memberOf(data, null)) out.add(t);
          if (COPY_METHODS.has(name)) for (const t of holderOf(memberOf(data, null))) out.add(t);
        }
        const fn = of(callee);
        if (fn.has('retfirst')) for (const t of arg0) out.add(t);
        if (fn.has('entries')) for (const t of holderOf(memberOf(new Set([...arg0].filter(isData)), null))) out.add(t);
        for (const t of fn) {
          if (!t.startsWith('fnret:')) continue;
          // A function that returns (a part of) its parameter returns that of the argument.
          const m = /^fnret:(holder:)?param:(.*):(\d+)$/.exec(t);
          const a = m && fn.has('fn:' + m[2]) && node.arguments[Number(m[3])];
          if (a && a.type !== 'SpreadElement') for (const x of m[1] ? holderOf(of(a)) : of(a)) out.add(x);
          else if (!m) out.add(t.slice(6));
        }
        return out;
      }
      default:
        return new Set();
    }
  }

  let changed = false;
  const grow = (set, tags) => {
    for (const t of tags) {
      if (!set.has(t)) {
        set.add(t);
        changed = true;
      }
    }
  };

  /** Binds the names of pattern `p` to values `tags` (an assignment or declaration). */
  function bind(mod, p, tags, scope) {
    if (!p) return;
    switch (p.type) {
      case 'Identifier': {
        const b = scope.lookup(p.name);
        if (b && b.kind !== 'import') grow(b.tags, tags);
        break;
      }
      case 'ObjectPattern':
        for (const q of p.properties) {
          if (q.type === 'RestElement') bind(mod, q.argument, holderOf(memberOf(tags, null)), scope);
          else bind(mod, q.value, memberOf(tags, keyOf(q)), scope);
        }
        break;
      case 'ArrayPattern':
        for (const q of p.elements) {
          if (q && q.type === 'RestElement') bind(mod, q.argument, holderOf(memberOf(tags, null)), scope);
          else bind(mod, q, memberOf(tags, null), scope);
        }
        break;
      case 'AssignmentPattern':
        bind(mod, p.left, new Set([...tags, ...tagsOf(mod, p.right, scope)]), scope);
        break;
      case 'MemberExpression': {
        // `o.x = S`: the object `o` now holds the store (a store itself or a part of one is not
        // followed so: that would make the value written a part of every field).
        const root = unwrap(p.object);
        const held = [...tags].filter(isData);
        const rootTags = root.type === 'Identifier' ? tagsOf(mod, root, scope) : null;
        if (rootTags && held.length && ![...rootTags].some((t) => isData(t) && !t.startsWith('holder:'))) {
          bind(mod, root, holderOf(held), scope);
        }
        break;
      }
    }
  }

  /** One pass over a module, growing what its bindings may hold. */
  function follow(mod) {
    const fnStack = [];
    const enclosing = (node) => {
      while (fnStack.length && !within(fnStack[fnStack.length - 1], node)) fnStack.pop();
      return fnStack[fnStack.length - 1];
    };
    const within = (outer, node) => outer.start <= node.start && node.end <= outer.end;
    const returned = (fn, tags) => {
      if (!mod.returns.has(fn)) mod.returns.set(fn, new Set());
      grow(mod.returns.get(fn), tags);
    };
    walk(mod.ast, mod.scopes, mod.root, (node, scope) => {
      if (isFunctionNode(node)) {
        enclosing(node);
        fnStack.push(node);
        node.params.forEach((p, i) => {
          if (p.type !== 'RestElement') bind(mod, p, new Set(['param:' + functionKey(mod, node) + ':' + i]), scope);
        });
        if (node.type === 'ArrowFunctionExpression' && node.expression) returned(node, tagsOf(mod, node.body, scope));
        if (node.id && node.type === 'FunctionDeclaration') {
          const b = scope.parent.lookup(node.id.name);
          if (b) grow(b.tags, functionTags(mod, node));
        }
        return;
      }
      switch (node.type) {
        case 'ReturnStatement': {
          const fn = enclosing(node);
          if (fn && node.argument) returned(fn, tagsOf(mod, node.argument, scope));
          break;
        }
        case 'VariableDeclarator':
          if (node.init) bind(mod, node.id, tagsOf(mod, node.init, scope), scope);
          break;
        case 'AssignmentExpression':
          if (['=', '||=', '&&=', '??='].includes(node.operator)) bind(mod, node.left, tagsOf(mod, node.right, scope), scope);
          break;
        case 'ForOfStatement': {
          const each = memberOf(tagsOf(mod, node.right, scope), null);
          bind(mod, node.left.type === 'VariableDeclaration' ? node.left.declarations[0].id : node.left, each, scope);
          break;
        }
        case 'CallExpression': {
          const callee = unwrap(node.callee);
          if (callee.type !== 'MemberExpression') break;
          const name = keyOf(callee);
          const obj = tagsOf(mod, callee.object, scope);
          const ns = new Set([...obj].filter((t) => t.startsWith('ns:')));
          const callback = name === 'then' && ns.size;
          if (!callback && !Object.prototype.hasOwnProperty.call(ENTRY_CALLBACKS, name)) break;
          const params = callback ? [0] : ENTRY_CALLBACKS[name];
          const each = callback ? ns : memberOf(new Set([...obj].filter(isData)), null);
          if (!each.size) break;
          for (const a of node.arguments) {
            if (!isFunctionNode(a)) continue;
            const inner = mod.scopes.get(a);
            for (const i of params) if (a.params[i]) bind(mod, a.params[i], each, inner);
          }
          break;
        }
        case 'ExportDefaultDeclaration':
          if (!node.declaration.id) grow(mod.defaultTags, tagsOf(mod, node.declaration, scope));
          break;
      }
    });
  }

  // The owners' own bindings are the stores.
  for (const [store, owner] of Object.entries(STORES)) {
    const mod = mods.get(owner);
    const local = mod && mod.localExports.get(store);
    const b = local && mod.root.lookup(local);
    if (b) b.tags.add('store:' + store);
  }
  const short = (mod, node) => mod.text.slice(node.start, node.end).replace(/\s+/g, ' ').slice(0, 100);

  /**
   * The writes, navigation and addresses of module `mod`: `on.write(node, tags, how)` for a write
   * to what `tags` may be, `on.navigate(node, how, address)`, `on.address(node)`.
   */
  function scan(mod, on) {
    const n = mod.name;
    const written = on.write;
    const navigates = on.navigate;
    /** A write to target `p` (an assignment's left side, an update's argument). */
    const target = (node, p, scope, how, value) => {
      p = unwrap(p);
      if (p.type === 'Identifier') {
        const b = scope.lookup(p.name);
        if (b && b.kind === 'import') written(node, bindingTags(mod, b), how);
        if (!b && p.name === 'location') navigates(node, 'location ' + how, value);
      } else if (p.type === 'MemberExpression') {
        const obj = tagsOf(mod, p.object, scope);
        written(node, obj, how);
        if (obj.has('location')) navigates(node, 'location.' + (keyOf(p) ?? '[…]') + ' ' + how, value);
        if ((obj.has('global') || obj.has('document')) && keyOf(p) === 'location') navigates(node, 'location ' + how, value);
      } else if (p.type === 'ObjectPattern') {
        for (const q of p.properties) target(node, q.type === 'RestElement' ? q.argument : q.value, scope, how);
      } else if (p.type === 'ArrayPattern') {
        for (const q of p.elements) if (q) target(node, q, scope, how);
      } else if (p.type === 'AssignmentPattern') target(node, p.left, scope, how);
      else if (p.type === 'RestElement') target(node, p.argument, scope, how);
    };
    walk(mod.ast, mod.scopes, mod.root, (node, scope, parent) => {
      switch (node.type) {
        case 'Literal':
        case 'TemplateLiteral':
        case 'BinaryExpression':
          // An address is reported once, at the widest expression that starts with it.
          if (n === ROUTES_MODULE || !isAddress(node)) break;
          if (parent && parent.type === 'BinaryExpression' && parent.left === node && isAddress(parent)) break;
          if (parent && /^(Import|Export\w+)Declaration$/.test(parent.type)) break;
          on.address(node);
          break;
        case 'AssignmentExpression':
          if (node.operator === '=') target(node, node.left, scope, 'assignment', node.right);
          else target(node, node.left, scope, 'assignment ' + node.operator);
          break;
        case 'UpdateExpression':
          target(node, node.argument, scope, 'update ' + node.operator);
          break;
        case 'UnaryExpression':
          if (node.operator === 'delete') {
            const a = unwrap(node.argument);
            if (a.type === 'MemberExpression') written(node, tagsOf(mod, a.object, scope), 'delete');
          }
          break;
        case 'ForInStatement':
        case 'ForOfStatement':
          if (node.left.type !== 'VariableDeclaration') target(node, node.left, scope, 'loop assignment');
          break;
        case 'CallExpression': {
          const callee = unwrap(node.callee);
          const args = node.arguments;
          const arg = (i) => (args[i] && args[i].type !== 'SpreadElement' ? tagsOf(mod, args[i], scope) : new Set());
          const fn = tagsOf(mod, callee, scope);
          if (fn.has('mutfn')) written(node, arg(0), 'call ' + short(mod, callee));
          for (const t of fn) {
            if (!t.startsWith('fn:')) continue;
            for (let i = 0; i < args.length; i++) {
              if (writtenParams.has(t.slice(3) + ':' + i)) written(node, arg(i), 'passed to ' + short(mod, callee));
            }
          }
          if (fn.has('reflectApply') && args[0]) {
            const f = unwrap(args[0]);
            if (f.type === 'MemberExpression' && MUTATORS.has(keyOf(f))) written(node, arg(1), 'call ' + short(mod, f));
            if (tagsOf(mod, f, scope).has('mutfn')) written(node, memberOf(arg(2), null), 'call ' + short(mod, f));
          }
          if (callee.type !== 'MemberExpression') break;
          const name = keyOf(callee);
          const obj = tagsOf(mod, callee.object, scope);
          if (name === null || MUTATORS.has(name)) written(node, obj, 'call ' + (name === null ? '[…]' : name));
          if ((name === 'call' || name === 'apply') && callee.object.type !== 'Super') {
            const f = unwrap(callee.object);
            if (f.type === 'MemberExpression' && MUTATORS.has(keyOf(f))) written(node, arg(0), 'call ' + short(mod, f));
            if (obj.has('mutfn')) written(node, name === 'call' ? arg(1) : memberOf(arg(1), null), 'call ' + short(mod, f));
          }
          if (obj.has('location') && (name === 'assign' || name === 'replace')) navigates(node, 'location.' + name, args[0]);
          if (obj.has('history') && (name === 'pushState' || name === 'replaceState') && args.length >= 3) {
            navigates(node, 'history.' + name, args[2]);
          }
          break;
        }
      }
    });
  }

  // Until nothing changes: what each binding may hold, and which parameters are written.
  const quiet = { navigate() {}, address() {} };
  const noteParams = {
    ...quiet,
    write(node, tags) {
      for (const t of tags) {
        const m = /^param:(.*:\d+)$/.exec(t);
        if (m && !writtenParams.has(m[1])) {
          writtenParams.add(m[1]);
          changed = true;
        }
      }
    },
  };
  for (let round = 0; round < 50; round++) {
    changed = false;
    for (const mod of mods.values()) follow(mod);
    for (const mod of mods.values()) scan(mod, noteParams);
    if (!changed) break;
  }

  const storeWrites = [];
  const navigation = [];
  const addresses = [];
  for (const mod of mods.values()) {
    const n = mod.name;
    const line = (node) => node.loc.start.line;
    scan(mod, {
      write(node, tags, how) {
        for (const t of tags) {
          const store = t.startsWith('store:') && t.slice(6);
          if (store && STORES[store] !== n) storeWrites.push([n, line(node), store, how, short(mod, node)]);
        }
      },
      navigate(node, how, address) {
        if (n !== ROUTER_MODULE && n !== ROUTES_MODULE) navigation.push([n, line(node), how, short(mod, node)]);
        // A text handed over as the address is an address written here.
        const t = address && textStart(unwrap(address));
        if (t && n !== ROUTES_MODULE && !isAddress(unwrap(address))) addresses.push([n, line(node), short(mod, node)]);
      },
      address(node) {
        addresses.push([n, line(node), short(mod, node)]);
      },
    });
  }
  const order = (a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : a[1] - b[1]);
  return { storeWrites: storeWrites.sort(order), navigation: navigation.sort(order), addresses: addresses.sort(order) };
}

/** The modules of the pages and of the exam room, which reach the address through the route table. */
const PAGE_MODULE = /^ui\/(pages|examroom)\//;
const ADDRESS_GLOBALS = new Set(['location', 'history']);

/**
 * Where a page or exam room module names `location` or `history` itself ([module, line, name]):
 * the global (a name no scope declares, not a property or a key) or a property of the global
 * object or of `document`.
 */
function pageGlobals(mods) {
  const out = [];
  for (const mod of mods.values()) {
    if (!PAGE_MODULE.test(mod.name)) continue;
    walk(mod.ast, mod.scopes, mod.root, (node, scope, parent) => {
      let name = null;
      if (node.type === 'Identifier' && ADDRESS_GLOBALS.has(node.name) && !scope.lookup(node.name)) {
        const key = parent && parent.type === 'MemberExpression' && parent.property === node && !parent.computed;
        const prop = parent && (parent.type === 'Property' || parent.type === 'PropertyDefinition' || parent.type === 'MethodDefinition') && parent.key === node && !parent.computed && !parent.shorthand;
        if (!key && !prop) name = node.name;
      } else if (node.type === 'MemberExpression' && !node.computed && ADDRESS_GLOBALS.has(node.property.name)) {
        const o = node.object;
        if (o.type === 'Identifier' && (GLOBAL_NAMES.has(o.name) || o.name === 'document') && !scope.lookup(o.name)) name = o.name + '.' + node.property.name;
      }
      if (name) out.push([mod.name, node.loc.start.line, name]);
    });
  }
  return out;
}

/**
 * { modules: {name: [static imports]}, lazy: {name: [dynamic imports]}, cycles: [[a, b, ...]],
 *   coreOut: [[from, to]], mainImporters: [], missing: [[from, to]], unreadable: [[module, error]],
 *   pages: [], pageImporters: [[from, page]],
 *   addresses: [[module, line, text]], navigation: [[module, line, how, text]],
 *   storeWrites: [[module, line, store, how, text]] }
 */
export function graphOf(webDir = path.join(ROOT, 'web')) {
  const names = listModules(webDir);
  const modules = {};
  const lazy = {};
  const resolve = (n, s) => path.posix.normalize(path.posix.join(path.posix.dirname(n), s));
  const pages = new Set();
  const unreadable = [];
  const mods = new Map();
  for (const n of names) {
    let mod;
    try {
      mod = readModule(n, fs.readFileSync(path.join(webDir, n), 'utf8'));
    } catch (e) {
      unreadable.push([n, e.message]);
      modules[n] = [];
      lazy[n] = [];
      continue;
    }
    mods.set(n, mod);
    const local = (list) => [...new Set(list.filter((s) => s.startsWith('.')).map((s) => resolve(n, s)))].sort();
    modules[n] = local(mod.imports);
    lazy[n] = local(mod.lazy);
    if (n === ROUTER_MODULE) {
      for (const i of mod.named) {
        if (i.from.startsWith('.') && i.names.some((x) => /^view[A-Z]/.test(x))) pages.add(resolve(n, i.from));
      }
      for (const d of lazy[n]) if (d.startsWith('ui/pages/')) pages.add(d);
    }
  }
  const { storeWrites, navigation, addresses } = analyse(mods);
  const pageAddress = pageGlobals(mods);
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
    if (n === ROUTER_MODULE) continue;
    for (const d of [...deps, ...lazy[n]]) if (pages.has(d)) pageImporters.push([n, d]);
  }
  return {
    modules,
    lazy,
    cycles: sccs,
    coreOut,
    mainImporters,
    missing,
    unreadable,
    pages: [...pages].sort(),
    pageImporters,
    addresses,
    navigation,
    pageAddress,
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
  lines.push(`page views (imported by ${ROUTER_MODULE}): ${g.pages.join(', ')}`);
  lines.push(`other importers of page views: ${g.pageImporters.length}`);
  for (const [a, b] of g.pageImporters) lines.push(`  ${a} -> ${b}`);
  lines.push(`addresses outside ${ROUTES_MODULE}: ${g.addresses.length}`);
  for (const [m, l, t] of g.addresses) lines.push(`  ${m}:${l}: ${t}`);
  lines.push(`navigation outside ${ROUTER_MODULE}: ${g.navigation.length}`);
  for (const [m, l, how, t] of g.navigation) lines.push(`  ${m}:${l}: ${how}: ${t}`);
  lines.push(`location or history in a page or the exam room: ${g.pageAddress.length}`);
  for (const [m, l, name] of g.pageAddress) lines.push(`  ${m}:${l}: ${name}`);
  const owners = Object.entries(STORES).map(([s, m]) => `${s} outside ${m}`).join(', ');
  lines.push(`writes to ${owners}: ${g.storeWrites.length}`);
  for (const [m, l, s, how, t] of g.storeWrites) lines.push(`  ${m}:${l}: ${s}: ${how}: ${t}`);
  if (g.missing.length) {
    lines.push(`imports of missing modules: ${g.missing.length}`);
    for (const [a, b] of g.missing) lines.push(`  ${a} -> ${b}`);
  }
  if (g.unreadable.length) {
    lines.push(`modules that do not parse: ${g.unreadable.length}`);
    for (const [a, e] of g.unreadable) lines.push(`  ${a}: ${e}`);
  }
  return lines.join('\n');
}

export function clean(g) {
  return (
    !g.cycles.length &&
    !g.coreOut.length &&
    !g.mainImporters.length &&
    !g.missing.length &&
    !g.unreadable.length &&
    g.pages.length > 0 &&
    !g.pageImporters.length &&
    !g.addresses.length &&
    !g.navigation.length &&
    !g.pageAddress.length &&
    !g.storeWrites.length
  );
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const g = graphOf(path.resolve(process.argv[2] || path.join(ROOT, 'web')));
  console.log(report(g));
  process.exit(clean(g) ? 0 : 1);
}
