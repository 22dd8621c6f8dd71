// The launcher the robustness tests run: a build of its own on a port of its own, so that they
// never meet a running app on the default port. VEXARO_TEST_LAUNCHER (with VEXARO_TEST_PORT)
// names another build instead.
import path from 'node:path';
import { ROOT, buildVariant } from '../launcher/variants.mjs';

/** { bin, port } for the tests of one file; `name` is its build folder under build/lt/. */
export function robustLauncher(name, port) {
  if (process.env.VEXARO_TEST_LAUNCHER) {
    return {
      bin: path.resolve(ROOT, process.env.VEXARO_TEST_LAUNCHER),
      port: Number(process.env.VEXARO_TEST_PORT || port),
    };
  }
  return { bin: buildVariant(name, { port }), port };
}
