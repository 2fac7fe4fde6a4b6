/*
 * Checks that KindName and KindFromName undo each other for each row of kDeviceKinds, and that
 * unknown texts give no kind.
 */
#include <gtest/gtest.h>

#include "floor/Device.h"

namespace {

using shopfloor::DeviceKind;

TEST(DeviceKindTest, EveryKindIsFoundByItsOwnName) {
    for (const shopfloor::DeviceKindRow& row : shopfloor::kDeviceKinds) {
        EXPECT_EQ(shopfloor::KindFromName(shopfloor::KindName(row.kind)), row.kind) << row.name;
    }
    EXPECT_EQ(shopfloor::KindName(DeviceKind::ipad), "ipad");
}

TEST(DeviceKindTest, OtherTextsNameNoKind) {
    // Matching is exact: case and trailing spaces count.
    for (const char* text : {"", "Mac", "iphone ", "phone", "desk"}) {
        EXPECT_FALSE(shopfloor::KindFromName(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
