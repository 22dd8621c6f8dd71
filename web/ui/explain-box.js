// The explanation box of a question: "Giải thích" with its text, then its tips as "Mẹo:" lines
// with their exceptions.
import { exceptionLines, explanationOf, tipsOf } from '../core/explain.js';
import { esc } from './dom.js';

/** The HTML of the box for question `id`, or '' when it has neither explanation nor tip. */
export function explainBox(id) {
  const why = explanationOf(id);
  const tips = tipsOf(id);
  if (!why && !tips.length) return '';
  let h = '<div class="explain"><div class="explain-t">Giải thích</div>';
  if (why) h += '<p>' + esc(why) + '</p>';
  for (const t of tips) {
    h += '<p class="tip"><b>Mẹo:</b> <b>' + esc(t.title) + '</b> – ' + esc(t.text);
    for (const line of exceptionLines(t)) h += ' <span class="tip-ex">' + esc(line) + '</span>';
    h += '</p>';
  }
  return h + '</div>';
}
