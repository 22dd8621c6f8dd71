#!/usr/bin/env node
// The interface's terms: content/glossary.json names each thing once and lists the words to
// avoid beside it. This reads every text the learner sees (the strings of the web modules, the
// page's HTML, the explanations and the tips) and lists each avoided word it finds, compared as
// whole words without accents and case.
//   node tools/glossary.mjs            prints the findings; exits 1 when there is one
// Used by tests/web/glossary.test.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { norm } from '../web/core/fold.js';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// After one of these a "/" opens a regular expression, not a division.
const BEFORE_REGEX = new Set('(,=:[!&|?{};+-*%<>~^'.split('').concat(''));
const REGEX_WORDS = /(?:^|[^\w$])(?:return|typeof|case|do|else|in|of|new|delete|void|throw|yield|await)$/;

/**
 * The string literals of a JavaScript source, as { line, text }: quoted strings, and each
 * literal piece of a template between its `${…}` parts. Comments and regular expressions are
 * skipped.
 */
export function stringsOf(src) {
  const out = [];
  let i = 0;
  let line = 1;
  let last = ''; // the last significant character outside strings and comments
  let code = ''; // the code since the last string, for the keyword before a "/"
  const stack = []; // open template literals: the brace depth at which each `${…}` closes
  let depth = 0;
  const readString = (q) => {
    const start = line;
    let s = '';
    i++;
    while (i < src.length && src[i] !== q) {
      if (src[i] === '\\') {
        const c = src[i + 1];
        s += c === 'n' ? '\n' : c === 't' ? '\t' : c;
        if (c === '\n') line++;
        i += 2;
        continue;
      }
      if (src[i] === '\n') line++;
      s += src[i++];
    }
    i++;
    out.push({ line: start, text: s });
  };
  // Reads a template piece from i (after "`" or "}") to its end ("`" or "${").
  const readTemplate = () => {
    const start = line;
    let s = '';
    while (i < src.length) {
      const c = src[i];
      if (c === '\\') {
        s += src[i + 1];
        i += 2;
        continue;
      }
      if (c === '`') {
        i++;
        out.push({ line: start, text: s });
        return;
      }
      if (c === '$' && src[i + 1] === '{') {
        i += 2;
        out.push({ line: start, text: s });
        stack.push(depth);
        depth++;
        return;
      }
      if (c === '\n') line++;
      s += c;
      i++;
    }
    out.push({ line: start, text: s });
  };
  while (i < src.length) {
    const c = src[i];
    if (c === '\n') {
      line++;
      i++;
      continue;
    }
    if (c === '/' && src[i + 1] === '/') {
      while (i < src.length && src[i] !== '\n') i++;
      continue;
    }
    if (c === '/' && src[i + 1] === '*') {
      const end = src.indexOf('*/', i + 2);
      const stop = end < 0 ? src.length : end + 2;
      for (let k = i; k < stop; k++) if (src[k] === '\n') line++;
      i = stop;
      continue;
    }
    if (c === "'" || c === '"') {
      readString(c);
      last = 'a';
      code = '';
      continue;
    }
    if (c === '`') {
      i++;
      readTemplate();
      last = 'a';
      code = '';
      continue;
    }
    if (c === '/' && (BEFORE_REGEX.has(last) || REGEX_WORDS.test(code.trimEnd()))) {
      // A regular expression literal: skip to its closing "/" outside a character class.
      let cls = false;
      i++;
      while (i < src.length && src[i] !== '\n') {
        if (src[i] === '\\') i++;
        else if (src[i] === '[') cls = true;
        else if (src[i] === ']') cls = false;
        else if (src[i] === '/' && !cls) break;
        i++;
      }
      i++;
      last = 'a';
      code = '';
      continue;
    }
    if (c === '{') depth++;
    if (c === '}') {
      depth--;
      if (stack.length && stack[stack.length - 1] === depth) {
        stack.pop();
        i++;
        readTemplate();
        last = 'a';
        code = '';
        continue;
      }
    }
    if (!/\s/.test(c)) last = c;
    code += c;
    i++;
  }
  return out;
}

/** The learner's text in a piece of markup: tags and a tag cut off at either end removed. */
export function visibleText(s) {
  return s
    .replace(/<!--[\s\S]*?-->/g, ' ')
    .replace(/<[^<>]*>/g, ' ')
    .replace(/^[^<>]*>/, ' ')
    .replace(/<[^<>]*$/, ' ')
    .replace(/&nbsp;/g, ' ');
}

// A string is shown to the learner when it holds a Vietnamese letter or space between words.
const SHOWN = /[À-ỹ]|[a-zA-Z]{2,} [a-zA-Z]{2,}/;

