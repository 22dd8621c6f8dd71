// The defaults the store supplies: the learner's chosen class and structure. The rules modules
// take these as inputs; the pages read them here.
import { clsOf } from './classes.js';
import { S } from './store.js';

/** The current licence class row (class B when the stored key names none). */
export function currentClass() {
  return clsOf(S.cls);
}

/** The current exam structure, as stored ('now' or 'y27'). */
export function currentStructure() {
  return S.mode;
}
