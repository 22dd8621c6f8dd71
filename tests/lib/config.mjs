// Ports and tokens of the test builds, in one place. No test binds, asks or quits the app's own
// ports (48610 of the launcher, 48600 of the development build): a learner's running app is
// never touched. VEXARO_TEST_PORT_BASE moves every port by the same amount, so that two
// checkouts can run their suites side by side. The default block lies below Linux's ephemeral
// range (32768 and up): the flood tests open thousands of client connections, and one of them
// taking a test port as its own local port would hold that port in TIME_WAIT for a minute.
const BASE = Number(process.env.VEXARO_TEST_PORT_BASE || 20630);

/** The app's own ports, which tests only name (as values of the policy under test). */
export const APP_PORTS = Object.freeze({ launcher: 48610, dev: 48600 });

/** The token every test build carries unless a test names another. */
export const TOKEN = '20261218025943';

/** Two other tokens, for the handover between builds. */
export const TOKENS = Object.freeze({ a: '20261218025943', b: '20270101000000' });

/**
 * The profile folder's name of a test build: a build for another port than the launcher's has a
 * folder of its own, and every test port is another port.
 */
export const profileName = (port) => `Vexaro-${port}`;

/** A port of its own for every suite that starts a launcher build. */
export const PORTS = Object.freeze({
  bench: BASE + 1,
  benchNginx: BASE + 3,
  robustServer: BASE + 6,
  robustPages: BASE + 7,
  offline: BASE + 8,
  handover: BASE + 11,
  routes: BASE + 12,
  load: BASE + 13,
  lifetime: BASE + 14,
  pages: BASE + 15,
  deb: BASE + 16,
  nginx: BASE + 17,
  limits: BASE + 18,
  wine: BASE + 21,
  wineLimits: BASE + 22,
});
