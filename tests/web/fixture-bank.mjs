// A stand-in question bank: the 600 ids with the real group memberships, critical flags and
// illustration names, and placeholder texts. Exam rules depend on ids and flags only.

/** Expands a list of ids and inclusive [from, to] ranges into a Set of ids. */
function ids(...parts) {
  const out = new Set();
  for (const p of parts) {
    if (Array.isArray(p)) for (let i = p[0]; i <= p[1]; i++) out.add(i);
    else out.add(p);
  }
  return out;
}

export const A = ids(
  [1, 13], [19, 22], 24, [26, 41], [43, 49], [51, 54], [56, 57], 59, [63, 77], [80, 81],
  [87, 88], [90, 94], [96, 100], [102, 103], 107, [109, 111], 119, [123, 126], [137, 138],
  [140, 142], [145, 146], 151, 155, 163, 167, 178, 182, 185, 187, 189, [191, 195], 200, 206,
  215, 219, [232, 233], [240, 242], [254, 255], [257, 261], [303, 307], [313, 315],
  [317, 318], [322, 326], [329, 330], 335, [345, 351], 354, 360, 362, 364, [366, 377],
  [380, 382], [386, 387], [389, 391], [393, 395], [397, 398], [400, 401], [411, 413], 415,
  419, 422, 427, [430, 435], [437, 442], 445, [450, 452], [454, 455], [457, 461], [474, 476],
  478, [486, 487], 490, 492, 495, [499, 500], [503, 505], [507, 509], 517, 520, 525,
  [527, 529], [538, 540], 543, 548, 553, 556, [559, 560], 562, 565, [567, 568], 583, 592, 600,
);
export const B1 = ids(
  ...A, 55, 78, 82, 89, 108, 139, 157, 162, 165, 166, 266, 285, 332, 333, 334, 344, 355, 361,
  383, 384, 385, 388, 392, 396, 402, [405, 410], 416, 418, 420, 421, [423, 426], 436, 443, 446,
  456, 477, [479, 483], 485,
);
export const LIET = ids(
  [19, 28], 30, 32, [34, 35], [47, 48], [52, 53], 55, 58, [63, 68], [70, 74], [85, 93],
  [97, 98], 102, 117, 163, 165, 167, [197, 198], 206, 215, 226, 234, [245, 246], [252, 255], 260,
);
export const LB1 = ids(
  [19, 22], 24, [26, 28], 30, [47, 48], [52, 53], [63, 65], 68, [70, 74], 87, [89, 92], 215,
  [254, 255],
);
export const LA = ids([19, 22], 24, [26, 28], 30, [47, 48], [52, 53], [63, 65], 68, [70, 72]);
export const IMG = ids([36, 37], [227, 231], [286, 290], [295, 600]);

/** One fresh record per id, fields in the data file's order; `correct` cycles 1..3. */
export function fixtureRecord(id) {
  const q = {
    id,
    text: `Câu hỏi số ${id}?`,
    answers: ['Đáp án 1', 'Đáp án 2', 'Đáp án 3'],
    correct: (id % 3) + 1,
  };
  if (IMG.has(id)) q.img = `img/q${String(id).padStart(3, '0')}.webp`;
  if (LIET.has(id)) q.liet = 1;
  if (A.has(id)) q.a = 1;
  if (B1.has(id)) q.b1 = 1;
  if (LA.has(id)) q.la = 1;
  if (LB1.has(id)) q.lb1 = 1;
  return q;
}

/** A new array of the 600 fixture records in id order. */
export function fixtureBank() {
  return Array.from({ length: 600 }, (_, i) => fixtureRecord(i + 1));
}
