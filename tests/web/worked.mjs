// Published values of the exam rules, checked against whatever bank is loaded through
// initBank: they depend on ids and flags only, so the stand-in bank and the shipped data file
// must both give them.
import assert from 'node:assert/strict';
import { QBY, bankQs, chapterOf, isLiet } from '../../web/core/bank.js';
import { CLASSES, CLS, distFor, spec } from '../../web/core/classes.js';
import { buildExam, rng, shuffle } from '../../web/core/generator.js';

/** The shuffled critical list of a class and structure, from the fixed-exam seed text. */
export function criticalList(c, mode) {
  const ids = bankQs(c)
    .filter((q) => isLiet(q, c))
    .map((q) => q.id);
  return shuffle(ids, rng(`exam|${c.k}|${mode}`));
}

/** The shuffled chapter pool of group `gi`, from the fixed-exam seed text. */
export function pool(c, mode, gi) {
  const [chapters] = distFor(c, mode)[gi];
  const ids = bankQs(c)
    .filter((q) => !isLiet(q, c) && chapters.includes(chapterOf(q)))
    .map((q) => q.id);
  return shuffle(ids, rng(`g|${c.k}|${mode}|${gi}`));
}

const sorted = (a) => [...a].sort((x, y) => x - y);

/** Group membership and critical counts per bank group, and pool sizes per chapter. */
export function checkGroups() {
  const critical = (k) => bankQs(CLS[k]).filter((q) => isLiet(q, CLS[k])).length;
  assert.deepEqual(
    ['A1', 'A', 'B1', 'B', 'DE'].map((k) => [bankQs(CLS[k]).length, critical(k)]),
    [
      [250, 20],
      [250, 20],
      [300, 30],
      [600, 60],
      [600, 60],
    ],
  );
  const pools = {
    A1: [80, 10, 15, 0, 90, 35],
    B1: [83, 10, 12, 2, 128, 35],
    B: [133, 23, 47, 37, 185, 115],
  };
  for (const [k, want] of Object.entries(pools)) {
    const c = CLS[k];
    const got = [1, 2, 3, 4, 5, 6].map(
      (ch) => bankQs(c).filter((q) => chapterOf(q) === ch && !isLiet(q, c)).length,
    );
    assert.deepEqual(got, want, `pools of ${k}`);
  }
}

export function checkFixedExamsOfB() {
  const B = CLS.B;
  assert.deepEqual(criticalList(B, 'now').slice(0, 5), [226, 117, 93, 65, 53]);
  const windows = distFor(B, 'now').map(([, cnt], gi) => pool(B, 'now', gi).slice(0, cnt));
  assert.deepEqual(windows, [
    [80, 147, 105, 62, 37, 40, 121, 111],
    [183],
    [243],
    [282],
    [308, 453, 401, 468, 474, 318, 485, 444, 337],
    [586, 528, 490, 558, 545, 583, 590, 493, 508],
  ]);
  const one = buildExam(B, 'now', 1);
  assert.deepEqual(one, sorted([...windows.flat(), 226]));
  assert.deepEqual(
    one,
    [
      37, 40, 62, 80, 105, 111, 121, 147, 183, 226, 243, 282, 308, 318, 337, 401, 444, 453, 468,
      474, 485, 490, 493, 508, 528, 545, 558, 583, 586, 590,
    ],
  );
  // Exam 2 reads the next window of every pool.
  const two = buildExam(B, 'now', 2);
  assert.deepEqual(
    two,
    [
      9, 36, 44, 50, 61, 77, 117, 158, 171, 200, 259, 265, 311, 327, 341, 363, 404, 405, 406, 434,
      470, 488, 495, 527, 541, 549, 551, 576, 585, 599,
    ],
  );
  const second = distFor(B, 'now').flatMap(([, cnt], gi) =>
    pool(B, 'now', gi).slice(cnt, 2 * cnt),
  );
  assert.deepEqual(two, sorted([...second, 117]));
}

export function checkFixedExamsOfA1() {
  const A1 = CLS.A1;
  assert.deepEqual(
    buildExam(A1, 'now', 2),
    [
      5, 41, 43, 49, 63, 81, 88, 98, 137, 200, 215, 317, 323, 349, 382, 391, 422, 458, 476, 487,
      499, 505, 525, 553, 560,
    ],
  );
  const y27 = buildExam(A1, 'y27', 1);
  assert.deepEqual(
    y27,
    [
      1, 5, 9, 11, 12, 34, 43, 48, 49, 67, 69, 73, 88, 124, 185, 194, 242, 325, 326, 345, 348, 351,
      381, 398, 400, 441, 442, 451, 461, 475, 487, 495, 499, 504, 509, 527, 540, 565, 592, 600,
    ],
  );
  assert.deepEqual(criticalList(A1, 'y27')[0], 48);
  // Chapters 1 and 2 hold exactly ten windows: exams 1 and 11 share them, nothing else.
  const e1 = buildExam(A1, 'now', 1);
  const e11 = buildExam(A1, 'now', 11);
  const early = (ids) => ids.filter((id) => id <= 205 && !isLiet(QBY[id], A1));
  assert.equal(early(e1).length, 9);
  assert.deepEqual(early(e1), early(e11));
  const shared = e1.filter((id) => e11.includes(id));
  assert.deepEqual(shared, early(e1));
}

export function checkSameTablesDiffer() {
  const [d1, d2, d] = ['D1', 'D2', 'D'].map((k) => buildExam(CLS[k], 'now', 1).join());
  assert.notEqual(d1, d2);
  assert.notEqual(d1, d);
  assert.notEqual(d2, d);
}

/** Distinct questions over fixed exams 1..20 for every class and both structures. */
export function checkCoverage() {
  const want = { A1: [250, 250], A: [250, 250], B1: [290, 290], B: [508, 553] };
  for (const c of CLASSES) {
    const got = ['now', 'y27'].map((mode) => {
      const seen = new Set();
      for (let n = 1; n <= 20; n++) for (const id of buildExam(c, mode, n)) seen.add(id);
      return seen.size;
    });
    assert.deepEqual(got, want[c.k] || [533, 560], `coverage of ${c.k}`);
  }
}

/** Fixed exams 1..20: size, order, one critical question, entry n − 1 of the critical list. */
export function checkEveryFixedExam() {
  for (const c of CLASSES) {
    for (const mode of ['now', 'y27']) {
      const crit = criticalList(c, mode);
      const liet = new Set(crit);
      for (let n = 1; n <= 20; n++) {
        const ids = buildExam(c, mode, n);
        const where = `${c.k}/${mode}/${n}`;
        assert.equal(ids.length, spec(c, mode).n, where);
        assert.equal(new Set(ids).size, ids.length, where);
        assert.deepEqual(ids, sorted(ids), where);
        assert.deepEqual(
          ids.filter((id) => liet.has(id)),
          [crit[n - 1]],
          where,
        );
      }
    }
  }
}
