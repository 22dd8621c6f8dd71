// The notice that progress is not being saved: shown above the page from the first failed write
// until a later write of every entry goes through, with why (where the browser says) and what
// to do, down to the export that keeps a file now. The page goes on with what it holds in memory.
import { profileList } from '../core/profile-store.js';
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

/** What a full storage also allows when the device keeps other learners: each one's stores take room. */
const OTHERS_FULL = (n) =>
  ` Thiết bị này còn giữ tiến độ của ${n} học viên khác: xóa những học viên không còn học cũng giải phóng chỗ ` +
  '(mở học viên đó bằng nút tên học viên ở thanh trên cùng, rồi bấm "Xóa học viên này").';

/**
 * The notice's text for reason `why`, on a device that keeps `others` learners besides the open
 * one: [heading, why, what to do, the page linked at its end].
 */
export function alertText(why, others = 0) {
  const [because, todo] = WHY[why] || WHY.other;
  const more = why === 'full' && others > 0 ? OTHERS_FULL(others) : '';
  return [
    'Tiến độ đang không được lưu.',
    because,
    todo + more + ' Những gì bạn làm vẫn còn trên trang này cho đến khi đóng hoặc tải lại trang; để giữ tiến độ vào một tệp ngay, bấm "Xuất tiến độ" ở trang',
    'Thống kê',
  ];
}

/** The learners of this device besides the open one (none when their list cannot be read). */
function othersNow() {
  try {
    return profileList().filter((p) => !p.current).length;
  } catch {
    return 0;
  }
}

function show(state) {
  let box = document.getElementById('saveAlert');
  if (!state) {
    if (box) box.remove();
    return;
  }
  if (box) return;
  const [head, because, todo, page] = alertText(state.why, othersNow());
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
