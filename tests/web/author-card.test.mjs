import { test } from 'node:test';
import assert from 'node:assert/strict';
import { authorCard } from '../../web/ui/pages/about.js';

test('guide author card: the phone link only with a number, its href used as given', () => {
  const cases = [
    // author, display, tel, link in the card (or null), text of the paragraph
    ['ThS. Nguyễn Văn A', '0912.345.678', 'tel:0912345678', 'tel:0912345678',
      'ThS. Nguyễn Văn AĐiện thoại liên hệ: 0912.345.678'],
    ['Nhóm phát triển Vexaro', '', '', null, 'Nhóm phát triển Vexaro'],
    ['A & <B>', '', '', null, 'A &amp; &lt;B&gt;'],
  ];
  for (const [author, display, tel, link, text] of cases) {
    const h = authorCard(author, display, tel);
    const hrefs = [...h.matchAll(/href="([^"]*)"/g)].map((m) => m[1]);
    assert.deepEqual(hrefs, link ? [link] : [], author);
    const para = /<p>(.*)<\/p>/.exec(h)[1].replace(/<[^>]*>/g, '');
    assert.equal(para, text, author);
    assert.equal(h.includes('Điện thoại'), Boolean(link), author);
  }
});
