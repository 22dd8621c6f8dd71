// Author credit, fixed at build time: the build defines __VEXARO_BRAND__ from build/gen/brand.json.
/* global __VEXARO_BRAND__ */
const B =
  typeof __VEXARO_BRAND__ === 'object'
    ? __VEXARO_BRAND__
    : { author: 'Nhóm phát triển Vexaro', phone: '', phoneDisplay: '', phoneTel: '' };

export const PRODUCT = 'Vexaro';
/** Author name with its title. */
export const AUTHOR = B.author;
/** Contact number in its dotted display form ("0912.345.678"), or '' when none is set. */
export const PHONE_DISPLAY = B.phoneDisplay;
/** The telephone link, "tel:" and the digits ("tel:0912345678"), or '' when none is set. */
export const PHONE_TEL = B.phoneTel;
/** The https address of a hosted copy of the app (checked by the build), or ''. */
export const PUBLIC_URL =
  typeof B.publicUrl === 'string' && B.publicUrl.startsWith('https://') ? B.publicUrl : '';
