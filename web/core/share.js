// The short text of a finished exam's result, for sharing: "Vexaro – hạng B – đề 3: 28/30 ĐẠT".

/** `e`: { cls, n, result: { score, total, pass } } of a finished session. */
export function shareText(e) {
  const r = e.result;
  const exam = String(e.n) === 'r' ? 'đề ngẫu nhiên' : 'đề ' + e.n;
  return (
    'Vexaro – hạng ' + e.cls + ' – ' + exam + ': ' + r.score + '/' + r.total + ' ' + (r.pass ? 'ĐẠT' : 'KHÔNG ĐẠT')
  );
}
