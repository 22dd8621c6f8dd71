import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pagesSuite } from './pages-open.mjs';

const T = pagesSuite();
/** A time of stored answers and results: after the bank's day, before the tests' clocks. */
const T1 = Date.UTC(2025, 6, 1, 12);

const home = (page) =>
  page.evaluate(() => {
    const hero = document.querySelector('.hero');
    const lines = [...hero.querySelectorAll('.hero-body > div:not(.row)')].map((d) => d.textContent);
    const tiles = [...document.querySelectorAll('.tiles > a.tile')].map((a) => ({
      href: a.getAttribute('href'),
      title: a.querySelector('b').textContent,
      sub: a.querySelector('.muted').textContent,
      bar: a.querySelector('.bar > i')?.getAttribute('style').replace('width:', '') ?? null,
      ok: a.querySelectorAll('.muted')[1]?.textContent ?? null,
    }));
    const chapters = [...document.querySelectorAll('.chapters a.tile')].map((a) => ({
      href: a.getAttribute('href'),
      lines: [...a.children].filter((c) => c.tagName !== 'DIV').map((c) => c.textContent),
      bar: a.querySelector('.bar > i').getAttribute('style').replace('width:', ''),
    }));
    return {
      big: hero.querySelector('.big').textContent,
      lines,
      modeOn: document.querySelector('#mode .on')?.textContent,
      y27: [...hero.querySelectorAll('p')].map((p) => p.textContent),
      tiles,
      chapters,
      notice: document.querySelector('.notice > span')?.textContent ?? null,
    };
  });

const Y27 =
  'Theo Thông tư 108/2026/TT-BCA, từ 01/3/2027 đề thi dài hơn. Bộ câu hỏi theo dạng mới chưa công bố nên chế độ này dùng bộ 600 câu hiện hành với đúng số câu, thời gian, điểm đạt mới; tỷ lệ các phần là dự kiến.';

test('hero, bank line and chapter cards per class', async () => {
  const o = await T.open('#/home', { cls: 'B' });
  const { page } = o;
  let h = await home(page);
  assert.equal(h.notice, null);
  assert.equal(h.big, 'B');
  assert.deepEqual(h.lines, [
    'Ô tô chở người đến 8 chỗ (không kể lái xe), ô tô tải đến 3.500 kg',
    'Đề thi: 30 câu · 20 phút · đạt 27/30 · có 1 câu điểm liệt',
    'Ngân hàng: 600 câu (60 câu điểm liệt)',
  ]);
  assert.equal(h.modeOn, 'Thi trước 01/3/2027');
  assert.deepEqual(h.y27, []);
  assert.deepEqual(
    h.chapters.map((c) => c.lines[0]),
    ['Chương I · câu 1–180', 'Chương II · câu 181–205', 'Chương III · câu 206–263',
      'Chương IV · câu 264–300', 'Chương V · câu 301–485', 'Chương VI · câu 486–600'],
  );
  assert.deepEqual(h.chapters[0].lines.slice(1), [
    'Quy định chung và quy tắc giao thông đường bộ',
    '180 câu · đúng 0 · sai 0',
  ]);
  assert.equal(h.chapters[3].href, '#/review?set=ch4');

  // The structure switch re-renders in place, with the longer exam and its note.
  await page.evaluate(() => {
    window.scrollTo(0, 200);
    document.querySelector('#mode button[data-m="y27"]').click();
  });
  h = await home(page);
  assert.equal(h.lines[1], 'Đề thi: 50 câu · 33 phút · đạt 45/50 · có 1 câu điểm liệt');
  assert.deepEqual(h.y27, [Y27]);
  assert.equal(h.modeOn, 'Thi từ 01/3/2027');
  assert.equal((await T.stored(page)).mode, 'y27');
  assert.equal(await page.evaluate(() => window.scrollY), 200, 'scroll position kept');

  const other = [
    ['A', 'Ngân hàng: 250 câu (20 câu điểm liệt)', ['I', 'II', 'III', 'V', 'VI'], 'Đề thi: 40 câu · 27 phút · đạt 36/40 · có 1 câu điểm liệt'],
    ['B1', 'Ngân hàng: 300 câu (30 câu điểm liệt)', ['I', 'II', 'III', 'IV', 'V', 'VI'], 'Đề thi: 50 câu · 33 phút · đạt 45/50 · có 1 câu điểm liệt'],
  ];
  for (const [k, bankLine, romans, exam] of other) {
    await page.click('#chg');
    await page.click(`#pc .chip[data-k="${k}"]`);
    await page.waitForSelector('.hero');
    h = await home(page);
    assert.equal(h.big, k);
    assert.equal(h.lines[1], exam, k);
    assert.equal(h.lines[2], bankLine, k);
    assert.deepEqual(h.chapters.map((c) => c.lines[0]), romans.map((r) => 'Chương ' + r), k);
  }
  // B1: chapter IV holds 2 questions.
  assert.equal(h.chapters[3].lines[2], '2 câu · đúng 0 · sai 0');
  o.check();
  await o.close();
});