function listFiles(dir, ext) {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...listFiles(p, ext));
    else if (ext.some((x) => e.name.endsWith(x))) out.push(p);
  }
  return out.sort();
}

/** The interface's texts: { where, text } for the strings of web/ and the pages of app/. */
export function interfaceTexts(root = ROOT) {
  const out = [];
  for (const f of listFiles(path.join(root, 'web'), ['.js'])) {
    const rel = path.relative(root, f);
    for (const s of stringsOf(fs.readFileSync(f, 'utf8'))) {
      const text = visibleText(s.text);
      if (SHOWN.test(text)) out.push({ where: rel + ':' + s.line, text });
    }
  }
  for (const f of listFiles(path.join(root, 'app'), ['.html', '.webmanifest'])) {
    const rel = path.relative(root, f);
    fs.readFileSync(f, 'utf8')
      .split('\n')
      .forEach((l, n) => {
        const text = visibleText(l.replace(/<script[\s\S]*?<\/script>|<style[\s\S]*?<\/style>/g, ''));
        if (SHOWN.test(text)) out.push({ where: rel + ':' + (n + 1), text });
      });
  }
  return out;
}

/** The explanations and tips of content/explain/: { where, text }. */
export function contentTexts(root = ROOT) {
  const out = [];
  const dir = path.join(root, 'content', 'explain');
  for (const f of fs.readdirSync(dir).sort()) {
    const doc = JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8'));
    for (const [id, why] of Object.entries(doc.explain || {})) out.push({ where: `${f} câu ${id}`, text: why });
    for (const t of doc.tips || []) {
      const parts = [t.title, t.text, ...(t.except || []).map((e) => e.why)];
      out.push({ where: `${f} mẹo “${t.title}”`, text: parts.join(' | ') });
    }
  }
  return out;
}

const isWord = (c) => c !== undefined && /[a-z0-9]/.test(c);

/** The start offsets of the folded phrase `w` in the folded text `f`, as whole words. */
function wordsAt(f, w) {
  const at = [];
  for (let k = f.indexOf(w); k >= 0; k = f.indexOf(w, k + 1)) {
    if (!isWord(f[k - 1]) && !isWord(f[k + w.length])) at.push(k);
  }
  return at;
}

/**
 * The avoided words of `glossary` in `items` ({ where, text }), as { where, word, use }. A term
 * of scope "ui" is looked for in the interface only; "all" in the content too. A word inside one
 * of the term's `keep` phrases (a text the app shows as it is written) is not a finding.
 */
export function findAvoided(glossary, items, { content = false } = {}) {
  const found = [];
  for (const term of glossary.terms) {
    if (content && term.scope !== 'all') continue;
    const keeps = (term.keep || []).map(norm);
    for (const avoid of term.avoid) {
      const w = norm(avoid);
      for (const it of items) {
        const f = norm(it.text);
        const kept = keeps.flatMap((k) => wordsAt(f, k).map((s) => [s, s + k.length]));
        for (const s of wordsAt(f, w)) {
          if (kept.some(([a, b]) => a <= s && s + w.length <= b)) continue;
          found.push({ where: it.where, word: avoid, use: term.use });
        }
      }
    }
  }
  return found;
}

/** Reads content/glossary.json, checking its shape; throws with the reason. */
export function readGlossary(root = ROOT) {
  const g = JSON.parse(fs.readFileSync(path.join(root, 'content', 'glossary.json'), 'utf8'));
  if (!g || !Array.isArray(g.terms)) throw new Error('glossary.json: not {"terms": [...]}');
  const seen = new Map();
  for (const t of g.terms) {
    const ok =
      typeof t.use === 'string' &&
      t.use &&
      typeof t.thing === 'string' &&
      Array.isArray(t.avoid) &&
      t.avoid.length &&
      t.avoid.every((a) => typeof a === 'string' && a) &&
      (t.scope === 'ui' || t.scope === 'all') &&
      (t.keep === undefined || (Array.isArray(t.keep) && t.keep.every((k) => typeof k === 'string' && k)));
    if (!ok) throw new Error('glossary.json: a term is not {thing, use, avoid, scope, keep?}: ' + JSON.stringify(t));
    for (const a of t.avoid) {
      if (norm(a) === norm(t.use)) throw new Error(`glossary.json: “${a}” is the term “${t.use}” itself`);
      if (seen.has(norm(a))) throw new Error(`glossary.json: “${a}” is avoided twice`);
      seen.set(norm(a), t.use);
    }
  }
  return g;
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const g = readGlossary();
  const found = [...findAvoided(g, interfaceTexts()), ...findAvoided(g, contentTexts(), { content: true })];
  for (const f of found) console.log(`${f.where}: “${f.word}” → “${f.use}”`);
  process.exit(found.length ? 1 : 0);
}
