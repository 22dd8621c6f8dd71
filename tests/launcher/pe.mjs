// A small reader of PE files: headers, imported DLLs and the resource tree.

/** Parses `buf` (a PE32+ image) into headers, sections, imports and a resource lookup. */
export function readPe(buf) {
  if (buf.readUInt16LE(0) !== 0x5a4d) throw new Error('no MZ header');
  const pe = buf.readUInt32LE(0x3c);
  if (buf.readUInt32LE(pe) !== 0x4550) throw new Error('no PE signature');
  const coff = pe + 4;
  const machine = buf.readUInt16LE(coff);
  const nSections = buf.readUInt16LE(coff + 2);
  const optSize = buf.readUInt16LE(coff + 16);
  const characteristics = buf.readUInt16LE(coff + 18);
  const opt = coff + 20;
  const o = {
    magic: buf.readUInt16LE(opt),
    majorOs: buf.readUInt16LE(opt + 40),
    minorOs: buf.readUInt16LE(opt + 42),
    majorSubsystem: buf.readUInt16LE(opt + 48),
    minorSubsystem: buf.readUInt16LE(opt + 50),
    subsystem: buf.readUInt16LE(opt + 68),
    dllCharacteristics: buf.readUInt16LE(opt + 70),
  };
  const nDirs = buf.readUInt32LE(opt + 108);
  const dirs = [];
  for (let i = 0; i < nDirs; i++) {
    const at = opt + 112 + i * 8;
    dirs.push({ rva: buf.readUInt32LE(at), size: buf.readUInt32LE(at + 4) });
  }
  const sections = [];
  for (let i = 0, s = opt + optSize; i < nSections; i++, s += 40) {
    sections.push({
      name: buf.toString('latin1', s, s + 8).replace(/\0+$/, ''),
      vsize: buf.readUInt32LE(s + 8),
      rva: buf.readUInt32LE(s + 12),
      rawSize: buf.readUInt32LE(s + 16),
      raw: buf.readUInt32LE(s + 20),
    });
  }
  const off = (rva) => {
    for (const s of sections) {
      if (rva >= s.rva && rva < s.rva + Math.max(s.vsize, s.rawSize)) return rva - s.rva + s.raw;
    }
    throw new Error(`rva ${rva} outside every section`);
  };
  const cstr = (at) => buf.toString('latin1', at, buf.indexOf(0, at));

  const imports = [];
  if (dirs[1]?.rva) {
    for (let d = off(dirs[1].rva); buf.readUInt32LE(d + 12) !== 0; d += 20) {
      imports.push(cstr(off(buf.readUInt32LE(d + 12))));
    }
  }

  // Resource tree: type -> name -> language -> data.
  const resources = [];
  if (dirs[2]?.rva) {
    const base = off(dirs[2].rva);
    const entries = (dir) => {
      const n = buf.readUInt16LE(dir + 12) + buf.readUInt16LE(dir + 14);
      const out = [];
      for (let i = 0, e = dir + 16; i < n; i++, e += 8) {
        const name = buf.readUInt32LE(e);
        const target = buf.readUInt32LE(e + 4);
        let id = name;
        if (name & 0x80000000) {
          const at = base + (name & 0x7fffffff);
          id = buf.toString('utf16le', at + 2, at + 2 + buf.readUInt16LE(at) * 2);
        }
        out.push({ id, sub: (target & 0x80000000) !== 0, at: base + (target & 0x7fffffff) });
      }
      return out;
    };
    for (const t of entries(base)) {
      for (const n of entries(t.at)) {
        for (const l of entries(n.at)) {
          const rva = buf.readUInt32LE(l.at);
          const size = buf.readUInt32LE(l.at + 4);
          const data = buf.subarray(off(rva), off(rva) + size);
          resources.push({ type: t.id, name: n.id, lang: l.id, data });
        }
      }
    }
  }
  return { machine, characteristics, ...o, dirs, sections, imports, resources };
}

/** Parses a VS_VERSIONINFO block into { fixed, strings: {lang: {key: value}}, translations }. */
export function readVersionInfo(data) {
  const align = (n) => (n + 3) & ~3;
  const node = (at) => {
    const len = data.readUInt16LE(at);
    const valueLen = data.readUInt16LE(at + 2);
    const type = data.readUInt16LE(at + 4);
    let k = at + 6;
    while (data.readUInt16LE(k) !== 0) k += 2;
    const key = data.toString('utf16le', at + 6, k);
    const valueAt = align(k + 2);
    const valueBytes = type === 1 ? valueLen * 2 : valueLen;
    const children = [];
    for (let c = align(valueAt + valueBytes); c < at + len; ) {
      const child = node(c);
      children.push(child);
      c = align(c + child.len);
      if (child.len === 0) break;
    }
    return { len, key, type, value: data.subarray(valueAt, valueAt + valueBytes), children };
  };
  const root = node(0);
  const v = root.value;
  const fixed = {
    signature: v.readUInt32LE(0),
    fileVersion: [v.readUInt16LE(10), v.readUInt16LE(8), v.readUInt16LE(14), v.readUInt16LE(12)],
    productVersion: [
      v.readUInt16LE(18), v.readUInt16LE(16), v.readUInt16LE(22), v.readUInt16LE(20),
    ],
    flagsMask: v.readUInt32LE(24),
    flags: v.readUInt32LE(28),
    os: v.readUInt32LE(32),
    type: v.readUInt32LE(36),
    subtype: v.readUInt32LE(40),
    date: [v.readUInt32LE(44), v.readUInt32LE(48)],
  };
  const strings = {};
  let translations = [];
  for (const c of root.children) {
    if (c.key === 'StringFileInfo') {
      for (const table of c.children) {
        strings[table.key] = {};
        for (const s of table.children) {
          strings[table.key][s.key] = s.value.toString('utf16le').replace(/\0+$/, '');
        }
      }
    } else if (c.key === 'VarFileInfo') {
      for (const t of c.children) {
        for (let i = 0; i + 4 <= t.value.length; i += 4) {
          translations.push([t.value.readUInt16LE(i), t.value.readUInt16LE(i + 2)]);
        }
      }
    }
  }
  return { key: root.key, fixed, strings, translations };
}
