// The notice that progress is not being saved: shown above the page from the first failed write
// until a later write of every entry goes through, with why (where the browser says) and what
// to do, down to the export that keeps a file now. The page goes on with what it holds in memory.
import { onWriteState, writeState } from '../core/storage.js';
import { href } from './routes.js';

/** Why, per reason of `failureOf`, and what to do. */
const WHY = {
  full: [
    'Bộ nhớ của trình duyệt dành cho trang này đã đầy.',
    'Hãy giải phóng dung lượng (xóa bớt dữ liệu duyệt web hoặc tệp trên máy); lần ghi sau sẽ ghi lại toàn bộ tiến độ.',
  ],
  private: [
    'Trình duyệt không dành chỗ lưu nào cho trang này, thường là vì trang đang mở trong cửa sổ ẩn danh (riêng tư).',
    'Hãy mở ứng dụng trong một cửa sổ thường.',
  ],
  blocked: [
    'Trình duyệt đang chặn bộ nhớ của trang này (cài đặt chặn dữ liệu trang web, hoặc cửa sổ ẩn danh).',
    'Hãy cho phép trang lưu dữ liệu trong cài đặt của trình duyệt, hoặc mở ứng dụng trong một cửa sổ khác.',
  ],
  other: ['Trình duyệt từ chối ghi dữ liệu của trang này.', 'Hãy thử mở ứng dụng trong một cửa sổ khác.'],
};

/** Whether saves fail now: the pages then leave out their sentences that progress is saved. */
export function savesFail() {
  return writeState() !== null;
}

/** The notice's text for reason `why`: [heading, why, what to do, the page linked at its end]. */
export function alertText(why) {
  const [because, todo] = WHY[why] || WHY.other;
  return [
    'Tiến độ đang không được lưu.',
    because,
    todo + ' Những gì bạn làm vẫn còn trên trang này cho đến khi đóng hoặc tải lại trang; để giữ tiến độ vào một tệp ngay, bấm "Xuất tiến độ" ở trang',
    'Thống kê',
  ];
}

function show(state) {
  let box = document.getElementById('saveAlert');
  if (!state) {
    if (box) box.remove();
    return;
  }
  if (box) return;
  const [head, because, todo, page] = alertText(state.why);
  box = document.createElement('div');
  box.id = 'saveAlert';
  box.className = 'save-alert';
  box.setAttribute('role', 'alert');
  const p = document.createElement('p');
  const b = document.createElement('b');
  b.textContent = head;
  const a = document.createElement('a');
  a.href = href.stats();
  a.textContent = page;
  p.append(b, ' ' + because + ' ' + todo + ' ', a, '.');
  box.append(p);
  const app = document.getElementById('app');
  app.parentNode.insertBefore(box, app);
}

/** Shows the notice whenever writes fail, from now on and for a failure already met. */
export function watchSaves() {
  onWriteState(show);
  show(writeState());
}
