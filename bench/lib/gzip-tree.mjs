// A copy of the site for nginx's gzip_static: every file, and beside each one that the launcher
// sends gzip-compressed the very bytes it sends, as <file>.gz.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { exchange, getRequest } from '../../tests/lib/raw-http.mjs';

/**
 * Copies `site` into a new temporary folder and adds the launcher's gzip forms, fetched from it
 * on `port`. Resolves { root, gz (how many .gz files), close() }.
 */
export async function gzipTree(site, port, paths) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-nginx-root-'));
  fs.cpSync(site, root, { recursive: true });
  let gz = 0;
  // "/sw.js" is the launcher's retiring worker, not the tree's file.
  for (const p of paths.filter((x) => x !== '/sw.js')) {
    const r = await exchange(port, getRequest(port, p, 'Accept-Encoding: gzip\r\n'), { timeoutMs: 5000 });
    if (r.answer?.status !== 200) throw new Error(`the launcher did not serve ${p}`);
    if (r.answer.headers['content-encoding'] !== 'gzip') continue;
    fs.writeFileSync(path.join(root, `${p.slice(1)}.gz`), r.answer.body);
    gz++;
  }
  return { root, gz, close: () => fs.rmSync(root, { recursive: true, force: true }) };
}
