// The content types have one table (deploy/content-types.json): the sample nginx configuration
// carries exactly its block, and the launcher's packer, the test server and the benchmark's
// nginx read the table itself.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { SAMPLE, withTypes } from '../../tools/nginx-types.mjs';
import { contentType, nginxTypeLines } from '../lib/content-types.mjs';

test('the sample nginx configuration carries the table\'s types block, unchanged', () => {
  const text = fs.readFileSync(SAMPLE, 'utf8');
  assert.equal(withTypes(text), text, 'run node tools/nginx-types.mjs');
  assert.ok(text.includes(nginxTypeLines()));
});

test('the table gives the types the tree relies on', () => {
  const cases = [
    ['index.html', 'text/html; charset=utf-8'],
    ['data/questions.js', 'text/javascript; charset=utf-8'],
    ['style.css', 'text/css; charset=utf-8'],
    ['icons/icon-192.png', 'image/png'],
    ['img/Q036.WEBP', 'image/webp'],
    ['manifest.webmanifest', 'application/manifest+json; charset=utf-8'],
    ['no-extension', 'application/octet-stream'],
  ];
  for (const [file, type] of cases) assert.equal(contentType(file), type, file);
});
