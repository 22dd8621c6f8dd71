// What the printable lists hold: the study sets that print, and a finished exam's wrong questions.

/** Study sets with a printable list. */
export const PRINT_SETS = ['liet', 'wrong', 'saved', 'class'];

/** Whether study set `set` has a printable list. */
export const printable = (set) => PRINT_SETS.includes(set);

/**
 * The questions of finished session `e` not answered correctly, in exam order, as
 * [{ id, pos (1-based), chosen (answer number or 0) }]; `correct(id)` gives the key.
 */
export function wrongOf(e, correct) {
  const out = [];
  e.ids.forEach((id, k) => {
    const v = Object.prototype.hasOwnProperty.call(e.sel, id) ? e.sel[id] : undefined;
    const chosen = v == null ? 0 : v;
    if (chosen !== correct(id)) out.push({ id, pos: k + 1, chosen });
  });
  return out;
}
