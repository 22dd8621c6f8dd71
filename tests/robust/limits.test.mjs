// The server's limits, native build: a build pair of its own (tokens a and b) on a test port.
import { PORTS, TOKENS } from '../lib/config.mjs';
import { spawnSync } from 'node:child_process';
import { rawGet, startLauncher } from '../lib/launcher.mjs';
import { buildVariant } from '../launcher/variants.mjs';
import { defineLimitTests } from './limits.mjs';

const port = PORTS.limits;
const bins = {};

defineLimitTests({
  name: 'native',
  port,
  tokens: TOKENS,
  prepare() {
    bins.a = buildVariant('limits-a', { port, token: TOKENS.a });
    bins.b = buildVariant('limits-b', { port, token: TOKENS.b });
  },
  async start(which) {
    const l = await startLauncher({ bin: bins[which], port, free: which === 'a' });
    // Build "a" must serve at once; "b" starts beside it and takes over.
    if (which === 'a' && (await rawGet(port, '/__ver', {}, 2000))?.status !== 200) {
      const held = spawnSync('ss', ['-tanp', `sport = :${port}`], { encoding: 'utf8' }).stdout;
      await l.stop();
      throw new Error(`the launcher does not serve on ${port}; the port:\n${held}`);
    }
    return { proc: l.proc, pid: l.proc.pid, stop: l.stop };
  },
});
