/*
 * Exercises the static analytics log through its two outputs, the in-memory event list and a
 * JSON-lines file. The fixture gives each test a reset manager and a temporary folder; a test
 * picks its settings, tracks events, then reads back `events()` or parses the file with
 * `FileLines`. The manager's state is shared by the whole process, so the resets let sequence
 * numbers start at 1 in each test. `log` catches what is logged meanwhile, so a test can also
 * assert silence or a single error.
 */
#include "analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

using shopfloor::AnalyticsManager;
using shopfloor::EventProperties;
using Provider = shopfloor::PellSDK::AnalyticsProvider;

class AnalyticsManagerTest : public ::testing::Test {
protected:
    AnalyticsManagerTest() {
        AnalyticsManager::Reset();
        std::filesystem::create_directories(folder);
        std::filesystem::remove(file);
    }
    ~AnalyticsManagerTest() override {
        AnalyticsManager::Reset();
        std::filesystem::remove_all(folder);
    }

    // A missing file gives an empty list, and a line that isn't valid JSON throws from `parse`,
    // failing the test.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    // Named after the running test, so tests run in parallel processes don't delete each other's
    // files. It must stay declared before `file`, whose initialiser reads it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("shopfloor-analytics-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    const std::filesystem::path file = folder / "events.jsonl";
    engine::LogCapture log;
};

TEST_F(AnalyticsManagerTest, KeepsTheLatestEventsInOrderUpToItsCapacity) {
    AnalyticsManager::SetCapacity(3);
    for (int level = 1; level <= 5; ++level)
        AnalyticsManager::TrackGameStarted(std::to_string(level), std::nullopt);

    const auto& events = AnalyticsManager::events();
    ASSERT_EQ(events.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Levels 1 to 5 went in and three fit, so 3, 4 and 5 remain: index 0 holds level 3.
        // Sequence numbers match because dropping old events doesn't renumber the rest.
        EXPECT_EQ(events[i].levelNumber, std::to_string(i + 3));
        EXPECT_EQ(events[i].sequence, static_cast<std::int64_t>(i + 3));
    }

    AnalyticsManager::SetCapacity(0);
    EXPECT_EQ(AnalyticsManager::capacity(), 1u);
    // `events` was bound before the shrink, so this also needs `events()` to return a reference to
    // the live list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().levelNumber, "5");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AnalyticsManagerTest, WritesEachEventAsOneJsonLineLeavingAbsentArgumentsOut) {
    AnalyticsManager::UseEventsFile(file);
    AnalyticsManager::TrackGameStarted(std::nullopt, std::nullopt);
    AnalyticsManager::TrackGameFinished(false, 12.5f, "4",
                                        EventProperties{{"coins", std::int64_t{40}},
                                                        {"ratio", 0.25},
                                                        {"boss", true},
                                                        {"desk", std::string("mac")}});
    AnalyticsManager::TrackCustomEvent("hire", EventProperties{}, "staff",
                                       std::vector{Provider::PellAnalytics});

    const std::vector<nlohmann::json> lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["seq"], 1);
    EXPECT_EQ(lines[0]["event"], "game_started");
    for (const char* absent : {"level", "properties", "score", "name", "type", "providers"})
        EXPECT_FALSE(lines[0].contains(absent)) << absent;

    EXPECT_EQ(lines[1]["event"], "game_finished");
    EXPECT_EQ(lines[1]["level"], "4");
    EXPECT_EQ(lines[1]["levelComplete"], false);
    // 12.5 is exact in binary, so comparing for equality survives the trip from float through text
    // to double.
    EXPECT_EQ(lines[1]["score"], 12.5);
    EXPECT_EQ(lines[1]["properties"],
              (nlohmann::json{{"coins", 40}, {"ratio", 0.25}, {"boss", true}, {"desk", "mac"}}));

    EXPECT_EQ(lines[2]["event"], "custom");
    EXPECT_EQ(lines[2]["name"], "hire");
    EXPECT_EQ(lines[2]["type"], "staff");
    EXPECT_EQ(lines[2]["providers"], (nlohmann::json{"PellAnalytics"}));
    // Empty properties passed explicitly are written as `{}`; `nullopt` drops the key, as in the
    // first line.
    EXPECT_EQ(lines[2]["properties"], nlohmann::json::object());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnalyticsManagerTest, BrokenTextIsWrittenWithoutFailing) {
    AnalyticsManager::UseEventsFile(file);
    AnalyticsManager::TrackCustomEvent(std::string("bad \xff name"), std::nullopt, std::nullopt,
                                       std::nullopt);
    const std::vector<nlohmann::json> lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    // 0xFF can't occur in UTF-8, so the file gets U+FFFD (EF BF BD) in its place while memory
    // keeps the raw byte.
    EXPECT_EQ(lines[0]["name"], "bad \xef\xbf\xbd name");
    EXPECT_EQ(AnalyticsManager::events().back().eventName, "bad \xff name");
}

TEST_F(AnalyticsManagerTest, UnwritableFileIsReportedOnceAndEventsStayInMemory) {
    AnalyticsManager::UseEventsFile(folder / "missing-folder" / "events.jsonl");
    AnalyticsManager::TrackGameStarted("1", std::nullopt);
    AnalyticsManager::TrackGameStarted("2", std::nullopt);
    EXPECT_EQ(AnalyticsManager::events().size(), 2u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);

    // Naming a good file again starts writing from the next event.
    AnalyticsManager::UseEventsFile(file);
    AnalyticsManager::TrackGameStarted("3", std::nullopt);
    const std::vector<nlohmann::json> lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["level"], "3");
    // The two unwritten events still used up numbers 1 and 2, and they aren't written later.
    EXPECT_EQ(lines[0]["seq"], 3);
}

}  // namespace

namespace {

TEST_F(AnalyticsManagerTest, AFullEventsFileIsRotatedSoBothStayBounded) {
    constexpr std::uintmax_t kLimit = 400;
    AnalyticsManager::SetEventsFileLimit(kLimit);
    AnalyticsManager::UseEventsFile(file);
    // Each line takes over 40 bytes, so 40 events pass 1,600, more than the 800 both files may
    // hold: the file rotates repeatedly and the oldest events are lost.
    for (int level = 1; level <= 40; ++level)
        AnalyticsManager::TrackGameStarted(std::to_string(level), std::nullopt);

    std::filesystem::path older = file;
    // `+=` extends the name itself, giving `events.jsonl.1`, where `/=` would add a folder level.
    older += ".1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(file), kLimit);
    EXPECT_LE(std::filesystem::file_size(older), kLimit);
    // The newest events are in the file, in order, right after the older file's.
    const auto lines = FileLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["level"], "40");
    std::ifstream in(older);
    std::string last;
    for (std::string line; std::getline(in, line);)
        last = line;
    EXPECT_EQ(nlohmann::json::parse(last)["seq"].get<int>() + 1, lines.front()["seq"].get<int>());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
