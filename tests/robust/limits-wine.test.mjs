// The server's limits, the Windows executable under Wine: the same script as the native build.
import path from 'node:path';
import { PORTS, TOKENS } from '../lib/config.mjs';
import { rawGet } from '../lib/launcher.mjs';
import { exited, pidsOf, until } from '../lib/procs.mjs';
import { make, winePrefix } from '../lib/wine.mjs';
import { ROOT } from '../launcher/variants.mjs';
import { defineLimitTests } from './limits.mjs';

const port = PORTS.wineLimits;
const exes = {};
let wine;

const ver = async () => (await rawGet(port, '/__ver', {}, 1000))?.body.toString();

defineLimitTests({
  name: 'wine',
  port,
  tokens: TOKENS,
  prepare() {
    for (const which of ['a', 'b']) {
      const dir = `build/lt/wine-limits-${which}`;
      make('windows-only', `WINDOWS_DIR=${dir}`, `VEXARO_PORT=${port}`, `VEXARO_TOKEN=${TOKENS[which]}`);
      exes[which] = path.join(ROOT, dir, 'Vexaro.exe');
    }
    wine = winePrefix(port);
  },
  async start(which) {
    const proc = wine.run(exes[which]);
    const ok = await until(async () => (await ver()) === TOKENS[which] || proc.exitCode !== null, 60000);
    if (!ok || proc.exitCode !== null) throw new Error(`the ${which} build did not start serving`);
    // The program's own process (`proc` is the wine starter): its memory, threads and the
    // descriptors of the sockets it uses.
    const [pid] = pidsOf(exes[which]);
    if (!pid) throw new Error('cannot find the serving process');
    return {
      proc,
      pid,
      async stop() {
        try {
          process.kill(-proc.pid, 'SIGKILL');
        } catch {
          /* gone */
        }
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          /* gone with its group */
        }
        await exited(proc, 5000);
        await until(async () => !(await ver()), 10000);
      },
    };
  },
  close() {
    wine?.close();
  },
});
