// The code of a page that is not part of the application script: the build writes each such page
// as a script of its own (pages/NAME.js), which hands its module to `window.__vexaroPages` as it
// runs. A plain script, so that the tree opened from disk loads it too.

const waiting = {};
/** Whether the common script has run. */
let commonIn = false;

const needsCommon = (name) => (window.__vexaroCommonFor || []).includes(name);

function registry() {
  const r = (window.__vexaroPages = window.__vexaroPages || { modules: {} });
  r.define = (name, module) => {
    // A page that ran without the common script it needs is not taken: it is loaded again.
    if (needsCommon(name) && !commonIn) return;
    r.modules[name] = module;
    if (waiting[name]) waiting[name].resolve(module);
  };
  return r;
}

/** Adds the script `pages/NAME.js`; its pending load is `waiting[name]`. */
function addScript(name) {
  const w = (waiting[name] = {});
  w.promise = new Promise((resolve, reject) => {
    w.resolve = resolve;
    w.reject = reject;
  });
  const s = document.createElement('script');
  s.src = 'pages/' + name + '.js';
  // Added scripts that are not async run in the order they were added: the common script of the
  // pages before the page that needs it.
  s.async = false;
  s.onerror = () => {
    delete waiting[name];
    s.remove();
    const err = new Error('page script ' + name + ' failed to load');
    err.file = s.getAttribute('src');
    w.reject(err);
  };
  if (name === COMMON) {
    s.onload = () => {
      commonIn = true;
      w.resolve();
    };
  }
  document.head.appendChild(s);
}

const COMMON = 'common';

/** The module of page `name`, from its script (added once); rejects when the script fails. */
export function pageScript(name) {
  const r = registry();
  if (r.modules[name]) return Promise.resolve(r.modules[name]);
  if (!waiting[name]) {
    const needs = needsCommon(name);
    if (needs && !waiting[COMMON]) addScript(COMMON);
    addScript(name);
    // A failed common script fails the page too, and the next ask adds both again.
    const w = waiting[name];
    if (needs) {
      waiting[COMMON].promise.catch((e) => {
        if (waiting[name] !== w) return;
        delete waiting[name];
        w.reject(e);
      });
    }
  }
  return waiting[name].promise;
}
