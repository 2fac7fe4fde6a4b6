/*
 * Loads good, damaged and unreadable fonts through HudFonts and checks that an atlas is built
 * whatever the path leads to. Each test starts its log capture before constructing the fonts, so
 * the lines logged while loading can be counted: none for a good font, one for a fallback. Damaged
 * copies are written one at a time into the fixture's scratch folder.
 */
#include "ScratchFolder.h"
#include "platform/hud/HudFonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;
using platform::HudFonts;

// Gives an empty string when the file cannot be opened, which the callers' size assertions turn
// into a test failure.
std::string GoodFont() {
    std::ifstream file(HudFonts::kFontPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class HudFontsTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so an earlier path now leads to the new bytes. The
    // temporary stream closes at the end of its statement, before the path is handed out.
    std::string FontFile(const std::string& bytes) {
        const fs::path file = dir_ / "font.ttf";
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
        return file.string();
    }

    testing_support::ScratchFolder scratch_{"font-test"};
    // Must stay declared after scratch_, since members are initialised in order of declaration.
    const fs::path dir_ = scratch_.path();
};

TEST_F(HudFontsTest, AGoodFontIsBuiltAtEverySizeWithoutALogLine) {
    ASSERT_FALSE(GoodFont().empty()) << "the DejaVu font package is missing";
    engine::LogCapture log;
    const HudFonts fonts(HudFonts::kFontPath);
    EXPECT_TRUE(fonts.atlas().IsBuilt());
    EXPECT_EQ(fonts.atlas().Fonts.Size, 4);
    // The size asked for need not be a built one: 20 is served by the font of 32.
    EXPECT_EQ(fonts.FontFor(20).FontSize, 32);
    EXPECT_TRUE(log.lines().empty());
}

/// Damaged copies of a good font: each must build an atlas (of its own
/// glyphs or of the built-in font) and never crash, as damaged fonts once
/// did; an unreadable one falls back with one line.
TEST_F(HudFontsTest, ADamagedFontNeverCrashesAndAnUnreadableOneFallsBackWithOneLine) {
    const std::string good = GoodFont();
    ASSERT_GT(good.size(), 4096u);
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937 random(9);
    struct Case {
        const char* name;
        std::string bytes;
        bool unreadable;
    };
    std::vector<Case> cases = {
        {"empty", "", true},
        {"header only", good.substr(0, 12), true},
        {"cut in the table directory", good.substr(0, 100), true},
        {"cut at a thousand bytes", good.substr(0, 1000), true},
        {"cut in half", good.substr(0, good.size() / 2), false},
        {"garbage", std::string(4096, 'Z'), true},
    };
    // Bytes 4 and 5 of a TrueType header hold the table count, so this file claims 65535 tables.
    Case manyTables{"too many tables", good, false};
    manyTables.bytes[4] = manyTables.bytes[5] = '\xff';
    cases.push_back(manyTables);
    for (int round = 0; round < 8; ++round) {
        Case changed{"random bytes changed", good, false};
        for (int i = 0; i < 64; ++i)
            changed.bytes[random() % changed.bytes.size()] = static_cast<char>(random());
        cases.push_back(changed);
    }
    for (const Case& c : cases) {
        engine::LogCapture log;
        const HudFonts fonts(FontFile(c.bytes));
        EXPECT_TRUE(fonts.atlas().IsBuilt()) << c.name;
        EXPECT_GT(fonts.FontFor(18).FontSize, 0) << c.name;
        EXPECT_LE(log.lines().size(), 1u) << c.name;
        if (c.unreadable) {
            // The fallback atlas holds a single font, against four for a good file.
            EXPECT_EQ(fonts.atlas().Fonts.Size, 1) << c.name;
            EXPECT_EQ(log.lines().size(), 1u) << c.name;
        }
    }
}

TEST_F(HudFontsTest, AFolderInTheFontsPlaceFallsBackWithOneLine) {
    engine::LogCapture log;
    const HudFonts fonts(dir_.string());
    EXPECT_TRUE(fonts.atlas().IsBuilt());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(HudFontsTest, AFontTheDiskFailsToReadFallsBackWithOneLine) {
    // Reading this process's memory from its start fails as a failing disk
    // does: EIO, in a file the system calls regular.
    engine::LogCapture log;
    const HudFonts fonts("/proc/self/mem");
    EXPECT_TRUE(fonts.atlas().IsBuilt());
    // Stops the test here if no line was logged, because the next check indexes the first one.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("cannot be read"), std::string::npos) << log.lines()[0].text;
}

}  // namespace
