/*
 * Wraps sample sentences with the builder and checks the number of lines, the words on each and
 * their measured width. Each line is then built again as a text of its own, and the lines are
 * joined to show that no word was lost or moved.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/Text.h"
#include "platform/hud/HudFonts.h"
#include "platform/hud/TextMeshBuilder.h"

namespace {

// Extraction with >> splits at whitespace, so repeated or trailing spaces add no words.
int Words(const std::string& line) {
    std::istringstream words(line);
    int count = 0;
    for (std::string word; words >> word;)
        ++count;
    return count;
}

struct Wrapped {
    const char* text;
    float wrapWidth;
    std::size_t lines;
};

class TextMeshBuilderTest : public testing::TestWithParam<Wrapped> {
protected:
    platform::HudFonts fonts;
    platform::TextMeshBuilder builder;
};

// A wrapped text takes as few lines as its width allows, and they come out
// even: no word left alone on a line, no line wider than the width.
TEST_P(TextMeshBuilderTest, WrappedLinesAreFewAndEven) {
    const Wrapped c = GetParam();
    engine::Text text;
    text.text = c.text;
    text.fontSize = 30;
    text.wrapWidth = c.wrapWidth;
    const ImFont& font = fonts.FontFor(text.fontSize);
    const std::vector<std::string> lines = builder.Lines(text, font);
    ASSERT_EQ(lines.size(), c.lines);
    std::string joined;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // A text that fits on one line has no break to judge, so the two-word rule holds just for
        // wrapped ones.
        if (lines.size() > 1) {
            EXPECT_GE(Words(line), 2);
        }
        // No wrapWidth is set here, so the mesh is not asked to wrap at the width under test.
        engine::Text one;
        one.text = line;
        one.fontSize = text.fontSize;
        std::vector<engine::UIVertex> mesh;
        EXPECT_LE(builder.Build(one, font, mesh).size().x, c.wrapWidth + 0.01f);
        // One space stands in for each break, so the result equals the input only if lines break
        // at spaces and drop them.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, c.text) << "every word kept, in order";
}

INSTANTIATE_TEST_SUITE_P(
    Tips, TextMeshBuilderTest,
    testing::Values(Wrapped{"Customers paid: walk onto the money to collect it", 680, 2},
                    Wrapped{"Stand on the $100 zone to buy your first desk", 680, 1},
                    Wrapped{"Stand on the $100 zone to buy your first desk", 250, 3},
                    Wrapped{"Hire staff on the blue mat to run the shop", 250, 3},
                    Wrapped{"Pick up boxes at the stock pile", 250, 2},
                    Wrapped{"Bring the boxes to your desk", 250, 2}));

}  // namespace
