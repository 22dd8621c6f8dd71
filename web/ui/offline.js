// Offline-worker registration policy (placeholder until the offline work lands).
export function applyWorkerPolicy() {}
