/*
 * Checks the parser and loader of the shop's layout against the shipped shop.json. Many cases
 * start from that file as a JSON value, spoil one field or list, turn it back into text and hand
 * it to ParseShopLayout; a refused layout comes back empty, with an error that starts with the
 * file's name and points at the fault. Faults that a JSON value cannot hold are edited into the
 * text instead. The rules on the file itself, its kind and its size, are tried through
 * LoadShopLayout with real paths.
 */
#include "ScratchFolder.h"
#include "shop/scene/ShopLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>

namespace {

using nlohmann::json;
using shopfloor::DeviceKind;
using shopfloor::shop::ParseShopLayout;

// Reads and parses the file anew on each call, so a caller may change its copy freely. If the file
// cannot be opened, the text stays empty and json::parse throws, which fails the calling test.
json ShippedJson() {
    std::ifstream in(std::string(SHOPFLOOR_SOURCE_ASSETS) + "/shop.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

TEST(ShopLayoutTest, ShippedShopSellsSixDesksAtAClimbAndASecondRegister) {
    const shopfloor::shop::ShopLayout& layout = shopfloor::shop::ShippedLayout();
    ASSERT_EQ(layout.desks.size(), 6u);
    std::map<DeviceKind, int> perKind;
    // Starting from 0 requires the first price to be positive, and the strict comparison below
    // refuses two equal prices in a row.
    std::int64_t previous = 0;
    for (const shopfloor::shop::DeskPlace& desk : layout.desks) {
        perKind[desk.type] += 1;
        EXPECT_GT(desk.zone.needVale, previous) << desk.zone.savestr;
        previous = desk.zone.needVale;
    }
    // Indexing the map gives 0 for a kind that no desk has, so a missing kind fails the comparison
    // instead of being passed over.
    for (const shopfloor::DeviceKindRow& row : shopfloor::kDeviceKinds)
        EXPECT_EQ(perKind[row.kind], 2) << row.name;
    // The first three keep the save strings of the shop's first version.
    EXPECT_EQ(layout.desks[0].zone.savestr, "iphone_desk");
    ASSERT_EQ(layout.registers.size(), 2u);
    EXPECT_FALSE(layout.registers[0].zone);
    ASSERT_TRUE(layout.registers[1].zone);
    EXPECT_EQ(layout.piles.size(), shopfloor::kDeviceKinds.size());
}

TEST(ShopLayoutTest, EachBadFieldIsNamedWithItsFile) {
    struct Case {
        const char* change;
        json::json_pointer where;
        json value;
        const char* expected;
    };
    // Marks a case that removes its field. Discarded is a type of its own in nlohmann::json, so it
    // cannot be mistaken for a replacement such as 0 or an empty array.
    const json kGone = json::value_t::discarded;
    const Case cases[] = {
        {"no floor", json::json_pointer("/floor"), kGone, "\"floor\" is missing"},
        {"no exit", json::json_pointer("/exit"), kGone, "\"exit\" is missing"},
        {"columns 0", json::json_pointer("/piles/0/x"), 0, "\"piles[0].x\" must be at least 1"},
        {"rows 0", json::json_pointer("/piles/2/y"), 0, "\"piles[2].y\" must be at least 1"},
        {"columns as text", json::json_pointer("/piles/0/x"), "4",
         "\"piles[0].x\" must be a whole number"},
        {"gao 0", json::json_pointer("/player/gao"), 0, "\"player.gao\" must be at least 1"},
        {"no steps", json::json_pointer("/desks/1/解锁次数"), 0,
         "\"desks[1].解锁次数\" must be at least 1"},
        {"price below steps", json::json_pointer("/desks/0/needVale"), 5,
         "\"desks[0].needVale\" must be at least 10 (it is 5)"},
        {"unknown kind", json::json_pointer("/desks/0/type"), "phone",
         "\"desks[0].type\" must be \"iphone\", \"ipad\" or \"mac\""},
        {"outside the walls", json::json_pointer("/desks/3/position"), json::array({40, 0, 0}),
         "\"desks[3].position\" lies outside the walls"},
        {"short point", json::json_pointer("/moneyPile"), json::array({1, 2}),
         "\"moneyPile\" must be a list of three numbers"},
        {"shared save string", json::json_pointer("/registers/1/unlock/savestr"), "iphone_desk",
         "\"registers[1].unlock.savestr\" is the save string of another unlock zone"},
        {"no register", json::json_pointer("/registers"), json::array(),
         "\"registers\" must hold at least one cash register"},
        {"no queue", json::json_pointer("/registers/0/queuePlaces"), 0,
         "\"registers[0].queuePlaces\" must be at least 1"},
    };
    for (const Case& c : cases) {
        json layout = ShippedJson();
        if (c.value.is_discarded()) {
            // The last part of the pointer is taken as a key of the root object, so removal works
            // for top-level fields such as /floor but not for nested ones.
            layout.erase(c.where.back());
        } else {
            layout[c.where] = c.value;
        }
        // The changed value is dumped so that the parser meets it as text. The second argument is
        // the name the error has to start with.
        const shopfloor::shop::LayoutLoad load = ParseShopLayout(layout.dump(), "shop.json");
        EXPECT_FALSE(load.layout) << c.change;
        // With a start position of 0, rfind can match at the very beginning or nowhere, which
        // makes this a test of the prefix.
        EXPECT_EQ(load.error.rfind("shop.json: ", 0), 0u) << load.error;
        EXPECT_NE(load.error.find(c.expected), std::string::npos) << c.change << ": " << load.error;
        EXPECT_EQ(load.error.find('\n'), std::string::npos) << "one line";
    }
}

/// The list `list` grown to `count` entries by copies of its first, each
/// with a save string of its own.
json Grown(const json& layout, const char* list, std::size_t count) {
    json grown = layout[list];
    // i numbers the copies: after iphone_desk come iphone_desk_0, iphone_desk_1 and so on, so the
    // rule against shared save strings does not refuse the list. A list that already has count
    // entries comes back unchanged.
    for (std::size_t i = 0; grown.size() < count; ++i) {
        // The list must hold at least one entry, as indexing a const array does no bounds check.
        json entry = layout[list][0];
        // A register keeps its save string one level down, under unlock, and the first shipped
        // register has no unlock zone, so its copies need no new name.
        if (entry.contains("savestr"))
            entry["savestr"] = entry["savestr"].get<std::string>() + "_" + std::to_string(i);
        grown.push_back(entry);
    }
    return grown;
}

TEST(ShopLayoutTest, ListsLongerThanTheShopCanKeepAtFrameRateAreRefused) {
    using Limits = shopfloor::shop::LayoutLimits;
    const struct {
        const char* list;
        std::size_t most;
    } cases[] = {{"walls", Limits::kWalls},
                 {"piles", Limits::kPiles},
                 {"desks", Limits::kDesks},
                 {"registers", Limits::kRegisters}};
    for (const auto& c : cases) {
        json layout = ShippedJson();
        // Both sides of the limit are tried: exactly c.most entries must load, and one more must
        // be refused with both numbers in the message.
        layout[c.list] = Grown(ShippedJson(), c.list, c.most);
        EXPECT_TRUE(ParseShopLayout(layout.dump(), "shop.json").layout)
            << c.list << ": " << ParseShopLayout(layout.dump(), "shop.json").error;
        layout[c.list] = Grown(ShippedJson(), c.list, c.most + 1);
        const std::string expected = "shop.json: \"" + std::string(c.list) +
                                     "\" must hold at most " + std::to_string(c.most) +
                                     " entries (it holds " + std::to_string(c.most + 1) + ")";
        EXPECT_EQ(ParseShopLayout(layout.dump(), "shop.json").error, expected);
    }
}

TEST(ShopLayoutTest, ATwiceGivenKeyOrANumberBeyondADoubleIsNamedByItsField) {
    // The edits are made in the text because a json object holds one value per key and a double
    // cannot hold 1e400. dump() writes no spaces and sorts the keys, which the search strings rely
    // on: desks sorts before registers, so the first needVale found is that of desks[0].
    std::string text = ShippedJson().dump();
    // In the needVale case the old number moves to a new key x, so the field is still given once
    // and the error is about the number, not about a repeated key.
    const struct {
        std::string from;
        std::string to;
        const char* expected;
    } cases[] = {
        {"\"player\":{", "\"player\":{\"gao\":2,", "shop.json: \"player.gao\" is given twice"},
        {"\"floor\":{", "\"floor\":{\"size\":[1,1,1],", "shop.json: \"floor.size\" is given twice"},
        {"\"needVale\":", "\"needVale\":1e400,\"x\":", "shop.json: \"desks[0].needVale\" holds"},
        {"\"start\":[", "\"start\":[-1e999,", "shop.json: \"player.start[0]\" holds"},
    };
    for (const auto& c : cases) {
        std::string changed = text;
        const std::size_t at = changed.find(c.from);
        // Stops the test if the search string is no longer in the layout, since replace at npos
        // would throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, c.from.size(), c.to);
        const shopfloor::shop::LayoutLoad load = ParseShopLayout(changed, "shop.json");
        EXPECT_FALSE(load.layout) << c.to;
        EXPECT_EQ(load.error.rfind(c.expected, 0), 0u) << load.error;
        EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
    }
}

TEST(ShopLayoutTest, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    const testing_support::ScratchFolder scratch("layout");
    const std::filesystem::path& dir = scratch.path();
    const std::filesystem::path pipe = dir / "pipe.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path large = dir / "large.json";
    // One byte over the limit. The stream is a temporary, closed at the end of this statement, so
    // the file is complete before it is loaded. Spaces alone are no JSON either, so the expected
    // message also shows that size is judged before content.
    std::ofstream(large) << std::string(shopfloor::shop::LayoutLimits::kFileBytes + 1, ' ');
    const struct {
        std::filesystem::path file;
        const char* expected;
    } cases[] = {
        {pipe, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir, "is not a regular file"},
        {large, "is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        // A read that blocks is let go by a writer that closes at once.
        auto load =
            std::async(std::launch::async, [&] { return shopfloor::shop::LoadShopLayout(c.file); });
        // A load still blocked after 20 s is reported with ADD_FAILURE, which lets the test go on
        // to get() and so wait for the thread that uses c by reference.
        if (load.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
            // Opening a pipe for writing lets the reader's open return, and closing it gives the
            // reader an end of file.
            std::ofstream{c.file};
            ADD_FAILURE() << c.file << " blocked the load";
        }
        const shopfloor::shop::LayoutLoad result = load.get();
        EXPECT_FALSE(result.layout) << c.file;
        EXPECT_EQ(result.error.rfind(c.file.string() + ": " + c.expected, 0), 0u) << result.error;
    }
}

TEST(ShopLayoutTest, TextThatIsNoJsonIsRefused) {
    // The object breaks off after a key. The check below compares the start of the message, so the
    // detail after it is free to vary.
    const shopfloor::shop::LayoutLoad load = ParseShopLayout("{\"floor\": ", "broken.json");
    EXPECT_FALSE(load.layout);
    EXPECT_EQ(load.error.rfind("broken.json: not a JSON file", 0), 0u) << load.error;
}

TEST(ShopLayoutTest, AMissingFileIsNamed) {
    const shopfloor::shop::LayoutLoad load =
        shopfloor::shop::LoadShopLayout("/nonexistent/shop.json");
    EXPECT_FALSE(load.layout);
    EXPECT_EQ(load.error, "/nonexistent/shop.json: cannot be read");
}

}  // namespace
