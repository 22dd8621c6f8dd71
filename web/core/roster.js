// A teacher's class ("lớp học"): learners' progress gathered from their files and hand-over
// codes, one snapshot of figures per learner, kept under its own storage key apart from the
// teacher's own progress. No DOM, no storage access: the caller reads and writes the entry.
import { CHAPTERS } from './chapters.js';
import { inBank, isLiet } from './bank.js';
import { clsOf } from './classes.js';
import { classHistory, readiness, recentPassed } from './figures.js';
import { chapterLearnt, weakestChapter } from './plan-figures.js';
import { dayOf, learntTest } from './plan-rules.js';
import { isObj, own } from './values.js';

export const ROSTER_KEY = 'vexaro_class_v1';
/** Most learners a class holds. */
export const MAX_LEARNERS = 200;
/** Questions on the class's hard-question list. */
export const HARD_COUNT = 30;

const isIdList = (v) => Array.isArray(v) && v.every((id) => Number.isInteger(id) && id > 0);

export function rosterDefaults() {
  return { v: 1, learners: [] };
}

/** The fields of a stored learner and their checks; a learner failing one is dropped on load. */
const LEARNER_OK = {
  dev: (v) => typeof v === 'string' && v !== '',
  name: (v) => typeof v === 'string',
  exported: (v) => typeof v === 'string' && !Number.isNaN(Date.parse(v)),
  cls: (v) => typeof v === 'string',
  answered: Number.isInteger,
  total: Number.isInteger,
  learnt: Number.isInteger,
  wrong: isIdList,
  lietWrong: isIdList,
  exams: Number.isInteger,
  passed: Number.isInteger,
  chance: (v) => v === null || (Number.isFinite(v) && v >= 0 && v <= 100),
  // 'ready': an earlier version's `chance` held the readiness score.
  chanceKind: (v) => v === 'pass' || v === 'ready',
  last: (v) => Number.isInteger(v) && v >= 0,
  weak: (v) => Number.isInteger(v) && v >= 0 && v <= CHAPTERS.length,
};

/** The readiness score, 0–100, kept beside the chance; absent in an earlier version's learners. */
const isReady = (v) => v === null || (Number.isInteger(v) && v >= 0 && v <= 100);

/**
 * A stored roster made sound: unknown or broken learners dropped, at most MAX_LEARNERS kept. A
 * learner stored by an earlier version, whose `chance` held the readiness score ('ready'), gets
 * it as `ready` and no chance.
 */
export function cleanRoster(value) {
  const out = rosterDefaults();
  if (!isObj(value) || !Array.isArray(value.learners)) return out;
  for (const l of value.learners) {
    if (!isObj(l)) continue;
    if (!Object.keys(LEARNER_OK).every((k) => own(l, k) && LEARNER_OK[k](l[k]))) continue;
    const copy = {};
    for (const k of Object.keys(LEARNER_OK)) copy[k] = Array.isArray(l[k]) ? l[k].slice() : l[k];
    if (copy.chanceKind === 'ready') {
      copy.ready = copy.chance === null ? null : Math.round(copy.chance);
      copy.chance = null;
      copy.chanceKind = 'pass';
    } else copy.ready = own(l, 'ready') && isReady(l.ready) ? l.ready : null;
    out.learners.push(copy);
    if (out.learners.length >= MAX_LEARNERS) break;
  }
  return out;
}

/** The roster in a stored text (null or unreadable: an empty class). */
export function parseRoster(text) {
  if (text === null || text === undefined) return rosterDefaults();
  try {
    return cleanRoster(JSON.parse(text));
  } catch {
    return rosterDefaults();
  }
}

/**
 * The figures of one learner from checked content `c` ({ progress, plan, exported, dev }) over
 * the whole bank `all` at time `now`. `chanceOf(progress, plan, row, now)` gives the chance of
 * passing in percent, or null while there is too little data to say; the readiness score is kept
 * beside it as `ready`. "Learnt" is the plan's, judged on the learner's exam date (or a week from
 * the day of `now`).
 */
export function learnerFigures(c, all, { chanceOf = null, now = Date.now() } = {}) {
  const p = c.progress;
  const row = clsOf(p.cls);
  const bank = all.filter((q) => inBank(q, row));
  const planQ = c.plan && isObj(c.plan.q) ? c.plan.q : {};
  const learntNow = learntTest(p.ans, planQ, { today: dayOf(now), exam: c.plan ? c.plan.exam : '' });
  let answered = 0;
  let learnt = 0;
  let ok = 0;
  let lietOk = 0;
  let lietTotal = 0;
  const wrong = [];
  const lietWrong = [];
  for (const q of bank) {
    const r = own(p.ans, q.id) ? p.ans[q.id] : null;
    const liet = isLiet(q, row);
    if (liet) lietTotal++;
    if (learntNow(q)) learnt++;
    if (!r) continue;
    answered++;
    if (r.ok) {
      ok++;
      if (liet) lietOk++;
    } else {
      wrong.push(q.id);
      if (liet) lietWrong.push(q.id);
    }
  }
  const hist = classHistory(p.history, row.k);
  const chance = chanceOf ? chanceOf(p, c.plan, row, now) : null;
  const ready = readiness({ ok, total: bank.length }, { ok: lietOk, total: lietTotal }, recentPassed(hist));
  let last = 0;
  for (const r of Object.values(p.ans)) if (r && r.t > last) last = r.t;
  for (const h of p.history) if (h && h.t > last) last = h.t;
  // Studied: answered, or in the plan (which only answers put there).
  const studied = (q) => own(p.ans, q.id) || own(planQ, q.id);
  const weak = weakestChapter(chapterLearnt(bank, learntNow, CHAPTERS, studied));
  return {
    dev: c.dev,
    name: typeof p.name === 'string' ? p.name.trim() : '',
    exported: c.exported,
    cls: row.k,
    answered,
    total: bank.length,
    learnt,
    wrong,
    lietWrong,
    exams: hist.length,
    passed: hist.filter((h) => h.pass).length,
    chance: chance === null ? null : Math.round(chance),
    chanceKind: 'pass',
    last,
    weak: weak ? weak.id : 0,
    ready,
  };
}

