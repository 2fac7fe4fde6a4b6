#include <gtest/gtest.h>

#include "nav/LaneSharing.h"

namespace {

TEST(LaneSharing, AShareTheOtherLanesWereLateForIsFollowedByAWhileAlone) {
    struct Case {
        const char* name;
        double worked;
        double waited;
        bool alone;
    };
    for (const Case& c : {Case{"on time", 0.0005, 0.00002, false},
                          Case{"waited as long as it worked", 0.0005, 0.0005, false},
                          Case{"a lane lost its core", 0.0005, 0.004, true}}) {
        SCOPED_TRACE(c.name);
        nav::LaneSharing sharing;
        ASSERT_TRUE(sharing.Now());
        sharing.Shared(c.worked, c.waited);
        int aloneSolves = 0;
        while (!sharing.Now())
            ++aloneSolves;
        EXPECT_EQ(aloneSolves, c.alone ? nav::LaneSharing::kAloneSolves : 0);
        // Sharing is tried again, and goes on while the lanes keep up.
        sharing.Shared(0.0005, 0);
        EXPECT_TRUE(sharing.Now());
    }
}

}  // namespace
