// Offline-worker registration policy, applied once per page load after the first render.
import { BUILD_PORT, launcherPort } from '../core/host.js';

/**
 * What the policy does for a page: 'none' (no worker support, or not served over http/https),
 * 'retire' (a launcher port, this build's or a fixed one: remove every registration) or
 * 'register' (any other host).
 */
export function workerAction(protocol, port, supported, buildPort = BUILD_PORT) {
  if (!supported || !String(protocol).startsWith('http')) return 'none';
  return launcherPort(port, buildPort) ? 'retire' : 'register';
}

const ignore = () => {};

/** Registers "sw.js" on a web host, removes all registrations under the launcher. Never throws. */
export function applyWorkerPolicy(loc = window.location, nav = window.navigator) {
  try {
    // Reading the registry itself throws in a sandboxed frame without same-origin rights.
    const sw = nav.serviceWorker;
    const action = workerAction(loc.protocol, loc.port, Boolean(sw));
    if (action === 'retire') {
      sw.getRegistrations().then((regs) => {
        for (const r of regs) r.unregister().catch(ignore);
      }, ignore);
    } else if (action === 'register') {
      sw.register('sw.js').catch(ignore);
    }
  } catch {
    // A registry that throws outright leaves the page as it is.
  }
}