test('tiles: links, counts and progress bars', async () => {
  const store = {
    cls: 'B',
    ans: {
      1: { n: 1, w: 0, last: 1, ok: true, t: T1 },
      19: { n: 1, w: 1, last: 1, ok: false, t: T1 },
      301: { n: 1, w: 1, last: 1, ok: false, t: T1 },
    },
    saved: [1, 23, 500, 14],
    exams: {
      'B|now|3': { score: 30, total: 30, pass: true, t: T1 },
      'B|now|5': { score: 28, total: 30, pass: true, t: T1 },
      'B|now|6': { score: 10, total: 30, pass: false, t: T1 },
      'B|y27|3': { score: 50, total: 50, pass: true, t: T1 },
      'BE|now|1': { score: 45, total: 45, pass: true, t: T1 },
      'A|now|2': { score: 25, total: 25, pass: true, t: T1 },
    },
  };
  const o = await T.open('#/home', store);
  const { page } = o;
  await T.explained(page);
  const tips = await page.evaluate(() => [window.TIPS.length, new Set(window.TIPS.flatMap((t) => t.ids)).size]);
  let h = await home(page);
  assert.deepEqual(
    h.tiles.map((t) => [t.href, t.title, t.sub]),
    [
      ['#/review?set=bank', 'Ôn tập theo thứ tự', 'Từ câu đầu đến cuối ngân hàng hạng B'],
      ['#/', 'Vào phòng thi', 'Giao diện giống phần mềm sát hạch'],
      ['#/exam?n=r', 'Thi đề ngẫu nhiên', 'Mỗi lần một đề mới, đúng cấu trúc hạng B'],
      ['#/exams', 'Thi thử 20 đề', 'Đã đạt 2/20 đề · có đề ngẫu nhiên'],
      ['#/review?set=liet', 'Câu điểm liệt', '60 câu – sai là trượt'],
      ['#/review?set=wrong', 'Câu đang làm sai', '2 câu cần ôn lại'],
      ['#/review?set=saved', 'Câu đã lưu', '4 câu'],
      ['#/search', 'Tra cứu câu hỏi', 'Tìm theo số câu hoặc từ khóa'],
      ['#/review?set=all', 'Toàn bộ 600 câu', 'Câu 1 – 600'],
      ['#/stats', 'Thống kê', 'Tiến độ và lịch sử thi'],
      ['#/about', 'Cấu trúc đề & hướng dẫn', 'Bảng cấu trúc đề các hạng, cài lên điện thoại'],
      ['#/tips', 'Mẹo ghi nhớ', tips[0] + ' mẹo cho ' + tips[1] + ' câu'],
    ],
  );
  const bars = h.tiles.map((t) => t.bar);
  assert.deepEqual(bars, [
    String(100 / 600) + '%', null, null, null, '0%', null, null, null, String(100 / 600) + '%', null, null, null,
  ]);
  assert.equal(h.tiles[0].ok, 'Đúng 1/600');
  assert.equal(h.tiles[4].ok, 'Đúng 0/60');
  assert.equal(h.chapters[0].lines[2], '180 câu · đúng 1 · sai 1');
  assert.equal(h.chapters[4].lines[2], '185 câu · đúng 0 · sai 1');

  await page.click('#mode button[data-m="y27"]');
  h = await home(page);
  assert.equal(h.tiles[3].sub, 'Đã đạt 1/20 đề · có đề ngẫu nhiên');

  // Class A: its own passed exams, the same saved count, its own wrong count.
  await page.click('#chg');
  await page.click('#pc .chip[data-k="A"]');
  await page.waitForSelector('.hero');
  await page.click('#mode button[data-m="now"]');
  h = await home(page);
  assert.equal(h.tiles[3].sub, 'Đã đạt 1/20 đề · có đề ngẫu nhiên');
  assert.equal(h.tiles[4].sub, '20 câu – sai là trượt');
  assert.equal(h.tiles[5].sub, '1 câu cần ôn lại');
  assert.equal(h.tiles[6].sub, '4 câu');
  assert.equal(h.tiles[0].ok, 'Đúng 1/250');
  assert.equal(h.tiles[0].bar, String(100 / 250) + '%');
  o.check();
  await o.close();
});

