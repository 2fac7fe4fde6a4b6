#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "economy/GameManager.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SqlitePrefs.h"
#include "shop/autoplay/AutoplayDriver.h"
#include "shop/scene/ShopScene.h"

namespace {

namespace fs = std::filesystem;
using namespace shopfloor;

using Saved = std::map<std::string, std::string>;

/// What the store file holds now, as a reader beside the game sees it.
Saved ReadDurable(const fs::path& file) {
    Saved saved;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        saved[key ? key : ""] = value ? value : "";
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return saved;
}

std::int64_t Number(const Saved& saved, const std::string& key) {
    const auto found = saved.find(key);
    return found == saved.end() ? 0 : std::stoll(found->second);
}

/// The sum of the saved values whose keys start with `prefix`.
std::int64_t Sum(const Saved& saved, std::string_view prefix) {
    std::int64_t sum = 0;
    for (const auto& [key, value] : saved) {
        if (key.starts_with(prefix))
            sum += std::stoll(value);
    }
    return sum;
}

/// What the staff panel took for the levels from `first` up to `level`.
std::int64_t PaidForLevels(std::int64_t cashbase, std::int64_t first, std::int64_t level) {
    std::int64_t paid = 0;
    for (std::int64_t l = first; l < level; ++l)
        paid += cashbase * (l + 1);
    return paid;
}

/// Money only ever moves between these or comes in from customers: the
/// wallet, the zones' progress, the bundles on the pile and the staff
/// levels at the prices paid for them.
std::int64_t Wealth(const Saved& saved) {
    // The staff panel's base prices: hire, speed, carry.
    constexpr std::int64_t kHire = 800, kSpeed = 350, kCarry = 750;
    return Number(saved, "Money") + Sum(saved, "currBuildValue_") +
           kBundleValue * Number(saved, "cashh") +
           PaidForLevels(kHire, 0, Number(saved, "helpernum")) +
           PaidForLevels(kSpeed, 1, Number(saved, "helperspeed")) +
           PaidForLevels(kCarry, 1, Number(saved, "helpercarry"));
}

/// The shop playing itself on a store file, whose writer is made to commit
/// after every hand-over of writes: each state the disk can ever hold is
/// read back and weighed.
class DurableWealthTest : public ::testing::Test {
protected:
    fs::path file() const { return dir_ / "prefs.sqlite3"; }

    testing_support::ScratchFolder scratch_{"wealth-test"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(DurableWealthTest, NoCommitHoldsHalfOfAMoneyTransfer) {
    engine::SqlitePrefsOpen opened = engine::OpenSqlitePrefs(file());
    ASSERT_NE(opened.store, nullptr) << opened.error;
    engine::PrefsStore& store = *opened.store;
    // A shop with its first desks bought, money for staff and zones, and
    // bundles waiting on the pile.
    store.SetInt("Level", 1);
    store.SetString("Money", "3000");
    store.SetInt("cashh", 12);
    for (const char* bought : {"iphone_desk", "ipad_desk", "mac_desk"})
        store.SetString(std::string("currBuildValue_") + bought, "100000");
    ASSERT_TRUE(store.Close());
    engine::Prefs::Use(&store);
    engine::LogCapture log;
    {
        engine::Scene scene(7);
        shop::BuildShopScene(scene);
        shop::StartAutoplay(scene);
        scene.Tick(1.0f / 120);

        // Commits that moved money each way: off the pile, into a zone, into staff.
        int collected = 0;
        int zoneSteps = 0;
        int staffBought = 0;
        int commits = 0;
        int falls = 0;
        std::string firstFall;
        Saved before = ReadDurable(file());
        std::int64_t wealth = Wealth(before);
        const std::int64_t start = wealth;
        store.OnHandOver([&] {
            ASSERT_TRUE(store.Close());
            ++commits;
            Saved now = ReadDurable(file());
            const std::int64_t weighed = Wealth(now);
            if (weighed < wealth && falls++ == 0) {
                for (const auto& [key, value] : now) {
                    if (before[key] != value)
                        firstFall += " " + key + ": " + before[key] + " -> " + value;
                }
            }
            collected += Number(now, "cashh") < Number(before, "cashh");
            zoneSteps += Sum(now, "currBuildValue_") > Sum(before, "currBuildValue_");
            staffBought += Sum(now, "helper") > Sum(before, "helper");
            wealth = weighed;
            before = std::move(now);
        });
        while (scene.time.timeExact < 90)
            scene.Tick(1.0f / 120);
        store.OnHandOver({});

        EXPECT_EQ(falls, 0) << "of " << commits << " commits; the first:" << firstFall;
        EXPECT_GT(collected, 0);
        EXPECT_GT(zoneSteps, 0);
        EXPECT_GT(staffBought, 0);
        EXPECT_GT(wealth, start) << "customers paid";
    }
    engine::Prefs::Use(nullptr);
}

TEST_F(DurableWealthTest, AStrandedGamesRefundIsCommittedWhole) {
    engine::SqlitePrefsOpen opened = engine::OpenSqlitePrefs(file());
    ASSERT_NE(opened.store, nullptr) << opened.error;
    engine::PrefsStore& store = *opened.store;
    // Everything paid into a zone that is not for sale yet, nothing left.
    store.SetInt("Level", 1);
    store.SetString("Money", "0");
    store.SetString("currBuildValue_ipad_desk2", "200");
    ASSERT_TRUE(store.Close());
    const std::int64_t start = Wealth(ReadDurable(file()));
    int commits = 0;
    int falls = 0;
    store.OnHandOver([&] {
        ASSERT_TRUE(store.Close());
        ++commits;
        falls += Wealth(ReadDurable(file())) != start;
    });
    engine::Prefs::Use(&store);
    engine::LogCapture log;
    {
        engine::Scene scene(7);
        shop::BuildShopScene(scene);
        scene.Tick(1.0f / 120);
    }
    store.OnHandOver({});
    EXPECT_EQ(Number(ReadDurable(file()), "Money"), 200);
    EXPECT_GT(commits, 0);
    EXPECT_EQ(falls, 0) << "of " << commits << " commits";
    engine::Prefs::Use(nullptr);
}

}  // namespace
