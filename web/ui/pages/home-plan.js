// The home page's learning-plan card: what is learnt, today's study tile and the exam date.
import { isLiet } from '../../core/bank.js';
import { P, planToday, setExamDay } from '../../core/plan.js';
import {
  LEARNT_AHEAD,
  TARGET,
  dayText,
  daysLeft,
  examDayOk,
  examDayRange,
  isDay,
  todayPlan,
} from '../../core/plan-rules.js';
import { S } from '../../core/store.js';
import { pct } from '../../core/figures.js';
import { esc } from '../dom.js';
import { href } from '../routes.js';

/**
 * Set when an exam date in the past was just cleared: the card says so for this visit of home,
 * through its redraws (the explanations arriving, a class change), until the page is left.
 */
let clearedNote = false;

/** Clears a stored exam date that lies before `today`; true when it did. */
function dropPastExam(today) {
  const left = daysLeft(P.exam, today);
  if (left === null || left >= 0) return false;
  setExamDay('');
  return true;
}

function examLine(today) {
  const left = daysLeft(P.exam, today);
  if (left === null) return '';
  return (
    '<p class="plan-left"><b>' + (left === 0 ? 'Hôm nay là ngày thi' : 'Còn ' + left + ' ngày đến ngày thi') + '</b></p>'
  );
}

/**
 * What the plan does, as the plan does it: due below the target recall today, learnt at or above
 * it on the exam day, or on `ahead` (a date text) when no exam date is set.
 */
export function ruleText(ahead) {
  const pc = Math.round(TARGET * 100) + '%';
  return (
    'Một câu đến hạn ôn khi khả năng còn nhớ nó hôm nay dưới ' +
    pc +
    '; câu đã thuộc là câu mà khả năng còn nhớ ' +
    (ahead ? 'vào ngày ' + dayText(ahead) + ' (' + LEARNT_AHEAD + ' ngày nữa, khi chưa đặt ngày thi)' : 'vào ngày thi') +
    ' vẫn từ ' +
    pc +
    ' trở lên.'
  );
}

/** The card's HTML for class row `c` and its bank (records in id order). */
export function planCard(c, bank) {
  const today = planToday();
  if (dropPastExam(today)) {
    clearedNote = true;
    window.addEventListener('hashchange', () => (clearedNote = false), { once: true });
  }
  const t = todayPlan(bank, P.q, { today, exam: P.exam, liet: (q) => isLiet(q, c), ans: S.ans });
  const note = clearedNote
    ? '<p class="muted small plan-note" role="status">Ngày thi đã qua nên đã được xóa.</p>'
    : '';
  return (
    '<section class="card plan"><div class="plan-body"><h2>Kế hoạch ôn tập</h2>' +
    '<div class="plan-learnt">Đã thuộc <b>' +
    t.learnt +
    '/' +
    t.total +
    '</b> câu</div><div class="bar"><i style="width:' +
    pct(t.learnt, t.total) +
    '%"></i></div><div class="muted small plan-liet">Điểm liệt đã thuộc ' +
    t.lietLearnt +
    '/' +
    t.lietTotal +
    '</div><div class="row plan-exam"><label for="examDay">Ngày thi:</label>' +
    '<input class="date" type="date" id="examDay" min="' +
    esc(today) +
    '" max="' +
    esc(examDayRange(today).max) +
    '" value="' +
    esc(P.exam) +
    '" aria-describedby="examDayWhy"></div>' +
    '<p class="plan-why" id="examDayWhy" role="alert"></p>' +
    examLine(today) +
    note +
    '<p class="muted small plan-rule">' +
    // On the exam day nothing is spread any more: every new question left is today's.
    (daysLeft(P.exam, today) === 0
      ? 'Ngày thi là hôm nay: cả ' + t.quota + ' câu mới còn lại đều vào phần hôm nay'
      : 'Mỗi ngày ' + t.quota + ' câu mới' + (P.exam ? ', chia đều đến ngày thi' : '')) +
    '. ' +
    esc(ruleText(t.learntOn === P.exam ? '' : t.learntOn)) +
    '</p></div>' +
    '<a class="card tile plan-today" href="' + href.study({ set: 'today' }) + '"><span class="ic">\u{1F4C5}</span>' +
    '<b class="tt">Ôn tập hôm nay</b><span class="muted small">' +
    t.due.length +
    ' câu đến hạn · ' +
    t.fresh.length +
    ' câu mới</span></a></section>'
  );
}

/**
 * Wires the exam-date field of the card inside `root`; `redraw()` draws home again. A date from
 * today to two years ahead is taken at once. Any other is refused with the reason, under the
 * field: at once when its year is typed whole, else when the field is left, which then shows the
 * stored date again (a half-typed year such as 0202 is on its way to a real one).
 */
export function wirePlanCard(root, redraw) {
  const input = root.querySelector('#examDay');
  const why = root.querySelector('#examDayWhy');
  if (!input) return;
  const refuse = (today) => {
    why.textContent = 'Ngày thi phải từ hôm nay đến ' + dayText(examDayRange(today).max) + '.';
  };
  const apply = (leaving) => {
    if (!input.isConnected) return;
    const today = planToday();
    const v = input.value;
    if (input.validity.badInput || (v !== '' && !isDay(v))) {
      if (leaving) {
        refuse(today);
        input.value = P.exam;
      }
      return;
    }
    if (v === P.exam) return;
    if (v === '') {
      setExamDay('');
      redraw();
      return;
    }
    if (examDayOk(v, today)) {
      setExamDay(v);
      redraw();
      return;
    }
    if (leaving || Number(v.slice(0, 4)) >= 1000) refuse(today);
    if (leaving) input.value = P.exam;
  };
  input.onchange = () => apply(false);
  input.onblur = () => apply(true);
}