test('without question data: the notice, the hero, bare tiles and no chapter cards', async () => {
  const o = await T.open('#/home', { cls: 'C' }, {
    setup: (ctx) =>
      ctx.route('**/data/questions.js', (r) => r.fulfill({ contentType: 'text/javascript', body: '' })),
  });
  const h = await home(o.page);
  assert.equal(h.notice, 'Chưa nạp dữ liệu câu hỏi.');
  assert.equal(h.lines[2], 'Ngân hàng: 600 câu (60 câu điểm liệt)');
  assert.equal(h.tiles.length, 11);
  assert.ok(h.tiles.every((t) => t.bar === null));
  assert.equal(h.tiles[4].sub, '0 câu – sai là trượt');
  assert.deepEqual(h.chapters, []);
  o.check();
  await o.close();
});

test('look of both themes: primary colour, card border, top bar and primary buttons', async () => {
  const GRADIENT = /rgb\(43, 116, 219\).*rgb\(10, 61, 145\)/;
  const want = {
    light: {
      pri: 'rgb(10, 61, 145)',
      card: 'rgb(159, 180, 211)',
      top: { image: /rgb\(22, 88, 192\).*rgb\(10, 61, 145\)/ },
    },
    dark: {
      pri: 'rgb(90, 162, 239)',
      card: 'rgb(42, 55, 70)',
      top: { color: 'rgb(13, 43, 77)', image: /^none$/ },
    },
  };
  for (const [theme, w] of Object.entries(want)) {
    const o = await T.open('#/review?set=bank', { theme });
    const { page } = o;
    const got = await page.evaluate(() => {
      const cs = (s) => getComputedStyle(document.querySelector(s));
      const top = cs('.topbar');
      return {
        pri: cs('.qno').color,
        card: cs('.qcard').borderTopColor,
        top: { color: top.backgroundColor, image: top.backgroundImage },
        rule: [top.borderBottomWidth, top.borderBottomColor],
        next: cs('#next').backgroundImage,
      };
    });
    assert.equal(got.pri, w.pri, theme);
    assert.equal(got.card, w.card, theme);
    if (w.top.color) assert.equal(got.top.color, w.top.color, theme);
    assert.match(got.top.image, w.top.image, theme);
    assert.deepEqual(got.rule, ['3px', 'rgb(242, 194, 0)'], theme);
    assert.match(got.next, GRADIENT, `${theme}: primary button gradient`);
    o.check();
    await o.close();
  }
});
