#include <gtest/gtest.h>

#include "nav/LaneSharing.h"

namespace {

/// The solves alone that follow a shared one with these times.
int AloneAfter(nav::LaneSharing& sharing, double worked, double waited, double share) {
    sharing.Shared(worked, waited, share);
    int alone = 0;
    while (!sharing.Now())
        ++alone;
    return alone;
}

TEST(LaneSharing, SharesSlowerThanTheFrameThreadAloneStopTheSharingForAWhile) {
    struct Case {
        const char* name;
        double worked;
        double waited;
        double share;
        bool late;
    };
    // The frame thread's own items took 0.5 ms: alone, the whole solve would
    // have taken it 1 ms at a share of a half, 3.5 ms at a seventh.
    for (const Case& c :
         {Case{"two lanes on time", 0.0005, 0.00002, 0.5, false},
          Case{"two lanes, no faster than alone", 0.0005, 0.0005, 0.5, false},
          Case{"two lanes, a lane lost its core", 0.0005, 0.004, 0.5, true},
          Case{"seven lanes, waited longer than worked", 0.0005, 0.002, 1.0 / 7, false},
          Case{"seven lanes, slower than alone", 0.0005, 0.004, 1.0 / 7, true},
          Case{"the others never woke", 0.001, 0, 1, false}}) {
        SCOPED_TRACE(c.name);
        nav::LaneSharing sharing;
        int alone = 0;
        for (int i = 0; i < nav::LaneSharing::kLateOfRecent; ++i) {
            ASSERT_TRUE(sharing.Now());
            alone = AloneAfter(sharing, c.worked, c.waited, c.share);
            if (i + 1 < nav::LaneSharing::kLateOfRecent) {
                EXPECT_EQ(alone, 0) << "one late share now and then goes on sharing";
            }
        }
        EXPECT_EQ(alone, c.late ? nav::LaneSharing::kAloneSolves : 0);
        // Sharing is tried again, and goes on while the lanes keep up.
        EXPECT_EQ(AloneAfter(sharing, 0.0005, 0, 0.5), 0);
    }
}

TEST(LaneSharing, LateSharesFartherApartThanTheRecentOnesNeverAddUp) {
    nav::LaneSharing sharing;
    // Never kLateOfRecent late ones among any kRecent in a row.
    constexpr int kApart = nav::LaneSharing::kRecent / (nav::LaneSharing::kLateOfRecent - 1) + 1;
    for (int i = 0; i < 10 * nav::LaneSharing::kRecent; ++i) {
        const bool late = i % kApart == 0;
        ASSERT_EQ(AloneAfter(sharing, 0.0005, late ? 0.004 : 0, 0.5), 0) << "solve " << i;
    }
}

TEST(LaneSharing, ATryAfterSolvingAloneStopsAtItsFirstLateShare) {
    struct Case {
        const char* name;
        int onTimeFirst;
        int aloneAfterLate;
    };
    for (const Case& c : {Case{"late at once", 0, nav::LaneSharing::kAloneSolves},
                          Case{"late at the try's last solve", nav::LaneSharing::kRecent - 1,
                               nav::LaneSharing::kAloneSolves},
                          Case{"late after a whole try on time", nav::LaneSharing::kRecent, 0}}) {
        SCOPED_TRACE(c.name);
        nav::LaneSharing sharing;
        for (int i = 0; i < nav::LaneSharing::kLateOfRecent; ++i)
            sharing.Shared(0.0005, 0.004, 0.5);
        for (int i = 0; i < nav::LaneSharing::kAloneSolves; ++i)
            ASSERT_FALSE(sharing.Now());
        ASSERT_TRUE(sharing.Now());
        for (int i = 0; i < c.onTimeFirst; ++i)
            ASSERT_EQ(AloneAfter(sharing, 0.0005, 0, 0.5), 0) << "solve " << i;
        EXPECT_EQ(AloneAfter(sharing, 0.0005, 0.004, 0.5), c.aloneAfterLate);
    }
}

}  // namespace
