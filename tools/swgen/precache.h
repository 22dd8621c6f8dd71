// The offline worker's precache list and cache name, computed from the finished served tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vexaro {

/** "./", then every file of `root` except the worker sw.js, by path in ascending byte order. */
std::vector<std::string> precacheList(const std::filesystem::path& root);

/**
 * "vexaro-" and the first ten lower-case hex digits of the MD5 of the contents of every listed
 * file except "./", concatenated in list order.
 */
std::string cacheName(const std::filesystem::path& root, const std::vector<std::string>& list);

/**
 * The worker from its template: the quoted marker '__VEXARO_CACHE_NAME__' becomes the quoted
 * cache name and __VEXARO_PRECACHE_LIST__ the list as a JSON array. Each marker must occur
 * exactly once; throws ToolError otherwise.
 */
std::string fillWorker(const std::string& tmpl, const std::string& cache,
                       const std::vector<std::string>& list);

}  // namespace vexaro
