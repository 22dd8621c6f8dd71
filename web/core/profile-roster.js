// The learners of this device as the class page takes them in: each one's stores written out as a
// progress file would be, under the learner's name, through the same checks as a file.
import { cleanPlan } from './plan.js';
import { defaults, safeParse } from './store.js';
import { exportObject, exportText } from './transfer.js';

/**
 * The class page's items for `texts` ([{ name, store, plan }], the stores' JSON texts or null) at
 * time `t`: [{ kind: 'file', label, text }], each file named after its learner.
 */
export function profileItems(texts, t) {
  return texts.map(({ name, store, plan }) => {
    const s = { ...defaults(), ...(store === null ? {} : safeParse(store)) };
    s.name = name;
    const p = plan === null ? null : cleanPlan(safeParse(plan));
    return { kind: 'file', label: name, text: exportText(exportObject(s, p, t)) };
  });
}
