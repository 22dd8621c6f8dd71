// Placeholder page: replaced by the study side.
import { st } from './state.js';

export function viewHome() {
  st.app.innerHTML = '<div class="card"><h1>home</h1></div>';
}
