#pragma once

#include <utility>

namespace tarvo::bench {

// The process's resident memory now and at its highest (VmRSS and VmHWM
// of /proc/self/status), in kB.
std::pair<long, long> residentKb();

} // namespace tarvo::bench
