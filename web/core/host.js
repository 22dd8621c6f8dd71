// Where the page runs: under the launcher (its loopback server) or on any other host. The build
// defines __VEXARO_PORT__ as the port it gives the launcher.
/* global __VEXARO_PORT__ */

/** Ports every launcher build is known by: the app's own and the development build's. */
export const FIXED_PORTS = ['48610', '48600'];

/** The launcher port of this build. */
export const BUILD_PORT = typeof __VEXARO_PORT__ === 'number' ? String(__VEXARO_PORT__) : '48610';

/** Whether `port` is one a launcher of a build of `buildPort` serves on. */
export function launcherPort(port, buildPort = BUILD_PORT) {
  const p = String(port);
  return p === String(buildPort) || FIXED_PORTS.includes(p);
}

/** Whether a page at `protocol`//host:`port` is served by the launcher of a build of `buildPort`. */
export function underLauncher(protocol, port, buildPort = BUILD_PORT) {
  return protocol === 'http:' && launcherPort(port, buildPort);
}
