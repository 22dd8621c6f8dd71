// Hand-made estimate tables for the pass-chance tests: id → probability, over the 600 ids.
import { LIET } from './fixture-bank.mjs';

const ids = Array.from({ length: 600 }, (_, i) => i + 1);
const table = (f) => new Map(ids.map((id) => [id, f(id)]));

export const TABLES = {
  certain: table(() => 1),
  zero: table(() => 0),
  // 0.80 … 0.99 spread over the ids.
  varied: table((id) => 0.8 + (((id * 7919) % 100) / 100) * 0.19),
  // Strong on the ordinary questions, weak on the critical ones.
  weakCritical: table((id) => (LIET.has(id) ? 0.6 : 0.97)),
  // One chapter far weaker than the rest.
  weakSigns: table((id) => (id >= 301 && id <= 485 ? 0.7 : 0.98)),
};
