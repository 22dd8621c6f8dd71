// A small question bank, a few records per chapter, and class rows sized to it. The flags mirror
// the kinds of membership the real bank has: in every group, in B1 and ALL, in ALL only; critical
// everywhere, for B1 and ALL, for ALL only.

// [id, flags]: a/b1 = in the A/B1 bank, liet/la/lb1 = critical for ALL/A/B1.
const RECORDS = [
  // Chapter 1
  [1, 'a b1'], [2, 'a b1'], [3, 'a b1'], [4, 'b1'], [5, ''], [14, ''],
  [19, 'a b1 liet la lb1'], [20, 'a b1 liet la lb1'], [23, 'liet'], [32, 'a b1 liet'],
  [73, 'a b1 liet lb1'], [89, 'b1 liet lb1'],
  // Chapter 2
  [181, ''], [182, 'a b1'], [183, 'a b1'], [184, 'b1'], [185, 'a b1'],
  // Chapter 3
  [206, 'a b1 liet lb1'], [207, 'a b1'], [208, 'b1'], [209, ''], [215, 'liet'],
  // Chapter 4
  [264, ''], [265, 'b1'], [266, ''],
  // Chapter 5
  [301, 'a b1'], [302, 'a b1'], [303, 'b1'], [304, ''], [305, ''],
  // Chapter 6
  [486, 'a b1'], [487, 'a b1'], [488, 'b1'], [489, ''], [600, 'a b1'],
];

/** Fresh records in id order; `correct` cycles 1..3, chapter 5 and 6 records have an image. */
export function smallBank() {
  return RECORDS.map(([id, flags]) => {
    const q = {
      id,
      text: `Câu hỏi số ${id}?`,
      answers: ['Đáp án 1', 'Đáp án 2', 'Đáp án 3'],
      correct: (id % 3) + 1,
    };
    if (id > 300) q.img = `img/q${String(id).padStart(3, '0')}.webp`;
    for (const f of flags.split(' ')) if (f) q[f] = 1;
    return q;
  });
}

const row = (k, bank, now, y27, dist) => ({ k, bank, desc: k, now, y27, dist });
const SIX = [[[1], 2], [[2], 1], [[3], 1], [[4], 1], [[5], 1], [[6], 1]];
const FIVE = [[[1], 2], [[2], 1], [[3, 4], 1], [[5], 1], [[6], 1]];

/**
 * Class rows sized to the small bank: every pool holds at least its quota in both structures, so
 * exams come out full. Keys and groups are those of the real classes, as a finished session
 * finds its class again by key. A1 and A differ in the pass mark only.
 */
export const SMALL = {
  B: row('B', 'ALL', [8, 6, 7], [11, 8, 10], SIX),
  A1: row('A1', 'A', [7, 5, 5], [10, 7, 9], FIVE),
  A: row('A', 'A', [7, 5, 6], [10, 7, 9], FIVE),
  B1: row('B1', 'B1', [7, 5, 6], [10, 7, 9], FIVE),
};
