/*
 * Checks that Log::Clip shortens long texts for the log without breaking UTF-8.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, ClipKeepsShortTextsAndCutsHugeOnesSayingTheirLength) {
    EXPECT_EQ(Log::Clip("200"), "200");
    const std::string huge(10'000'000, '7');
    const std::string clipped = Log::Clip(huge);
    EXPECT_LT(clipped.size(), 300u);
    EXPECT_TRUE(clipped.starts_with(std::string(200, '7'))) << clipped;
    EXPECT_NE(clipped.find("10000000 bytes"), std::string::npos) << clipped;
}

TEST(Log, ClipNeverSplitsACharacter) {
    // "收" is three bytes: a cut at 200 bytes falls inside the 67th.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "收";
    const std::string clipped = Log::Clip(text);
    // 66 whole characters take 198 bytes; the 67th would lose its last byte at 200, so it is left
    // out whole and the ellipsis follows at byte 198.
    EXPECT_TRUE(clipped.starts_with(text.substr(0, 198))) << clipped;
    EXPECT_EQ(clipped.substr(198, 3), "…");
}

}  // namespace
}  // namespace engine
