import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BUILD_PORT, underLauncher } from '../../web/core/host.js';

test('under the launcher: the build\'s own port and the fixed ones, over plain http only', () => {
  const cases = [
    ['http:', '48610', '48610', true],
    ['http:', '48600', '48610', true],
    ['http:', '49245', '49245', true],
    ['http:', '48610', '49245', true],
    ['http:', '49245', '48610', false],
    ['http:', '', '48610', false],
    ['http:', '4861', '48610', false],
    ['https:', '48610', '48610', false],
    ['file:', '', '48610', false],
  ];
  for (const [protocol, port, build, want] of cases) {
    assert.equal(underLauncher(protocol, port, build), want, `${protocol}${port} built for ${build}`);
  }
  // Outside a build (these tests import the module as it is) the app's own port stands in.
  assert.equal(BUILD_PORT, '48610');
});
