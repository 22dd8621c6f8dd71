// The route table: every address the app writes, read back by the router as the same page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PAGES, examRoomHash, href, importUrl, pageOf, pathOf } from '../../web/ui/routes.js';
import { params } from '../../web/ui/params.js';

test('each builder writes an address that names its page with its parameters', () => {
  // [address, page, parameters read back]
  const cases = [
    [href.room(), 'room', {}],
    [href.home(), 'home', {}],
    [href.study({ set: 'liet' }), 'study', { set: 'liet' }],
    [href.study({ set: 'all', q: 36 }), 'study', { set: 'all', q: '36' }],
    [href.study({ set: 'past', h: 1767000000000 }), 'study', { set: 'past', h: '1767000000000' }],
    [href.study({ set: 'tip', tip: 4, q: undefined }), 'study', { set: 'tip', tip: '4' }],
    [href.search(), 'search', {}],
    [href.stats(), 'stats', {}],
    [href.about(), 'about', {}],
    [href.exams(), 'exams', {}],
    [href.exam(7), 'exam', { n: '7' }],
    [href.exam('r'), 'exam', { n: 'r' }],
    [href.result(), 'result', {}],
    [href.past(12), 'past', { h: '12' }],
    [href.tips(), 'tips', {}],
    [href.print('result'), 'print', { set: 'result' }],
    [href.import('aB-_9'), 'import', { c: 'aB-_9' }],
  ];
  for (const [h, page, p] of cases) {
    assert.equal(pageOf(h), page, h);
    assert.deepEqual(params(h), p, h);
  }
  // The addresses learners have bookmarked stay as they were.
  assert.deepEqual(
    [href.study({ set: 'all', q: 36 }), href.exam(3), href.print('liet'), href.import('x')],
    ['#/review?set=all&q=36', '#/exam?n=3', '#/print?set=liet', '#/import?c=x'],
  );
  assert.equal(Object.keys(href).length, Object.keys(PAGES).length, 'one builder per page');
});

test('a parameter value with the address\'s own signs in it reads back whole', () => {
  // Each value escaped as a URI component: "&", "=", "?", "#", "%" and "+" are the value's, not
  // the address's; letters outside ASCII travel as their UTF-8 escapes.
  const values = ['a&b', 'x=y=z', 'what?', '#/home', '100%', '1+1', 'nồng độ cồn', ' ', "it's"];
  for (const v of values) {
    assert.deepEqual(params(href.study({ set: v, q: 3 })), { set: v, q: '3' }, v);
    assert.deepEqual(params(href.import(v)), { c: v }, v);
    assert.equal(pageOf(href.print(v)), 'print', v);
  }
  assert.equal(href.exam('1&n=2'), '#/exam?n=1%26n%3D2');
  assert.equal(href.study({ set: 'nồng', h: '' }), '#/review?set=n%E1%BB%93ng');
  // Empty, null and undefined values leave their name out.
  assert.equal(href.study({ set: 'all', q: null, i: '', tip: undefined, h: 0 }), '#/review?set=all&h=0');
});

test('addresses naming no page enter the exam room', () => {
  // [hash, page, shows the exam room]
  const cases = [
    ['', 'room', true],
    ['#/', 'room', true],
    ['#/nope?x=1', 'room', true],
    ['#/exam?n=2', 'exam', true],
    ['#/exams', 'exams', true],
    ['#/examsx', 'room', true],
    ['#/result', 'result', false],
    ['#/review?set=all', 'study', false],
    ['#/home?', 'home', false],
  ];
  for (const [h, page, room] of cases) {
    assert.equal(pageOf(h), page, h);
    assert.equal(examRoomHash(h), room, h);
  }
  assert.equal(pathOf(''), '#/');
});

test('what the QR code holds', () => {
  assert.equal(importUrl('abc_-1', ''), 'abc_-1');
  assert.equal(importUrl('abc', 'https://h.example/app/'), 'https://h.example/app/#/import?c=abc');
  assert.equal(importUrl('abc', 'https://h.example/app/x.html?y=1#/home'), 'https://h.example/app/x.html?y=1#/import?c=abc');
});
