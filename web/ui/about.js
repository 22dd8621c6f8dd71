// Placeholder page: replaced by the study side.
import { st } from './state.js';

export function viewAbout() {
  st.app.innerHTML = '<div class="card"><h1>about</h1></div>';
}
