// Build settings, defined in a source file that the build writes.
#pragma once

namespace vexaro {

extern const char kVersion[];       // "1.0.1"
extern const char kVersionToken[];  // 14 decimal digits
extern const int kPort;
extern const int kServeThreads;  // threads of the asset server

}  // namespace vexaro
