// Drawing pieces shared by the exam room's screens.

/** The grey placeholder photo of the candidate (login window and result box). */
export const SILHOUETTE =
  '<svg class="sil" viewBox="0 0 80 100" xmlns="http://www.w3.org/2000/svg" aria-hidden="true">' +
  '<rect width="80" height="100" fill="#c9cdd2"/>' +
  '<circle cx="40" cy="38" r="17" fill="#8d9298"/>' +
  '<path d="M8 100C10 76 24 66 40 66C56 66 70 76 72 100Z" fill="#8d9298"/></svg>';
