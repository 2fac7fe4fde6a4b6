/*
 * Checks how many cores the navigation code may use, from planted cgroup files and stubbed probes,
 * and how many avoidance lanes follow from a core count. The fixture points a Sources at files in
 * its own folder and at lambdas answering 8 for the mask and 15 for the machine, so a result tells
 * which source decided it. One test leaves the stubs aside and pins a real thread to read the mask
 * the kernel reports. The lane table needs neither files nor stubs.
 */
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nav/NavBuildSettings.h"
#include "nav/UsableCores.h"

namespace {

namespace fs = std::filesystem;

/// A cgroup tree of its own in a temporary folder: a membership file and
/// limit files planted where a kernel would show them.
class UsableCoresTest : public ::testing::Test {
protected:
    UsableCoresTest() {
        // Process id and test name together keep test processes that run side by side out of each
        // other's tree.
        folder = fs::temp_directory_path() /
                 ("shopfloor-cores-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "cgroup");
        sources.membership = folder / "membership";
        sources.cgroupRoot = folder / "cgroup";
        sources.affinity = [] { return 8; };
        sources.machine = [] { return 15; };
    }
    ~UsableCoresTest() override { fs::remove_all(folder); }

    // The parent folders come first because an ofstream does not create them and would fail
    // without a word. The temporary stream closes at the end of its statement, so the text is
    // there before Count reads it.
    void Plant(const fs::path& relative, const std::string& text) const {
        const fs::path path = folder / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    fs::path folder;
    nav::UsableCores::Sources sources;
};

TEST_F(UsableCoresTest, TheTightestQuotaOverTheCgroupAndItsParentsCapsTheMask) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        int cores;
    };
    // The cores of a quota are quota over period in whole cores: 150000 / 100000 is 1.5 and gives
    // 1, 20000 / 100000 is 0.2 and is raised to 1, and 1600000 / 100000 is 16, which the mask of 8
    // caps.
    const std::vector<Case> cases = {
        {"no cgroup files at all: the mask", {}, 8},
        {"v2 quota of two cores",
         {{"membership", "0::/shop.slice/game\n"},
          {"cgroup/shop.slice/game/cpu.max", "200000 100000\n"}},
         2},
        {"v2 without a quota",
         {{"membership", "0::/game\n"}, {"cgroup/game/cpu.max", "max 100000\n"}},
         8},
        {"v2 quota on a parent holds its child",
         {{"membership", "0::/shop.slice/game\n"},
          {"cgroup/shop.slice/cpu.max", "300000 100000\n"},
          {"cgroup/shop.slice/game/cpu.max", "max 100000\n"}},
         3},
        {"v2 in a container: its own path is not mounted, its root holds the quota",
         {{"membership", "0::/docker/abc\n"}, {"cgroup/cpu.max", "400000 100000\n"}},
         4},
        {"a share of a core more rounds down",
         {{"membership", "0::/game\n"}, {"cgroup/game/cpu.max", "150000 100000\n"}},
         1},
        {"less than a core still gives one",
         {{"membership", "0::/game\n"}, {"cgroup/game/cpu.max", "20000 100000\n"}},
         1},
        {"a quota wider than the mask leaves the mask",
         {{"membership", "0::/game\n"}, {"cgroup/game/cpu.max", "1600000 100000\n"}},
         8},
        {"v1 cpu controller mounted with cpuacct",
         {{"membership", "12:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n"},
          {"cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "300000\n"},
          {"cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"}},
         3},
        {"v1 without a quota",
         {{"membership", "4:cpu:/game\n"},
          {"cgroup/cpu/game/cpu.cfs_quota_us", "-1\n"},
          {"cgroup/cpu/game/cpu.cfs_period_us", "100000\n"}},
         8},
        {"a malformed quota counts as none",
         {{"membership", "0::/game\n"}, {"cgroup/game/cpu.max", "plenty 100000\n"}},
         8},
        {"a quota with no period counts as none",
         {{"membership", "0::/game\n"}, {"cgroup/game/cpu.max", "200000 0\n"}},
         8},
        {"a membership line without a path counts as none",
         {{"membership", "garbage\n"}, {"cgroup/cpu.max", "200000 100000\n"}},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh tree the root quota of the container case would stay behind and hold
        // later cases to 4.
        fs::remove_all(folder);
        fs::create_directories(folder / "cgroup");
        for (const auto& [path, text] : c.files)
            Plant(path, text);
        EXPECT_EQ(nav::UsableCores::Count(sources), c.cores);
    }
}

TEST_F(UsableCoresTest, AnUnreadableMaskFallsBackToTheMachine) {
    // An affinity of 0 means no readable mask. If the machine answers 0 as well, the result is
    // still 1, so callers get a usable count.
    sources.affinity = [] { return 0; };
    EXPECT_EQ(nav::UsableCores::Count(sources), 15);
    sources.machine = [] { return 0; };
    EXPECT_EQ(nav::UsableCores::Count(sources), 1);
}

TEST_F(UsableCoresTest, AThreadPinnedToOneCoreCountsOne) {
    // The mask is the calling thread's: a thread of its own is pinned to the
    // first core this process may use, and the rest of the tests keep theirs.
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    int first = 0;
    // A running thread may use at least one core, so the search ends inside the mask.
    while (!CPU_ISSET(first, &all))
        ++first;
    // No core count is -1, so a failed sched_setaffinity shows up as a failed check at the end.
    int pinned = -1;
    int wide = -1;
    std::thread([&] {
        // A new thread inherits its creator's mask, so before pinning it must count the same cores
        // as `all`.
        wide = nav::UsableCores::AffinityCores();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof(one), &one) == 0)
            pinned = nav::UsableCores::AffinityCores();
    }).join();
    EXPECT_EQ(wide, CPU_COUNT(&all));
    EXPECT_EQ(pinned, 1);
}

// Halving rounds down, 15 to 7, and stops at the cap, 64 to 8. Three cores would halve to 1 but
// still get 2.
TEST(AvoidanceLanes, FollowTheUsableCores) {
    struct Case {
        int cores;
        int lanes;
    };
    // Both cores of a small machine; half of a larger one, whose other cores
    // draw the picture and run the rest of the game; never more than 8.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 2}, Case{8, 4}, Case{15, 7},
                          Case{16, 8}, Case{64, 8}}) {
        EXPECT_EQ(nav::NavBuildSettings::AvoidanceThreadsFor(c.cores), c.lanes)
            << c.cores << " cores";
    }
}

}  // namespace
