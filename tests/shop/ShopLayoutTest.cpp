#include "shop/scene/ShopLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using nlohmann::json;
using shopfloor::DeviceKind;
using shopfloor::shop::ParseShopLayout;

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
    std::int64_t previous = 0;
    for (const shopfloor::shop::DeskPlace& desk : layout.desks) {
        perKind[desk.type] += 1;
        EXPECT_GT(desk.zone.needVale, previous) << desk.zone.savestr;
        previous = desk.zone.needVale;
    }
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
            layout.erase(c.where.back());
        } else {
            layout[c.where] = c.value;
        }
        const shopfloor::shop::LayoutLoad load = ParseShopLayout(layout.dump(), "shop.json");
        EXPECT_FALSE(load.layout) << c.change;
        EXPECT_EQ(load.error.rfind("shop.json: ", 0), 0u) << load.error;
        EXPECT_NE(load.error.find(c.expected), std::string::npos) << c.change << ": " << load.error;
        EXPECT_EQ(load.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(ShopLayoutTest, TextThatIsNoJsonIsRefused) {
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