/** Letters of a name compared without case and surrounding space. */
const sameName = (a, b) => a.trim().toLocaleLowerCase('vi') === b.trim().toLocaleLowerCase('vi');

/**
 * Adds learner figures `f` to `roster` (changed in place). The same device under the same name
 * (or with no name on either side) is the same learner: a file exported no earlier than the one
 * kept replaces it, keeping the name typed for it; an older one is refused. Returns
 * { ok: true, replaced } or { ok: false, error }.
 */
export function addLearner(roster, f) {
  const at = roster.learners.findIndex(
    (l) => l.dev === f.dev && (l.name === '' || f.name === '' || sameName(l.name, f.name)),
  );
  if (at >= 0) {
    const old = roster.learners[at];
    if (Date.parse(f.exported) < Date.parse(old.exported))
      return { ok: false, error: 'cũ hơn bản đã có của ' + (old.name || 'học viên này') };
    roster.learners[at] = { ...f, name: f.name || old.name };
    return { ok: true, replaced: true };
  }
  if (roster.learners.length >= MAX_LEARNERS)
    return { ok: false, error: 'lớp đã đủ ' + MAX_LEARNERS + ' học viên' };
  roster.learners.push(f);
  return { ok: true, replaced: false };
}

/** Below this chance in percent (or readiness score, while there is no chance) a learner is at risk. */
export const RISK_BELOW = 50;

/**
 * Why a learner is at risk, naming the figure it was judged on ('' when not): a chance below
 * RISK_BELOW %, or while there is no chance a readiness score below RISK_BELOW; a critical
 * question wrong now.
 */
export function riskOf(l) {
  const why = [];
  if (l.chance !== null) {
    if (l.chance < RISK_BELOW) why.push('khả năng đỗ ' + l.chance + '%');
  } else if (l.ready !== null && l.ready < RISK_BELOW) why.push('mức sẵn sàng ' + l.ready + '/100');
  if (l.lietWrong.length > 0) why.push('sai ' + l.lietWrong.length + ' câu điểm liệt');
  return why.join(', ');
}

/** Whether a learner is at risk (`riskOf`). */
export function atRisk(l) {
  return riskOf(l) !== '';
}

/**
 * The questions most often wrong across the class now: [{ id, count }], most learners first,
 * then by number; at most `limit`.
 */
export function hardQuestions(roster, limit = HARD_COUNT) {
  const count = new Map();
  for (const l of roster.learners) for (const id of l.wrong) count.set(id, (count.get(id) || 0) + 1);
  return [...count]
    .map(([id, n]) => ({ id, count: n }))
    .sort((a, b) => b.count - a.count || a.id - b.id)
    .slice(0, limit);
}

/** The columns of the class table: key, heading (and its unit, which the CSV writes after it), and the value a row sorts by. */
export const COLUMNS = [
  { key: 'name', head: 'Học viên', value: (l) => l.name },
  { key: 'cls', head: 'Hạng', value: (l) => l.cls },
  { key: 'answered', head: 'Đã làm', value: (l) => l.answered },
  { key: 'learnt', head: 'Đã thuộc', value: (l) => l.learnt },
  { key: 'wrong', head: 'Đang sai', value: (l) => l.wrong.length },
  { key: 'liet', head: 'Điểm liệt sai', value: (l) => l.lietWrong.length },
  { key: 'exams', head: 'Thi thử', value: (l) => l.exams },
  { key: 'passed', head: 'Đạt', value: (l) => l.passed },
  { key: 'chance', head: 'Khả năng đỗ', unit: '%', value: (l) => (l.chance === null ? -1 : l.chance) },
  { key: 'ready', head: 'Mức sẵn sàng', unit: '/100', value: (l) => (l.ready === null ? -1 : l.ready) },
  { key: 'last', head: 'Hoạt động gần nhất', value: (l) => l.last },
  { key: 'weak', head: 'Chương yếu nhất', value: (l) => l.weak },
];

/** The learners sorted by column `key`, ascending or not; ties keep the order they were added in. */
export function sortedLearners(roster, key, asc = true) {
  const col = COLUMNS.find((c) => c.key === key) || COLUMNS[0];
  const rows = roster.learners.map((l, i) => ({ l, i }));
  rows.sort((a, b) => {
    const x = col.value(a.l);
    const y = col.value(b.l);
    const d = typeof x === 'string' ? x.localeCompare(y, 'vi') : x - y;
    return (asc ? d : -d) || a.i - b.i;
  });
  return rows.map((r) => r.l);
}
