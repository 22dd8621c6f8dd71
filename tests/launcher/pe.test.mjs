// The Windows executable read back: headers, linked DLLs, icon group, version block, manifest.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { before, test } from 'node:test';
import { readPe, readVersionInfo } from './pe.mjs';
import { ROOT } from './variants.mjs';

const EXE = path.join(ROOT, 'build/windows/Vexaro.exe');
const ICONS = path.join(ROOT, 'branding/exe');
let pe;
let brand;

before(() => {
  execFileSync('make', ['-s', '--no-print-directory', 'windows-only'], {
    cwd: ROOT,
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  pe = readPe(fs.readFileSync(EXE));
  brand = JSON.parse(fs.readFileSync(path.join(ROOT, 'build/gen/brand.json'), 'utf8'));
});

const res = (type, name) => pe.resources.filter((r) => r.type === type && r.name === name);

test('x86-64 GUI executable for Windows 6.1 with ASLR, DEP and terminal-server awareness', () => {
  assert.equal(pe.machine, 0x8664);
  assert.equal(pe.magic, 0x20b);
  assert.equal(pe.subsystem, 2);
  assert.deepEqual([pe.majorOs, pe.minorOs, pe.majorSubsystem, pe.minorSubsystem], [6, 1, 6, 1]);
  for (const [flag, name] of [[0x20, 'high entropy'], [0x40, 'dynamic base'], [0x100, 'NX'],
    [0x8000, 'terminal server aware']]) {
    assert.ok(pe.dllCharacteristics & flag, name);
  }
  assert.equal(pe.characteristics & 0x1, 0, 'relocations kept, so the image can move');
  assert.ok(pe.sections.some((s) => s.name === '.reloc'));
});

test('statically linked: only system DLLs are imported', () => {
  const system = new Set(['kernel32.dll', 'msvcrt.dll', 'ws2_32.dll', 'mswsock.dll', 'user32.dll',
    'advapi32.dll', 'shell32.dll', 'ntdll.dll']);
  assert.ok(pe.imports.length > 0);
  for (const dll of pe.imports) assert.ok(system.has(dll.toLowerCase()), dll);
});

test('icon group 1, language neutral, with the five PNG images in order', () => {
  const groups = pe.resources.filter((r) => r.type === 14);
  assert.equal(groups.length, 1);
  assert.equal(groups[0].name, 1);
  assert.equal(groups[0].lang, 0);
  const g = groups[0].data;
  assert.deepEqual([g.readUInt16LE(0), g.readUInt16LE(2), g.readUInt16LE(4)], [0, 1, 5]);
  const sizes = [256, 64, 48, 32, 16];
  sizes.forEach((size, i) => {
    const e = 6 + i * 14;
    const png = fs.readFileSync(path.join(ICONS, `icon-${size}.png`));
    assert.equal(g[e], size === 256 ? 0 : size, `width of ${size}`);
    assert.equal(g[e + 1], size === 256 ? 0 : size, `height of ${size}`);
    assert.equal(g.readUInt16LE(e + 4), 1, 'planes');
    assert.equal(g.readUInt16LE(e + 6), 32, 'bits per pixel');
    assert.equal(g.readUInt32LE(e + 8), png.length);
    const id = g.readUInt16LE(e + 12);
    assert.equal(id, i + 1);
    const icon = res(3, id);
    assert.equal(icon.length, 1);
    assert.ok(icon[0].data.equals(png), `image ${id} is icon-${size}.png`);
    // PNG of this size, 8 bits per channel, RGB without alpha.
    assert.equal(icon[0].data.toString('latin1', 12, 16), 'IHDR');
    assert.equal(icon[0].data.readUInt32BE(16), size);
    assert.equal(icon[0].data.readUInt32BE(20), size);
    assert.equal(icon[0].data[24], 8);
    assert.equal(icon[0].data[25], 2);
  });
  assert.equal(pe.resources.filter((r) => r.type === 3).length, 5);
});

test('version block 1 (1033): fixed part, five strings, one translation', () => {
  const v = res(16, 1);
  assert.equal(v.length, 1);
  assert.equal(v[0].lang, 1033);
  const info = readVersionInfo(v[0].data);
  assert.equal(info.key, 'VS_VERSION_INFO');
  assert.equal(info.fixed.signature, 0xfeef04bd);
  assert.deepEqual(info.fixed.fileVersion, [1, 0, 1, 0]);
  assert.deepEqual(info.fixed.productVersion, [1, 0, 1, 0]);
  assert.equal(info.fixed.flagsMask, 0x3f);
  assert.equal(info.fixed.flags, 0);
  assert.equal(info.fixed.os, 0x40004);
  assert.equal(info.fixed.type, 1);
  assert.equal(info.fixed.subtype, 0);
  assert.deepEqual(info.fixed.date, [0, 0]);
  assert.deepEqual(Object.keys(info.strings), ['040904B0']);
  const desc = ['Vexaro', brand.authorAscii, brand.phoneDisplay].filter(Boolean).join(' - ');
  assert.deepEqual(info.strings['040904B0'], {
    FileDescription: desc,
    FileVersion: '1.0.1.0',
    LegalCopyright: brand.authorAscii,
    ProductName: 'Vexaro',
    ProductVersion: '1.0.1.0',
  });
  for (const s of Object.values(info.strings['040904B0'])) assert.match(s, /^[\x20-\x7e]+$/);
  assert.deepEqual(info.translations, [[0x0409, 0x04b0]]);
});

test('manifest 1 (1033): asInvoker, DPI awareness, common controls 6, supported systems', () => {
  const m = res(24, 1);
  assert.equal(m.length, 1);
  assert.equal(m[0].lang, 1033);
  assert.equal(pe.resources.filter((r) => r.type === 24).length, 1);
  const xml = m[0].data.toString('utf8');
  assert.match(xml, /<assembly [^>]*manifestVersion="1\.0"/);
  assert.match(xml, /<requestedExecutionLevel level="asInvoker" uiAccess="false"\/>/);
  assert.match(xml, /<dpiAware[^>]*>true<\/dpiAware>/);
  assert.match(xml, /<dpiAwareness[^>]*>permonitorv2,system<\/dpiAwareness>/);
  const dep = xml.match(/<assemblyIdentity [^>]*\/>/)[0];
  for (const attr of ['type="win32"', 'name="Microsoft.Windows.Common-Controls"',
    'version="6.0.0.0"', 'processorArchitecture="*"', 'publicKeyToken="6595b64144ccf1df"',
    'language="*"']) {
    assert.ok(dep.includes(attr), attr);
  }
  const os = [...xml.matchAll(/<supportedOS Id="([^"]+)"\/>/g)].map((x) => x[1]);
  assert.deepEqual(os, [
    '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}',
    '{1f676c76-80e1-4239-95bb-83d0f6d0da78}',
    '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}',
    '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}',
  ]);
});

test('with a contact number the description ends in its dotted form', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-brand-'));
  const json = path.join(dir, 'brand.json');
  fs.writeFileSync(json, JSON.stringify({
    author: 'ThS. Nguyễn Văn Án', authorAscii: 'ThS. Nguyen Van An',
    phone: '0912345678', phoneDisplay: '0912.345.678', phoneTel: '+84912345678',
  }));
  try {
    execFileSync('make', ['-s', '--no-print-directory', 'windows-only',
      'WINDOWS_DIR=build/lt/pe-phone', `L_BRAND_JSON=${json}`], {
      cwd: ROOT,
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    const exe = readPe(fs.readFileSync(path.join(ROOT, 'build/lt/pe-phone/Vexaro.exe')));
    const v = exe.resources.find((r) => r.type === 16 && r.name === 1);
    const strings = readVersionInfo(v.data).strings['040904B0'];
    assert.equal(strings.FileDescription, 'Vexaro - ThS. Nguyen Van An - 0912.345.678');
    assert.equal(strings.LegalCopyright, 'ThS. Nguyen Van An');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
