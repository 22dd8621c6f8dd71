// Offline worker. The build replaces the two markers with the cache name and the precache list.
const CACHE = '__VEXARO_CACHE_NAME__';
const PRECACHE = __VEXARO_PRECACHE_LIST__;
