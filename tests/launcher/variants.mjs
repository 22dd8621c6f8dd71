// Builds launcher variants (own port and token) for the integration tests.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = path.join(ROOT, 'build/site');
import { TOKEN } from '../lib/config.mjs';

export { TOKEN };

/** build/lt/<name>/vexaro for `port` and `token`, relinked from the shared objects. */
export function buildVariant(name, { port, token = TOKEN }) {
  const dir = `build/lt/${name}`;
  execFileSync(
    'make',
    ['-s', '--no-print-directory', 'native-only', `NATIVE_DIR=${dir}`,
      `VEXARO_PORT=${port}`, `VEXARO_TOKEN=${token}`],
    { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] },
  );
  return path.join(ROOT, dir, 'vexaro');
}
