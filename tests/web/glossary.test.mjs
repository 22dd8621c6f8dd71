// The interface's terms: every text the learner reads (the web modules' strings, the page's
// markup, the explanations and tips) uses the glossary's term, never a word it lists to avoid.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  contentTexts,
  findAvoided,
  interfaceTexts,
  readGlossary,
  stringsOf,
  visibleText,
} from '../../tools/glossary.mjs';

test('no shipped text uses a word the glossary avoids', () => {
  const g = readGlossary();
  const ui = interfaceTexts();
  assert.ok(ui.length > 300, `${ui.length} interface strings read`);
  assert.deepEqual(findAvoided(g, ui), []);
  const content = contentTexts();
  assert.ok(content.length > 600, `${content.length} explanations and tips read`);
  assert.deepEqual(findAvoided(g, content, { content: true }), []);
});

test('the strings of a module: quoted, template pieces, not comments or regular expressions', () => {
  const cases = [
    ["a = 'Chọn tệp'; // 'trong chú thích'", ['Chọn tệp']],
    ['/* "chú thích"\n */ b = "Nhập mã"', ['Nhập mã']],
    ["x = s.replace(/'/g, ''); y = 'Sau'", ['', 'Sau']],
    ['return /"[a-z]"/.test(s) ? "Có" : "Không"', ['Có', 'Không']],
    ['n = a / b / c; t = "Chia"', ['Chia']],
    ['t = `Còn ${n > 1 ? `${n} câu` : "một câu"} nữa`', ['Còn ', '', ' câu', 'một câu', ' nữa']],
    ["s = 'Tệp \\'cũ\\''", ["Tệp 'cũ'"]],
  ];
  for (const [src, want] of cases) assert.deepEqual(stringsOf(src).map((s) => s.text), want, src);
  assert.deepEqual(stringsOf("a\n\n'x'\n`y\nz`\n'w'").map((s) => s.line), [3, 4, 6]);
});

test('an avoided word counts as a whole word in the visible text, outside the kept phrases', () => {
  const g = {
    terms: [
      { thing: 'a file', use: 'tệp', avoid: ['file'], scope: 'ui', keep: ['mở file'] },
      { thing: 'licence', use: 'giấy phép lái xe', avoid: ['bằng lái', 'bằng D'], scope: 'all' },
    ],
  };
  const cases = [
    ['Chọn <input type="file"> tệp', []],
    ['Lưu ra FILE tiến độ', ['file']],
    ['profile, filed', []],
    ['Máy tính: mở file index.html', []],
    ['mở file rồi lưu file', ['file']],
    ['Có BẰNG LÁI chưa?', ['bằng lái']],
    ['bằng đèn, bằng D2', []],
    ['người có bằng D.', ['bằng D']],
  ];
  for (const [text, want] of cases) {
    const items = [{ where: 'x', text: visibleText(text) }];
    assert.deepEqual(findAvoided(g, items).map((f) => f.word), want, text);
  }
  // The content is held to the terms of scope "all" only.
  const content = [{ where: 'ch1.json câu 1', text: 'Lưu file; có bằng lái' }];
  assert.deepEqual(findAvoided(g, content, { content: true }).map((f) => f.word), ['bằng lái']);
});

test('markup pieces cut at a template part show only their text', () => {
  assert.equal(visibleText('" class="x">Chọn tệp<span').trim(), 'Chọn tệp');
  assert.equal(visibleText('a<!-- chú thích -->b'), 'a b');
});
