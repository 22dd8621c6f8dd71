// The server's limits, native build: a build pair of its own (tokens a and b) on a test port.
import { PORTS, TOKENS } from '../lib/config.mjs';
import { startLauncher } from '../lib/launcher.mjs';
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
    return { proc: l.proc, pid: l.proc.pid, stop: l.stop };
  },
});
