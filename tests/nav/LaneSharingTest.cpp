#include <gtest/gtest.h>

#include "nav/LaneSharing.h"

namespace {

TEST(LaneSharing, AShareSlowerThanTheFrameThreadAloneIsFollowedByAWhileAlone) {
    struct Case {
        const char* name;
        double worked;
        double waited;
        double share;
        bool alone;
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
        ASSERT_TRUE(sharing.Now());
        sharing.Shared(c.worked, c.waited, c.share);
        int aloneSolves = 0;
        while (!sharing.Now())
            ++aloneSolves;
        EXPECT_EQ(aloneSolves, c.alone ? nav::LaneSharing::kAloneSolves : 0);
        // Sharing is tried again, and goes on while the lanes keep up.
        sharing.Shared(0.0005, 0, 0.5);
        EXPECT_TRUE(sharing.Now());
    }
}

}  // namespace
