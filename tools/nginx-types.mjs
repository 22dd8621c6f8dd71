// Writes the content types of deploy/content-types.json into the sample nginx configuration
// (deploy/nginx.conf), between its "types:" and "end of types" comments.
//   node tools/nginx-types.mjs           rewrite the block
//   node tools/nginx-types.mjs --check   exit 1 when the block differs from the table
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { nginxTypeLines } from '../tests/lib/content-types.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const SAMPLE = path.join(ROOT, 'deploy/nginx.conf');
const BLOCK = /^( *)# types: written by tools\/nginx-types\.mjs from deploy\/content-types\.json\n[\s\S]*?^ *# end of types\n/m;

/** The sample's text with its types block written from the table; throws when it has none. */
export function withTypes(text) {
  const m = BLOCK.exec(text);
  if (!m) throw new Error(`${path.relative(ROOT, SAMPLE)} has no types block`);
  const indent = m[1];
  const block = `${indent}# types: written by tools/nginx-types.mjs from deploy/content-types.json\n${nginxTypeLines(indent)}\n${indent}# end of types\n`;
  return text.slice(0, m.index) + block + text.slice(m.index + m[0].length);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const text = fs.readFileSync(SAMPLE, 'utf8');
  const want = withTypes(text);
  if (process.argv.includes('--check')) {
    if (want !== text) {
      console.error('deploy/nginx.conf: the types block differs from deploy/content-types.json (run node tools/nginx-types.mjs)');
      process.exit(1);
    }
  } else if (want !== text) {
    fs.writeFileSync(SAMPLE, want);
  }
}
