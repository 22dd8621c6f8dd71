// The benchmark table as Markdown: one row per figure with its reference and ratio.

const cell = (s) => String(s ?? '—').replace(/\|/g, '\\|').replace(/\n/g, ' ');

/**
 * rows: [{ figure, value, reference, ratio, how }] (texts). Returns the Markdown table.
 */
export function table(rows) {
  const head = ['figure', 'value', 'reference', 'ratio', 'how measured'];
  const lines = [
    `| ${head.join(' | ')} |`,
    `|${head.map((h, i) => (i === 0 || i === 4 ? '---' : '---:')).join('|')}|`,
  ];
  for (const r of rows) {
    lines.push(`| ${[r.figure, r.value, r.reference, r.ratio, r.how].map(cell).join(' | ')} |`);
  }
  return lines.join('\n');
}
