/*
 * Pins how the typed key-value store answers from memory and what it passes on to its backend. A
 * write changes memory at once and then reaches the backend, singly or, inside a batch, as one
 * group when the outermost batch ends. The static Prefs calls go to whichever store was last put
 * in use, so a test that puts its own store there takes it out again before that store is
 * destroyed.
 */
#include "engine/PrefsStore.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

/// Remembers what the store hands to its backend.
struct BackendRecord {
    // Single writes and the members of groups in one list, in order of arrival; `groups` tells
    // whether any came as a group.
    PrefEntries writes;
    int closes = 0;
    int groups = 0;
};

class RecordingBackend : public PrefsBackend {
public:
    explicit RecordingBackend(BackendRecord* record) : record_(record) {}
    void Write(const std::string& key, const PrefValue& value) override {
        record_->writes.emplace_back(key, value);
    }
    void WriteGroup(const PrefEntries& group) override {
        record_->writes.insert(record_->writes.end(), group.begin(), group.end());
        ++record_->groups;
    }
    bool Close() override {
        ++record_->closes;
        return true;
    }

private:
    // Not owned. The store owns the backend and destroys it, so the record lives in the test,
    // where it can still be read afterwards.
    BackendRecord* record_;
};

TEST(PrefsStore, MissingKeyReadsAsEachTypesDefault) {
    PrefsStore store;
    EXPECT_FALSE(store.HasKey("lead3_2"));
    EXPECT_EQ(store.GetInt("lead3_2"), 0);
    EXPECT_EQ(store.GetFloat("lead3_2"), 0.0f);
    EXPECT_EQ(store.GetString("lead3_2"), "");
    // Reading a missing key must not create it.
    EXPECT_FALSE(store.HasKey("lead3_2"));
}

TEST(PrefsStore, ReadingAnotherTypeGivesItsDefaultAndKeepsTheValue) {
    PrefsStore store;
    store.SetInt("cashh", 7);
    store.SetFloat("posx", 2.5f);
    store.SetString("Money", "200");

    EXPECT_EQ(store.GetFloat("cashh"), 0.0f);
    EXPECT_EQ(store.GetString("cashh"), "");
    EXPECT_EQ(store.GetInt("posx"), 0);
    EXPECT_EQ(store.GetString("posx"), "");
    // Nothing is converted between types: the text "200" reads as the int 0, not 200.
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_EQ(store.GetFloat("Money"), 0.0f);

    EXPECT_EQ(store.GetInt("cashh"), 7);
    EXPECT_EQ(store.GetFloat("posx"), 2.5f);
    EXPECT_EQ(store.GetString("Money"), "200");
}

// A key has one value of one type, so each set replaces the earlier value whatever its type, and a
// single entry remains.
TEST(PrefsStore, SettingAnotherTypeChangesTheKeysType) {
    PrefsStore store;
    store.SetInt("zz", 3);
    store.SetFloat("zz", -9.5f);
    EXPECT_EQ(store.GetInt("zz"), 0);
    EXPECT_EQ(store.GetFloat("zz"), -9.5f);
    store.SetString("zz", "far");
    EXPECT_EQ(store.GetFloat("zz"), 0.0f);
    EXPECT_EQ(store.GetString("zz"), "far");
    EXPECT_EQ(store.Entries().size(), 1u);
}

TEST(PrefsStore, EntriesAreSortedByKey) {
    PrefsStore store;
    store.SetInt("收银", 1);
    store.SetInt("Sound", 1);
    store.SetString("Money", "5");
    store.SetFloat("roty", 90.0f);
    store.SetInt("Haptic", 0);

    // Keys sort by their bytes, so capitals come before small letters ("Sound" before "roty") and
    // the non-ASCII key comes last.
    const PrefEntries expected = {
        {"Haptic", 0}, {"Money", std::string("5")}, {"Sound", 1}, {"roty", 90.0f}, {"收银", 1}};
    EXPECT_EQ(store.Entries(), expected);
}

TEST(PrefsStore, StartsFromGivenEntriesAndHandsEveryWriteToItsBackend) {
    BackendRecord record;
    PrefsStore store({{"Level", 1}, {"Money", std::string("200")}},
                     std::make_unique<RecordingBackend>(&record));
    EXPECT_EQ(store.GetInt("Level"), 1);
    EXPECT_EQ(store.GetString("Money"), "200");
    // The entries it starts with are not written back to the backend.
    EXPECT_TRUE(record.writes.empty());

    store.SetString("Money", "150");
    store.SetInt("cashh", 1);
    store.SetInt("cashh", 2);
    // Both writes of "cashh" arrive, in order; outside a batch they are not merged.
    const PrefEntries expected = {{"Money", std::string("150")}, {"cashh", 1}, {"cashh", 2}};
    EXPECT_EQ(record.writes, expected);
}

TEST(PrefsStore, CloseFlushesTheBackendAndTheStoreStaysUsable) {
    BackendRecord record;
    {
        PrefsStore store({}, std::make_unique<RecordingBackend>(&record));
        store.Close();
        EXPECT_EQ(record.closes, 1);
        // A write after Close still changes memory and is still handed to the backend.
        store.SetInt("helpernum", 1);
        EXPECT_EQ(store.GetInt("helpernum"), 1);
        EXPECT_EQ(record.writes.size(), 1u);
    }
    EXPECT_EQ(record.closes, 2) << "the destructor closes too";
}

TEST(PrefsStore, ABatchChangesMemoryAtOnceAndReachesTheBackendWholeAtItsOutermostEnd) {
    BackendRecord record;
    PrefsStore store({{"cashh", 3}, {"Money", std::string("200")}},
                     std::make_unique<RecordingBackend>(&record));
    Prefs::Use(&store);
    int handOvers = 0;
    store.OnHandOver([&] { ++handOvers; });
    {
        Prefs::Batch collect;
        Prefs::SetInt("cashh", 2);
        EXPECT_EQ(Prefs::GetInt("cashh"), 2) << "reads see a batch's writes at once";
        {
            // Batches nest: the end of this one only returns to the outer batch, whose end hands
            // over the writes of both.
            Prefs::Batch inner;
            Prefs::SetString("Money", "210");
        }
        EXPECT_TRUE(record.writes.empty()) << "an inner batch hands nothing over";
        EXPECT_EQ(handOvers, 0);
    }
    // The group keeps the order of writing; sorted by key, "Money" would come first.
    const PrefEntries group = {{"cashh", 2}, {"Money", std::string("210")}};
    EXPECT_EQ(record.writes, group);
    EXPECT_EQ(record.groups, 1);
    EXPECT_EQ(handOvers, 1);

    { Prefs::Batch nothing; }
    // Outside a batch a write goes over by itself, so the hand-over count rises while the group
    // count stays at 1.
    Prefs::SetInt("Sound", 0);
    EXPECT_EQ(record.groups, 1) << "an empty batch hands nothing over";
    EXPECT_EQ(handOvers, 2) << "a single write is a hand-over of its own";
    Prefs::Use(nullptr);
}

TEST(Prefs, ReachesTheStoreInUseAndFallsBackToMemory) {
    PrefsStore mine;
    Prefs::Use(&mine);
    Prefs::SetInt("Sound", 1);
    EXPECT_EQ(mine.GetInt("Sound"), 1);
    EXPECT_TRUE(Prefs::HasKey("Sound"));
    // With no store in use, Prefs falls back to one of its own, so later calls do not reach `mine`
    // after it is gone.
    Prefs::Use(nullptr);
    EXPECT_NE(&Prefs::store(), &mine);
}

}  // namespace
}  // namespace engine
