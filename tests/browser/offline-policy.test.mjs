// The registration policy's decisions and its silence on failures, with stand-in registries.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applyWorkerPolicy, workerAction } from '../../web/ui/offline.js';

test('the policy follows protocol and port', () => {
  const cases = [
    ['http:', '48610', true, 'retire'],
    ['http:', '48600', true, 'retire'],
    ['http:', '', true, 'register'],
    ['https:', '', true, 'register'],
    ['http:', '8080', true, 'register'],
    ['http:', '4861', true, 'register'],
    ['http:', '486100', true, 'register'],
    ['https:', '48610', true, 'retire'],
    ['file:', '', true, 'none'],
    ['http:', '8080', false, 'none'],
    ['http:', '48610', false, 'none'],
    // A build for another launcher port knows the launcher by it too.
    ['http:', '5000', true, 'retire', '5000'],
    ['http:', '48610', true, 'retire', '5000'],
    ['http:', '5001', true, 'register', '5000'],
    ['http:', '5000', true, 'register'],
  ];
  for (const [protocol, port, supported, want, build] of cases) {
    const what = `${protocol}//:${port} ${supported} built for ${build ?? 'the default port'}`;
    assert.equal(workerAction(protocol, port, supported, build), want, what);
  }
});

function fakeRegistry({ listFails = false, registerFails = false, throws = false } = {}) {
  const log = { registered: [], unregistered: 0, listed: 0 };
  const reg = () => ({
    unregister: () => {
      log.unregistered++;
      return Promise.reject(new Error('unregister refused'));
    },
  });
  const sw = {
    register(url) {
      if (throws) throw new Error('no registry here');
      log.registered.push(url);
      return registerFails ? Promise.reject(new TypeError('bad script')) : Promise.resolve({});
    },
    getRegistrations() {
      if (throws) throw new Error('no registry here');
      log.listed++;
      if (listFails) return Promise.reject(new Error('listing refused'));
      return Promise.resolve([reg(), reg()]);
    },
  };
  return { nav: { serviceWorker: sw }, log };
}

const settle = () => new Promise((r) => setTimeout(r, 20));

test('registers sw.js on a web host and unregisters everything on a launcher port', async () => {
  const web = fakeRegistry();
  applyWorkerPolicy({ protocol: 'https:', port: '' }, web.nav);
  const launcher = fakeRegistry();
  applyWorkerPolicy({ protocol: 'http:', port: '48610' }, launcher.nav);
  const disk = fakeRegistry();
  applyWorkerPolicy({ protocol: 'file:', port: '' }, disk.nav);
  await settle();
  assert.deepEqual(web.log, { registered: ['sw.js'], unregistered: 0, listed: 0 });
  assert.deepEqual(launcher.log, { registered: [], unregistered: 2, listed: 1 });
  assert.deepEqual(disk.log, { registered: [], unregistered: 0, listed: 0 });
  // No registry at all (insecure context, old browser): nothing happens, nothing throws.
  applyWorkerPolicy({ protocol: 'http:', port: '' }, {});
});

test('failures of the registry are swallowed', async (t) => {
  const rejected = [];
  const onRejection = (e) => rejected.push(e);
  process.on('unhandledRejection', onRejection);
  t.after(() => process.off('unhandledRejection', onRejection));
  for (const opts of [{ registerFails: true }, { listFails: true }, { throws: true }]) {
    for (const port of ['8080', '48600']) {
      const { nav } = fakeRegistry(opts);
      assert.doesNotThrow(() => applyWorkerPolicy({ protocol: 'http:', port }, nav));
    }
  }
  // A sandboxed frame: reading the registry itself throws.
  const sandboxed = {
    get serviceWorker() {
      throw new Error('sandboxed');
    },
  };
  for (const port of ['8080', '48610']) {
    assert.doesNotThrow(() => applyWorkerPolicy({ protocol: 'http:', port }, sandboxed));
  }
  // The unregistrations of the launcher case reject too (see fakeRegistry).
  applyWorkerPolicy({ protocol: 'http:', port: '48610' }, fakeRegistry().nav);
  await settle();
  assert.deepEqual(rejected, []);
});
