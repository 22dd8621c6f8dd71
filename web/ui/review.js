// Placeholder page: replaced by the study side.
import { st } from './state.js';

export function viewReview() {
  st.app.innerHTML = '<div class="card"><h1>review</h1></div>';
}
