#include "nav/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nav {
namespace {

namespace fs = std::filesystem;

/// A quota of `quota` microseconds in every `period`, in cores.
std::optional<double> QuotaShare(double quota, double period) {
    if (!(quota > 0) || !(period > 0) || !std::isfinite(quota / period))
        return std::nullopt;
    return quota / period;
}

/// cgroup v2's "cpu.max": "QUOTA PERIOD", or "max PERIOD" for none.
std::optional<double> ReadCpuMax(const fs::path& folder) {
    std::ifstream file(folder / "cpu.max");
    std::string quota;
    double period = 0;
    if (!(file >> quota >> period) || quota == "max")
        return std::nullopt;
    std::istringstream number(quota);
    double value = 0;
    if (!(number >> value) || !number.eof())
        return std::nullopt;
    return QuotaShare(value, period);
}

/// cgroup v1's "cpu.cfs_quota_us" (-1 for none) and "cpu.cfs_period_us".
std::optional<double> ReadCfsQuota(const fs::path& folder) {
    std::ifstream quotaFile(folder / "cpu.cfs_quota_us");
    std::ifstream periodFile(folder / "cpu.cfs_period_us");
    double quota = 0;
    double period = 0;
    if (!(quotaFile >> quota) || !(periodFile >> period))
        return std::nullopt;
    return QuotaShare(quota, period);
}

/// The tightest quota in `leaf` and each folder above it up to `mount`: a
/// parent's quota holds its children too. A container sees only its own part
/// of the tree, where the path named for it may not exist; its mount point
/// then holds its own limit.
template <class Read>
std::optional<double> TightestUpTo(const fs::path& mount, const std::string& cgroup, Read read) {
    std::optional<double> tightest;
    fs::path relative = fs::path(cgroup).relative_path();
    for (;;) {
        if (const std::optional<double> share = read(mount / relative))
            tightest = std::min(tightest.value_or(*share), *share);
        if (relative.empty())
            return tightest;
        relative = relative.parent_path();
    }
}

bool NamesCpuController(const std::string& controllers) {
    std::istringstream list(controllers);
    for (std::string name; std::getline(list, name, ',');) {
        if (name == "cpu")
            return true;
    }
    return false;
}

/// The quota one membership line ("id:controllers:/path") puts on the process.
std::optional<double> QuotaOfLine(const fs::path& root, const std::string& line) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string cgroup = line.substr(second + 1);
    if (controllers.empty())
        return TightestUpTo(root, cgroup, ReadCpuMax);
    if (!NamesCpuController(controllers))
        return std::nullopt;
    // Version 1 mounts the cpu controller under its own name or under the
    // names of all controllers mounted with it ("cpu,cpuacct").
    std::optional<double> tightest;
    for (const fs::path& mount : {root / controllers, root / "cpu"}) {
        if (const std::optional<double> share = TightestUpTo(mount, cgroup, ReadCfsQuota))
            tightest = std::min(tightest.value_or(*share), *share);
    }
    return tightest;
}

}  // namespace

std::optional<int> UsableCores::QuotaCores(const Sources& sources) {
    std::ifstream membership(sources.membership);
    std::optional<double> tightest;
    for (std::string line; std::getline(membership, line);) {
        if (const std::optional<double> share = QuotaOfLine(sources.cgroupRoot, line))
            tightest = std::min(tightest.value_or(*share), *share);
    }
    if (!tightest)
        return std::nullopt;
    // A share of a core more than the whole cores would only be throttled.
    return std::max(1, static_cast<int>(std::min(*tightest, 4096.0)));
}

int UsableCores::AffinityCores() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return 0;
    return CPU_COUNT(&mask);
}

int UsableCores::MachineCores() {
    return static_cast<int>(std::thread::hardware_concurrency());
}

int UsableCores::Count() {
    return Count(Sources{});
}

int UsableCores::Count(const Sources& sources) {
    int cores = sources.affinity ? sources.affinity() : 0;
    if (cores <= 0)
        cores = sources.machine ? sources.machine() : 0;
    cores = std::max(cores, 1);
    if (const std::optional<int> quota = QuotaCores(sources))
        cores = std::min(cores, *quota);
    return cores;
}

}  // namespace nav
