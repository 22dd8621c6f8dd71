// The kinds of simulated learners: the hidden traits of their memory (see hidden-memory.mjs), how
// they use the app day by day, and how many of them a run takes (more of the kinds whose exams
// are quick to simulate or fall seldom outside the lowest tenth). `run(L)` drives one learner
// through the handle of simulate.mjs: L.r (random), L.day(d) (an evening of day d),
// L.study(list, max), L.set(name), L.lastExamSet(), L.exam(n), L.examDate(d).

const int = (r, a, b) => a + Math.floor(r() * (b - a + 1));
const uni = (r, a, b) => a + r() * (b - a);
const logn = (median, sd, normal) => median * Math.exp(sd * normal());

/** A mock exam's number: mostly a random exam, sometimes one of the fixed ones. */
const examNo = (r) => (r() < 0.8 ? 'r' : String(int(r, 1, 20)));

/** Ordinary learners: common sense of about a quarter of the questions, a fair memory. */
function ordinary(r, normal) {
  return {
    prior: -0.9 + 0.5 * normal(),
    learn: 1.5 + 0.5 * normal(),
    halfLife: logn(4, 0.4, normal),
    growth: uni(r, 2.5, 5),
    attention: uni(r, 0.95, 0.99),
  };
}

/**
 * The chance of a mock exam on day `d` of `days` for a learner who takes one on a share `p` of
 * the days once well under way: few in the first weeks, more as the exam comes near.
 */
const examToday = (p, d, days) => (days - d <= 7 ? Math.max(0.5, p) : p * Math.min(1, (2 * d) / days));

/**
 * Study by the plan: on most days today's set (cut at what the learner has patience for), the
 * questions missed in it once more on some days, now and then a mock exam; a last mock on the
 * final day.
 */
function planDays(L, days, { pStudy, pExam, cap, redo }) {
  const { r } = L;
  for (let d = 0; d < days; d++) {
    if (r() >= pStudy && d < days - 1) continue;
    L.day(d);
    const missed = L.study(L.set('today'), cap);
    if (r() < redo) L.study(missed, cap);
    if (d === days - 1 || r() < examToday(pExam, d, days)) L.exam(examNo(r));
  }
}

export const KINDS = {
  steady: {
    learners: 300,
    label: 'đều đặn theo kế hoạch',
    traits: ordinary,
    run(L) {
      const { r } = L;
      const days = int(r, 21, 56);
      if (r() < 0.6) L.examDate(days);
      planDays(L, days, { pStudy: uni(r, 0.7, 0.95), pExam: uni(r, 0.1, 0.35), cap: int(r, 40, 140), redo: 0.4 });
    },
  },

  crammer: {
    learners: 600,
    label: 'học dồn một hai chương',
    traits: ordinary,
    run(L) {
      const { r } = L;
      const PICKS = [
        [['ch1'], 0.3],
        [['ch1', 'ch6'], 0.15],
        [['ch6'], 0.1],
        [['ch5'], 0.1],
        [['ch1', 'ch5'], 0.1],
        [['liet'], 0.15],
        [['ch1', 'liet'], 0.1],
      ];
      let u = r();
      const sets = (PICKS.find(([, w]) => (u -= w) < 0) || PICKS[0])[0];
      const list = [...new Map(sets.flatMap((s) => L.set(s)).map((q) => [q.id, q])).values()];
      const days = int(r, 5, 21);
      const cap = int(r, 40, 120);
      const pExam = uni(r, 0.2, 0.5);
      let at = 0;
      for (let d = 0; d < days; d++) {
        if (r() >= 0.8 && d < days - 1) continue;
        L.day(d);
        // Through the chosen chapters in order, on from where the last session stopped.
        const part = [];
        for (let i = 0; i < Math.min(cap, list.length); i++) part.push(list[(at + i) % list.length]);
        at = (at + part.length) % list.length;
        const missed = L.study(part, cap);
        if (r() < 0.5) L.study(missed, cap);
        if (d === days - 1 || r() < examToday(pExam, d, days)) L.exam(examNo(r));
      }
    },
  },

  guesser: {
    learners: 300,
    label: 'đoán nhiều',
    traits: (r, normal) => ({
      prior: -1.1 + 0.5 * normal(),
      learn: 1.2 + 0.6 * normal(),
      halfLife: logn(3, 0.4, normal),
      growth: uni(r, 2, 5),
      attention: uni(r, 0.6, 0.97),
    }),
    quick: true,
    run(L) {
      const { r } = L;
      const days = int(r, 14, 42);
      for (let d = 0; d < days; d++) {
        if (r() >= 0.6 && d < days - 1) continue;
        L.day(d);
        // Clicks through today's set, or the new questions, or the ones still wrong.
        const fresh = L.set('new');
        const list = r() < 0.5 ? L.set('today') : fresh.length ? fresh : L.set('wrong');
        L.study(list, int(r, 30, 150));
        const exams = d === days - 1 ? 1 : r() < examToday(0.6, d, days) ? int(r, 1, 2) : 0;
        for (let i = 0; i < exams; i++) L.exam(examNo(r));
      }
    },
  },

  'long-break': {
    learners: 400,
    label: 'nghỉ dài trước khi thi',
    traits: ordinary,
    run(L) {
      const { r } = L;
      const first = int(r, 14, 35);
      const back = first + int(r, 21, 56);
      const after = int(r, 0, 4);
      if (r() < 0.5) L.examDate(back + after);
      planDays(L, first, { pStudy: uni(r, 0.7, 0.95), pExam: uni(r, 0.1, 0.3), cap: int(r, 40, 140), redo: 0.4 });
      // Back after weeks without a look: a mock exam at once, or after today's set.
      for (let d = back; d <= back + after; d++) {
        L.day(d);
        if (d === back && r() < 0.7) L.exam(examNo(r));
        if (r() < 0.7) L.study(L.set('today'), int(r, 40, 140));
        if (r() < 0.6) L.exam(examNo(r));
      }
    },
  },

  forgetful: {
    learners: 300,
    label: 'hay quên, học chậm',
    traits: (r, normal) => ({
      prior: -1.3 + 0.5 * normal(),
      learn: 0.2 + 0.5 * normal(),
      halfLife: logn(1.5, 0.4, normal),
      growth: uni(r, 2, 3.5),
      attention: uni(r, 0.9, 0.97),
    }),
    run(L) {
      const { r } = L;
      const days = int(r, 35, 84);
      if (r() < 0.6) L.examDate(days);
      planDays(L, days, { pStudy: uni(r, 0.6, 0.9), pExam: uni(r, 0.1, 0.3), cap: int(r, 30, 100), redo: 0.3 });
    },
  },

  'mock-exams': {
    learners: 300,
    label: 'chỉ thi thử rồi xem câu sai',
    traits: ordinary,
    run(L) {
      const { r } = L;
      const days = int(r, 14, 45);
      for (let d = 0; d < days; d++) {
        if (r() >= 0.7 && d < days - 1) continue;
        L.day(d);
        // The questions still wrong, then mock exams, each followed by its wrong ones.
        if (r() < 0.5) L.study(L.set('wrong'), int(r, 30, 100));
        const exams = int(r, 1, 2);
        for (let i = 0; i < exams; i++) {
          L.exam('r');
          L.study(L.set(L.lastExamSet()), 100);
        }
      }
    },
  },
};
