// The key of a fixed exam's entry in the stored results map (`S.exams`): "class|structure|number".

/** The results key of exam `n` of class key `cls` in structure `mode`. */
export function resultKey(cls, mode, n) {
  return cls + '|' + mode + '|' + n;
}
