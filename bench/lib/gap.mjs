// The explanation of the serving gap to nginx, written from the figures of the same run:
// rates, CPU time, context switches and system calls per request.
import { fmtMs, median } from './stats.mjs';

const pct = (x) => `${(x * 100).toFixed(0)} %`;
const us = (x) => fmtMs(x / 1000);
const calls = (top) => top.map(([n, k]) => `${n} ${k.toFixed(1)}`).join(', ');

/**
 * targets: [[name]] with the illustration last; res[name][who][load]: wrk results with cpuUs,
 * cores and switches; sys[name][who]: { perReq, top: [[call, perReq]] } (may be missing);
 * threads: { serving, total } threads of the launcher; cores: the cores both servers ran on.
 * Returns one paragraph.
 */
export function gapNote(targets, res, sys, threads, cores) {
  const fig = (name, who, load, k) => median(res[name][who][load].map((x) => x[k]));
  const [small, img] = targets.map(([name]) => name);
  const ratio = (name, k) => fig(name, 'launcher', 'full', k) / fig(name, 'nginx', 'full', k);
  const out = [
    `Serving against nginx: under full load the launcher reaches ${pct(ratio(img, 'rps'))} of nginx's rate for the illustration ` +
      `and ${pct(ratio(small, 'rps'))} for index.html (goal 120 %).`,
  ];
  const coresL = fig(img, 'launcher', 'full', 'cores');
  const coresN = fig(img, 'nginx', 'full', 'cores');
  const cpuL = fig(img, 'launcher', 'full', 'cpuUs');
  const cpuN = fig(img, 'nginx', 'full', 'cpuUs');
  const busy = `(CPU time of ${coresL.toFixed(2)} and ${coresN.toFixed(2)} cores a second)`;
  if (Math.min(coresL, coresN) >= 0.9 * cores) {
    out.push(
      `Both servers kept their ${cores} cores busy ${busy}, so the rate is set by the CPU time per request: ` +
        `for the illustration the launcher spends ${us(cpuL)} against nginx's ${us(cpuN)}, which alone predicts ` +
        `${pct(cpuN / cpuL)} of nginx's rate.`,
    );
  } else {
    out.push(
      `The servers did not both keep their ${cores} cores busy ${busy}, so the rate is not set by CPU time alone: ` +
        `the launcher spends ${us(cpuL)} a request against nginx's ${us(cpuN)}.`,
    );
  }
  const sL = sys[img]?.launcher;
  const sN = sys[img]?.nginx;
  const swL = fig(img, 'launcher', 'full', 'switches');
  const swN = fig(img, 'nginx', 'full', 'switches');
  const split = (who) => `${us(fig(img, who, 'full', 'userUs'))} user and ${us(fig(img, who, 'full', 'sysUs'))} system time`;
  out.push(`Where it goes: a request costs the launcher ${split('launcher')}, nginx ${split('nginx')}.`);
  if (sL && sN) {
    out.push(
      `Per request the launcher makes ${sL.perReq.toFixed(1)} system calls (${calls(sL.top)}) ` +
        `against nginx's ${sN.perReq.toFixed(1)} (${calls(sN.top)}), and ${swL.toFixed(2)} context switches against ${swN.toFixed(2)}.`,
    );
    const k = (s, n) => s.top.find(([c]) => c === n)?.[1] ?? 0;
    const fileCalls = ['openat', 'fstat', 'newfstatat', 'close', 'sendfile'].filter((n) => k(sN, n) >= 0.5);
    out.push(
      `The launcher's server is one Asio io_context per thread on ${threads.serving} threads over epoll, all accepting from the one listener (the process held ${threads.total} threads ` +
        `after the runs): a request is one read of the socket and one gathered write of a head built per answer and the body ` +
        `referred to in the embedded tree, or for a body of 16 KiB or more the head and a sendfile from the executable (or the ` +
        `memory block the plain text files are inflated into), with no file opened or examined` +
        (fileCalls.length ? `, where nginx opens, examines and closes the file and sends it apart (${fileCalls.join(', ')})` : '') +
        '.' +
        (k(sL, 'epoll_wait') > 0 && k(sL, 'epoll_wait') < 1
          ? ` One epoll_wait brings the launcher ${(1 / k(sL, 'epoll_wait')).toFixed(1)} requests` +
            (k(sN, 'epoll_wait') > 0 ? `, nginx ${(1 / k(sN, 'epoll_wait')).toFixed(1)}.` : '.')
          : ''),
    );
  } else {
    out.push(`Per request the launcher makes ${swL.toFixed(2)} context switches against nginx's ${swN.toFixed(2)} (no strace counts).`);
  }
  const oneL = fig(img, 'launcher', 'one', 'p50Ms');
  const oneN = fig(img, 'nginx', 'one', 'p50Ms');
  out.push(
    `A desktop app serves one browser, which fetches a handful of files at a time: with one connection the launcher answers the ` +
      `illustration in ${fmtMs(oneL)} (median) against nginx's ${fmtMs(oneN)}.`,
  );
  return out.join(' ');
}
