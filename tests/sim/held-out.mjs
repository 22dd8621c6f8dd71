// Kinds of simulated learners kept apart from the ones the model is developed on: they are run
// to check that the chance holds for learners the model was not shaped by (`make calibration
// HELD_OUT=1`). Same shape as kinds.mjs; besides its handle, `L.weekday(d)` gives day d's weekday
// (0 Sunday … 6 Saturday) and `L.mood(attention, quick)` sets how the learner answers from then
// on (null: their own way).

const int = (r, a, b) => a + Math.floor(r() * (b - a + 1));
const uni = (r, a, b) => a + r() * (b - a);
const logn = (median, sd, normal) => median * Math.exp(sd * normal());

const examNo = (r) => (r() < 0.7 ? 'r' : String(int(r, 1, 20)));

function usual(r, normal) {
  return {
    prior: -0.8 + 0.6 * normal(),
    learn: 1.3 + 0.6 * normal(),
    halfLife: logn(3, 0.5, normal),
    growth: uni(r, 2, 5),
    attention: uni(r, 0.93, 0.99),
  };
}

export const HELD_OUT = {
  'bank-once': {
    learners: 300,
    label: 'học hết bộ đề một lượt rồi thi',
    traits: usual,
    run(L) {
      const { r } = L;
      // Every question of the class's bank once, over 3–7 days, in the order of the bank.
      const all = L.set('bank');
      const days = int(r, 3, 7);
      const per = Math.ceil(all.length / days);
      for (let d = 0; d < days; d++) {
        L.day(d);
        L.study(all.slice(d * per, (d + 1) * per), per);
      }
      // Mock exams over the next days, and again after a week away.
      const sit = days + int(r, 0, 2);
      for (let d = sit; d < sit + int(r, 1, 3); d++) {
        L.day(d);
        for (let i = int(r, 1, 3); i > 0; i--) L.exam(examNo(r));
      }
      const later = sit + int(r, 7, 10);
      L.day(later);
      if (r() < 0.5) L.study(L.set('wrong'), int(r, 30, 120));
      for (let i = int(r, 1, 3); i > 0; i--) L.exam(examNo(r));
    },
  },

  weekends: {
    learners: 300,
    label: 'chỉ học cuối tuần',
    traits: usual,
    run(L) {
      const { r } = L;
      const days = int(r, 28, 70);
      if (r() < 0.5) L.examDate(days);
      for (let d = 0; d <= days; d++) {
        const w = L.weekday(d);
        if (w !== 0 && w !== 6 && d !== days) continue;
        if (r() < 0.15 && d !== days) continue;
        L.day(d);
        const set = r() < 0.7 ? L.set('today') : L.set('new');
        const missed = L.study(set, int(r, 60, 200));
        if (r() < 0.5) L.study(missed, 100);
        if (d === days || r() < 0.5) for (let i = int(r, 1, 2); i > 0; i--) L.exam(examNo(r));
      }
    },
  },

  'exams-only': {
    learners: 300,
    label: 'chỉ thi thử, xem lại câu sai của đề',
    traits: usual,
    run(L) {
      const { r } = L;
      const days = int(r, 7, 30);
      for (let d = 0; d < days; d++) {
        if (r() >= 0.6 && d < days - 1) continue;
        L.day(d);
        for (let i = int(r, 1, 4); i > 0; i--) {
          L.exam(examNo(r));
          if (r() < 0.8) L.study(L.set(L.lastExamSet()), 100);
        }
      }
    },
  },

  'long-memory': {
    learners: 300,
    label: 'nhớ lâu, học nhanh',
    traits: (r, normal) => ({
      prior: -0.5 + 0.5 * normal(),
      learn: 2.2 + 0.5 * normal(),
      halfLife: logn(14, 0.4, normal),
      growth: uni(r, 3, 6),
      attention: uni(r, 0.96, 0.995),
    }),
    run(L) {
      const { r } = L;
      const days = int(r, 10, 40);
      for (let d = 0; d < days; d++) {
        if (r() >= 0.5 && d < days - 1) continue;
        L.day(d);
        const fresh = L.set('new');
        L.study(r() < 0.5 && fresh.length ? fresh : L.set('today'), int(r, 40, 120));
        if (d === days - 1 || r() < 0.3) L.exam(examNo(r));
      }
    },
  },

  careless: {
    learners: 300,
    label: 'có buổi làm vội, cẩu thả',
    traits: usual,
    run(L) {
      const { r } = L;
      const days = int(r, 14, 50);
      const hurry = uni(r, 0.2, 0.5);
      for (let d = 0; d < days; d++) {
        if (r() >= 0.75 && d < days - 1) continue;
        L.day(d);
        // Some evenings in a hurry: quick clicks, many of them without reading.
        if (r() < hurry) L.mood(uni(r, 0.4, 0.75), true);
        else L.mood(null, false);
        const missed = L.study(L.set('today'), int(r, 40, 150));
        if (r() < 0.3) L.study(missed, 80);
        if (d === days - 1 || r() < 0.3) L.exam(examNo(r));
      }
    },
  },
};
