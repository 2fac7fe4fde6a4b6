#pragma once
#include <filesystem>
#include <functional>
#include <optional>

namespace nav {

/// How many cores this process can keep busy: those in its affinity mask
/// (taskset, a container's cpuset), fewer where its cgroup's CPU quota allows
/// less (a container's --cpus). The machine's core count knows neither: on
/// two cores of fifteen it still says fifteen.
class UsableCores {
public:
    /// Where the limits are read from; the defaults are this process's own.
    struct Sources {
        /// The cores in the affinity mask; 0 when it cannot be read.
        std::function<int()> affinity = AffinityCores;
        /// The cores of the machine, for when the mask cannot be read; 0 when unknown.
        std::function<int()> machine = MachineCores;
        /// The process's cgroups, one "id:controllers:/path" line each.
        std::filesystem::path membership = "/proc/self/cgroup";
        /// Where the cgroup file systems are mounted.
        std::filesystem::path cgroupRoot = "/sys/fs/cgroup";
    };

    /// The usable cores, at least 1.
    static int Count(const Sources& sources);
    /// This process's usable cores.
    static int Count();
    /// Whole cores the tightest CPU quota over the process's cgroups and their
    /// parents allows (at least 1); none when there is no quota or no cgroup
    /// file says one. Unreadable or malformed files count as no quota.
    static std::optional<int> QuotaCores(const Sources& sources);
    /// The cores in the calling thread's affinity mask; 0 when it cannot be read.
    static int AffinityCores();
    static int MachineCores();
};

}  // namespace nav
