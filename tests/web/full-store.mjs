// A learner's full store for the size checks of the hand-over code: the whole bank answered
// over two months of study on three devices (a day's session on one of them), 40 saved
// questions, 100 exams with their question lists and answers, the results of the fixed exams,
// the calibration counts of the answers and a plan box for every question, taken up in bank
// order at about 20 a day.
import { rng } from '../../web/core/generator.js';
import { counted } from '../../web/core/calibration.js';
import { nextMemory } from '../../web/core/memory.js';

const DAY = 86400000;

/** The devices of the store, the first one the store's own. */
export const DEVICES = ['PcDevice', 'PhoneDev', 'TabletDv'];

/**
 * { store, plan, correct }: `correct(id)` is the key the answers were drawn against, `keys` (id →
 * correct answer; default a stand-in) when given. `seed` varies the draw; `end` is the time of
 * the newest answer; `devices` how many of `DEVICES` answered.
 */
export function fullStore({ seed = 7, end = Date.UTC(2026, 11, 20, 9, 0), keys = null, devices = 3 } = {}) {
  const r = rng(seed);
  // The devices come from a draw of their own, so that the rest is the same for any count.
  const r2 = rng(seed + 1000);
  const pickDev = () => {
    const x = r2();
    return DEVICES[Math.min(devices - 1, x < 0.55 ? 0 : x < 0.85 ? 1 : 2)];
  };
  const devOfDay = new Map();
  const int = (a, b) => a + Math.floor(r() * (b - a + 1));
  const key = (id) => (keys ? keys[id] : 1 + ((id * 7) % 4));
  const correct = (id) => key(id);
  const day = (t) => {
    const d = new Date(t);
    const two = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate());
  };
  // Study days: about four in five days over 75 days, each an evening session.
  const days = [];
  for (let k = 74; k >= 0; k--) if (r() < 0.8) days.push(end - k * DAY);
  const when = () => days[int(0, days.length - 1)] - int(0, 3 * 3600) * 1000 - int(0, 999);
  for (const t of days) devOfDay.set(day(t), pickDev());
  const studyDays = [...devOfDay.keys()];

  const ans = {};
  const q = {};
  for (let id = 1; id <= 600; id++) {
    const n = Math.min(9, 1 + Math.floor(-Math.log(1 - r()) * 1.6));
    const w = int(0, Math.min(n, 2));
    const ok = r() < 0.82;
    const wrong = 1 + ((key(id) + int(0, 2)) % 4);
    // Answer times are whole seconds; the memory state and the first answer's mark as tally keeps them.
    const t = Math.floor(when() / 1000) * 1000;
    const rec = { n, w: ok ? Math.min(w, n - 1) : Math.max(1, w), last: ok ? key(id) : wrong, ok, t };
    // The memory state as tally leaves it: the attempts replayed a few days apart, the wrong
    // ones among the first; the first answer's mark as the counts allow.
    let m = null;
    let wrongBefore = rec.w - (ok ? 0 : 1);
    for (let k = 0; k < n - 1; k++) {
      const bad = wrongBefore > 0 && r() < 0.6;
      if (bad) wrongBefore--;
      m = nextMemory(m, k ? int(0, 7) : 0, !bad);
    }
    m = nextMemory(m, n > 1 ? int(0, 7) : 0, ok);
    const first = rec.w === 0 ? true : rec.w === n ? false : r() < 0.5;
    const memory = { c: n, m, first };
    // The newest attempt on the device of its day, the others on days of their own; the wrong
    // ones the newest (when wrong) and then the first of the others.
    const d = devOfDay.get(day(t));
    const by = { [d]: [1, ok ? 0 : 1] };
    let wrongLeft = rec.w - (ok ? 0 : 1);
    for (let k = 1; k < n; k++) {
      const dv = devOfDay.get(studyDays[Math.floor(r2() * studyDays.length)]);
      const c = by[dv] || (by[dv] = [0, 0]);
      c[0]++;
      if (wrongLeft > 0) c[1]++, wrongLeft--;
    }
    const sorted = Object.fromEntries(Object.keys(by).sort().map((k) => [k, by[k]]));
    ans[id] = { ...rec, d, by: sorted, ...memory };
    const b = ok ? Math.min(5, int(1, n + 1)) : 0;
    const up = b > 0 ? t - int(0, 10) * DAY * (r() < 0.5 ? 0 : 1) : 0;
    q[id] = { b, l: day(t), u: b > 0 ? day(Math.min(up, t)) : '' };
    if (b > 0) {
      const taken = days[Math.min(days.length - 1, Math.floor((id - 1) / 20))];
      q[id].f = day(Math.min(taken, up, t));
    }
  }
  const saved = [];
  while (saved.length < 40) {
    const id = int(1, 600);
    if (!saved.includes(id)) saved.push(id);
  }

  const history = [];
  const exams = {};
  let t = end;
  for (let k = 0; k < 100; k++) {
    t -= int(20 * 60, 30 * 3600) * 1000 + int(0, 999);
    const cls = r() < 0.85 ? 'B' : ['A', 'C1', 'B1'][int(0, 2)];
    const mode = r() < 0.8 ? 'now' : 'y27';
    const n = r() < 0.3 ? 'r' : String(int(1, 20));
    const total = mode === 'now' ? 30 : 45;
    const score = Math.min(total, int(total - 7, total));
    const lietWrong = r() < 0.08;
    const pass = !lietWrong && score >= total - 3;
    const ids = Array.from({ length: total }, () => int(1, 600));
    const sel = ids.map((id) => (r() < 0.05 ? 0 : r() < 0.85 ? key(id) : 1 + (key(id) % 4)));
    const h = { cls, mode, n, score, total, pass, lietWrong, t, ids, sel, pred: int(0, 1000) / 1000 };
    history.push(h);
    const rk = cls + '|' + mode + '|' + n;
    if (n !== 'r' && !exams[rk]) exams[rk] = { score, total, pass, t };
  }
  // One result older than the history keeps.
  exams['B|now|20'] = { score: 27, total: 30, pass: true, t: t - 40 * DAY };
  // The calibration counts: every attempt after a question's first on its device, at a chance
  // mostly near the plan's 0.9 and right about as often.
  const r3 = rng(seed + 2000);
  let cal = {};
  for (const rec of Object.values(ans)) {
    let first = true;
    for (const [dv, c] of Object.entries(rec.by)) {
      for (let k = 0; k < c[0]; k++) {
        if (first) first = false;
        else {
          const p = r3() < 0.7 ? 0.85 + 0.15 * r3() : 0.3 + 0.55 * r3();
          cal = counted(cal, dv, p, 2 + Math.floor(r3() * 5), r3() < p);
        }
      }
    }
  }
  const store = { cls: 'B', mode: 'now', theme: 'dark', dev: DEVICES[0], ans, saved, exams, history, cal, sbd: '012345', name: 'Lê Văn An' };
  return { store, plan: { v: 1, exam: day(end + 30 * DAY), q }, correct };
}
