// Entry of the application script: the start sequence.
import { st } from './ui/state.js';

st.app = document.getElementById('app');
st.app.textContent = 'Vexaro';
