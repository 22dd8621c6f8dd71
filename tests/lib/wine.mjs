// A private Wine prefix for running the Windows executable in tests: one wineserver for the
// whole run, a stand-in msedge.exe that holds the profile's lock file, and cleanup.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { profileName } from './config.mjs';
import { pidsWithEnv } from './procs.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const FAKE_EXE = path.join(ROOT, 'build/launcher-obj/windows-test/fake-browser.exe');

/** `make -s <args>` in the repository, quietly. */
export function make(...args) {
  execFileSync('make', ['-s', '--no-print-directory', ...args], {
    cwd: ROOT,
    stdio: ['ignore', 'ignore', 'inherit'],
  });
}

/**
 * Boots a fresh prefix. Resolves { prefix, env, edge, profile, run(exe, extraEnv), close() };
 * `edge` is the folder of the stand-in browser, `profile` the profile folder of a build for
 * `port`.
 */
export function winePrefix(port) {
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-wine-'));
  const env = { ...process.env, WINEPREFIX: prefix, WINEDEBUG: '-all', WINEDLLOVERRIDES: 'mscoree,mshtml=' };
  make('launcher-fake-exe');
  execFileSync('wineserver', ['-p'], { env, stdio: 'ignore' });
  execFileSync('wine', ['wineboot', '-i'], { env, stdio: 'ignore', timeout: 120000 });
  const edge = path.join(prefix, 'drive_c/Program Files/Microsoft/Edge/Application');
  fs.mkdirSync(edge, { recursive: true });
  fs.copyFileSync(FAKE_EXE, path.join(edge, 'msedge.exe'));
  const profile = path.join(prefix, 'drive_c/users', os.userInfo().username, 'AppData/Local', profileName(port));
  const procs = [];
  return {
    prefix,
    env,
    edge,
    profile,
    run(exe, extraEnv = {}) {
      const p = spawn('wine', [exe], { env: { ...env, ...extraEnv }, cwd: prefix, detached: true, stdio: 'ignore' });
      procs.push(p);
      return p;
    },
    close() {
      for (const p of procs) {
        try {
          process.kill(-p.pid, 'SIGKILL');
        } catch {
          /* gone */
        }
      }
      try {
        execFileSync('wineserver', ['-k'], { env, stdio: 'ignore' });
      } catch {
        /* already down */
      }
      // Programs the executables started (the stand-in browser) belong to this prefix too.
      for (const pid of pidsWithEnv(`WINEPREFIX=${prefix}`)) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          /* gone */
        }
      }
      fs.rmSync(prefix, { recursive: true, force: true });
    },
  };
}
