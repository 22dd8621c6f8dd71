// Placeholder page: replaced by the study side.
import { st } from './state.js';

export function viewStats() {
  st.app.innerHTML = '<div class="card"><h1>stats</h1></div>';
}
