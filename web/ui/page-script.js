// The code of a page that is not part of the application script: the build writes each such page
// as a script of its own (pages/NAME.js), which hands its module to `window.__vexaroPages` as it
// runs. A plain script, so that the tree opened from disk loads it too.

const waiting = {};

function registry() {
  const r = (window.__vexaroPages = window.__vexaroPages || { modules: {} });
  r.define = (name, module) => {
    r.modules[name] = module;
    if (waiting[name]) waiting[name].resolve(module);
  };
  return r;
}

/** The module of page `name`, from its script (added once); rejects when the script fails. */
export function pageScript(name) {
  const r = registry();
  if (r.modules[name]) return Promise.resolve(r.modules[name]);
  if (!waiting[name]) {
    const w = (waiting[name] = {});
    const done = new Promise((resolve, reject) => {
      w.resolve = resolve;
      w.reject = reject;
    });
    w.promise = done;
    const s = document.createElement('script');
    s.src = 'pages/' + name + '.js';
    s.onerror = () => {
      delete waiting[name];
      s.remove();
      w.reject(new Error('page script ' + name + ' failed to load'));
    };
    document.head.appendChild(s);
  }
  return waiting[name].promise;
}
