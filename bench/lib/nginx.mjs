// nginx from Debian as the reference server: a private configuration in a temporary folder,
// run in the foreground as the current user, serving a given tree on a loopback port.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { nginxTypeLines } from '../../tests/lib/content-types.mjs';
import { childPids, rssKiB, waitAnswer, waitClosed } from './procs.mjs';

/**
 * The configuration text: static files only, no access log, the launcher's no-store header, and
 * the settings its users tune it with: sendfile, tcp_nopush, descriptors of open files kept
 * (open_file_cache) and precompressed forms sent as they are (gzip_static, from <file>.gz).
 */
export function nginxConf({ dir, root, port, workers }) {
  const user = process.getuid?.() === 0 ? 'user root;\n' : '';
  return `${user}daemon off;
master_process on;
worker_processes ${workers};
pid ${dir}/nginx.pid;
error_log ${dir}/error.log warn;
events { worker_connections 4096; }
http {
${nginxTypeLines('  ')}
  access_log off;
  sendfile on;
  tcp_nopush on;
  open_file_cache max=1000 inactive=60s;
  open_file_cache_valid 60s;
  open_file_cache_min_uses 1;
  open_file_cache_errors on;
  gzip_static on;
  gzip_vary on;
  keepalive_requests 1000000;
  client_body_temp_path ${dir}/body;
  proxy_temp_path ${dir}/proxy;
  fastcgi_temp_path ${dir}/fastcgi;
  uwsgi_temp_path ${dir}/uwsgi;
  scgi_temp_path ${dir}/scgi;
  server {
    listen 127.0.0.1:${port};
    root ${root};
    index index.html;
    add_header Cache-Control no-store;
  }
}
`;
}

/**
 * Starts nginx on 127.0.0.1:`port` serving `root`; `cpus` (e.g. "2,3") pins it with taskset.
 * Resolves { ms (spawn → first answer of "/"), pids() (master and workers), rssKiB(), stop }.
 */
export async function startNginx({ root, port, workers = 2, cpus = '' }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-nginx-'));
  fs.writeFileSync(path.join(dir, 'nginx.conf'), nginxConf({ dir, root, port, workers }));
  const args = ['-p', dir, '-c', path.join(dir, 'nginx.conf'), '-e', path.join(dir, 'error.log')];
  const cmd = cpus ? 'taskset' : 'nginx';
  const argv = cpus ? ['-c', cpus, 'nginx', ...args] : args;
  const t0 = process.hrtime.bigint();
  const proc = spawn(cmd, argv, { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  proc.stderr.on('data', (c) => (stderr += c));
  let exited = false;
  let how = '';
  const ended = new Promise((r) =>
    proc.on('exit', (code, signal) => {
      exited = true;
      how = signal ? `signal ${signal}` : `status ${code}`;
      r();
    }),
  );
  try {
    await waitAnswer(port, '/', { gone: () => exited, limitMs: 10000 });
  } catch (e) {
    if (!exited) proc.kill('SIGTERM');
    await ended;
    let log = '';
    try {
      log = fs.readFileSync(path.join(dir, 'error.log'), 'utf8');
    } catch {
      /* none */
    }
    fs.rmSync(dir, { recursive: true, force: true });
    throw new Error(`nginx did not start: ${e.message}\n${stderr}${log}`);
  }
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  const pids = () => [proc.pid, ...childPids(proc.pid)];
  return {
    ms,
    pids,
    // How the master ended ("status 1", "signal SIGSEGV"), or null while it runs.
    ended: () => (exited ? how : null),
    rssKiB: () => pids().reduce((s, p) => s + rssKiB(p), 0),
    async stop() {
      if (!exited) proc.kill('SIGTERM');
      await ended;
      await waitClosed(port).catch(() => {});
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
