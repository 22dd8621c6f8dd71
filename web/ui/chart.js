// Pieces of the inline SVG charts the pages draw.

/** `v` rounded to one decimal, as the charts' coordinates are written. */
export const r1 = (v) => Math.round(v * 10) / 10;

/** The grid lines at 0, 50 and 100 % across `box` ({left, right, top, bottom}), with their labels. */
export function percentGrid(box) {
  let g = '';
  for (const share of [0, 0.5, 1]) {
    const y = r1(box.top + (1 - share) * (box.bottom - box.top));
    g +=
      '<line class="grid" x1="' + box.left + '" x2="' + box.right + '" y1="' + y + '" y2="' + y + '"/>' +
      '<text class="axis" x="' + (box.left - 6) + '" y="' + (y + 4) + '" text-anchor="end">' + share * 100 + '%</text>';
  }
  return g;
}
