// The content types of the served tree, from their one table (deploy/content-types.json), for
// the servers that are not the launcher: the test server, the benchmark's nginx and the sample
// nginx configuration.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const TABLE_FILE = path.join(ROOT, 'deploy/content-types.json');
const table = JSON.parse(fs.readFileSync(TABLE_FILE, 'utf8'));

/** The Content-Type value for a file path, as the launcher sends it. */
export function contentType(file) {
  const ext = path.extname(file).slice(1).toLowerCase();
  const row = table.types.find((t) => t.ext === ext);
  if (!row) return table.default;
  return row.charset ? `${row.type}; charset=utf-8` : row.type;
}

/** Whether files of this path's type are sent compressed. */
export function compressible(file) {
  const ext = path.extname(file).slice(1).toLowerCase();
  return Boolean(table.types.find((t) => t.ext === ext)?.compress);
}

/**
 * The nginx lines for the table: types, default_type, charset and the gzip types. nginx adds
 * text/html to charset_types and gzip_types by itself (and warns when it is named).
 */
export function nginxTypeLines(indent = '    ') {
  const byType = new Map();
  for (const t of table.types) byType.set(t.type, [...(byType.get(t.type) || []), t.ext]);
  const width = Math.max(...[...byType.keys()].map((k) => k.length)) + 1;
  const listed = (key) => [...new Set(table.types.filter((t) => t[key] && t.type !== 'text/html').map((t) => t.type))];
  return [
    `${indent}types {`,
    ...[...byType].map(([type, exts]) => `${indent}    ${type.padEnd(width)}${exts.join(' ')};`),
    `${indent}}`,
    `${indent}default_type ${table.default};`,
    `${indent}charset utf-8;`,
    `${indent}charset_types ${listed('charset').join(' ')};`,
    `${indent}gzip_types ${listed('compress').join(' ')};`,
  ].join('\n');
}
