// The browser build has no threads, so the one thread it runs on is all the
// cores it can keep busy: its affinity mask holds one core. Emscripten's C
// library declares the call but leaves it out.
#include <sched.h>

#include <cstring>

extern "C" int sched_getaffinity(pid_t, size_t size, cpu_set_t* mask) {
    std::memset(mask, 0, size);
    CPU_SET(0, mask);
    return 0;
}

extern "C" int __sched_cpucount(size_t size, const cpu_set_t* mask) {
    int cores = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(mask);
    for (size_t i = 0; i < size; ++i)
        cores += __builtin_popcount(bytes[i]);
    return cores;
}
