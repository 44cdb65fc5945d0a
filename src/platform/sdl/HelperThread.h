#pragma once
// Work done ahead on helper threads (atlas pages, music) yields the cores to the thread that draws
// the frame: the calling thread alone gets a lower priority (Linux gives each thread its own).
#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace qv {

// A browser build without threads has no helpers: the work is then done where it is first needed.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHelperThreads = false;
#else
inline constexpr bool kHelperThreads = true;
#endif

inline void LowerThisThreadsPriority() {
#if defined(__linux__)
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace qv
