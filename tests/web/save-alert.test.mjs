import { test } from 'node:test';
import assert from 'node:assert/strict';
import { alertText } from '../../web/ui/save-alert.js';

test('a full storage on a device with other learners also says that deleting one frees room, and how', () => {
  // [reason, other learners, whether the learners' sentence is there]
  const CASES = [
    ['full', 0, false],
    ['full', 3, true],
    ['private', 3, false],
    ['blocked', 3, false],
    ['other', 3, false],
  ];
  for (const [why, others, said] of CASES) {
    const todo = alertText(why, others)[2];
    assert.equal(todo.includes('học viên khác'), said, `${why}, ${others}`);
    if (said) {
      assert.ok(todo.includes(`${others} học viên khác`), todo);
      assert.ok(todo.includes('"Xóa học viên này"'), todo);
    }
    // The sentence on what stays and the export always close the advice.
    assert.ok(todo.endsWith('bấm "Xuất tiến độ" ở trang'), todo);
  }
});
