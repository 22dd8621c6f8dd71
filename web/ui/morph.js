// Brings a live element tree to the tree of an HTML text, touching only what differs, so that
// a screen rebuilt whole as markup costs the browser no more than its changes.

function syncAttrs(from, to) {
  const want = to.attributes;
  for (let i = from.attributes.length - 1; i >= 0; i--) {
    const name = from.attributes[i].name;
    if (!to.hasAttribute(name)) from.removeAttribute(name);
  }
  for (let i = 0; i < want.length; i++) {
    const { name, value } = want[i];
    if (from.getAttribute(name) !== value) from.setAttribute(name, value);
  }
}

function same(a, b) {
  return a.nodeType === b.nodeType && (a.nodeType !== 1 || a.nodeName === b.nodeName);
}

function morphChildren(from, to) {
  let a = from.firstChild;
  let b = to.firstChild;
  while (b) {
    const nextB = b.nextSibling;
    if (!a) {
      from.appendChild(b);
    } else {
      const nextA = a.nextSibling;
      if (!same(a, b)) from.replaceChild(b, a);
      else if (a.nodeType === 1) {
        syncAttrs(a, b);
        morphChildren(a, b);
      } else if (a.nodeValue !== b.nodeValue) a.nodeValue = b.nodeValue;
      a = nextA;
    }
    b = nextB;
  }
  while (a) {
    const next = a.nextSibling;
    from.removeChild(a);
    a = next;
  }
}

/** Makes the content of `el` equal to what `el.innerHTML = html` would give. */
export function morph(el, html) {
  const t = document.createElement('template');
  t.innerHTML = html;
  morphChildren(el, t.content);
}
