#pragma once
// Internal to src/nav: whether a crowd's solve is shared among the lanes.
#include <cstdint>

namespace nav {

/// Sharing a crowd among the lanes pays only while the other lanes have a
/// core when they run their share. On a busy machine a lane that took its
/// items and then lost its core holds the frame up for a slice of the
/// scheduler's time, many times the whole solve. A shared solve is late when
/// it took the frame thread longer than the whole solve would have taken it
/// alone (as long as its own items took it, over their share). One late solve
/// now and then costs less than solving alone for good; when kLateOfRecent
/// of the last kRecent shared solves were late, the crowd is solved on the
/// frame thread alone for a while, and then sharing is tried again. On a
/// machine that is still busy the try costs one late solve, not kLateOfRecent:
/// a late one among the first kRecent after solving alone stops it at once.
/// The outcome is the same either way; only the time differs.
class LaneSharing {
public:
    /// Solves on the frame thread alone after a late share: 3 s at 120
    /// frames a second, so that the retries on a machine that stays busy are
    /// too few to show in the frames' 99th percentile.
    static constexpr int kAloneSolves = 360;
    static constexpr int kRecent = 32;
    static constexpr int kLateOfRecent = 4;

    /// Whether this solve is shared; a solve it says no to counts as one alone.
    bool Now();
    /// After a shared solve: the seconds the frame thread ran its own items,
    /// and then waited for the items the other lanes had taken, and the
    /// share of the items it ran (0 to 1).
    void Shared(double worked, double waited, double share);

private:
    int aloneSolves_ = 0;
    // Shared solves left of the try that follows solving alone.
    int trialSolves_ = 0;
    // One bit for each of the last kRecent shared solves, set for a late one.
    std::uint32_t recentLate_ = 0;
};

}  // namespace nav
