// Placeholder page: replaced by the study side.
import { st } from './state.js';

export function viewSearch() {
  st.app.innerHTML = '<div class="card"><h1>search</h1></div>';
}
