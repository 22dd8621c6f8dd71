// Taking over what another page of the same origin saved (placeholder).
export function watchOtherPages() {}
