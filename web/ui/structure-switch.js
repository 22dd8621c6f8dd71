// The structure switch of the home page and the exam list: "now" or "y27", stored on a click.
import { S, setStructure } from '../core/store.js';

/** The switch's markup, with the stored structure marked. */
export function structureSwitch() {
  const seg = (m, label) =>
    '<button data-m="' + m + '"' + (S.mode === m ? ' class="on"' : '') + '>' + label + '</button>';
  return (
    '<div class="seg" id="mode">' +
    seg('now', 'Thi trước 01/3/2027') +
    seg('y27', 'Thi từ 01/3/2027') +
    '</div>'
  );
}

/** Wires the switch under `root`: a click stores the structure and calls `redraw()`. */
export function wireStructureSwitch(root, redraw) {
  for (const b of root.querySelectorAll('#mode button')) {
    b.onclick = () => {
      setStructure(b.dataset.m);
      redraw();
    };
  }
}
