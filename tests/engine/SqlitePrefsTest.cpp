/*
 * Runs OpenSqlitePrefs and the stores it gives on real files in a scratch folder and checks the
 * outcome from outside: through plain SQLite connections, byte comparisons and captured log lines.
 * A typical test opens a store, writes, and closes or destroys it so the writes are in the file.
 * It then damages or inspects that file and opens it again. The start that creates a store makes
 * no backup, so tests that need one run a second session first. A live store holds a lock on its
 * file, so it has to be destroyed before the same path is opened again. A killed child process and
 * a SQLite file system with limited room supply the failures that files alone cannot.
 */
#include "ScratchFolder.h"
#include "engine/SqlitePrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the bytes are flushed and the file closed when the statement ends,
// before a store or SQLite opens it.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

/// Runs `sql` on `file` with SQLite directly, as another tool would; gives
/// the first column of the first row.
std::string RawQuery(const fs::path& file, const std::string& sql,
                     int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    sqlite3* db = nullptr;
    // The result is not checked here: on a failed open, such as a missing file opened read-only,
    // the prepare below fails too and "<error>" is returned.
    sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string result = "<error>";
    // Prepare compiles just the first statement in `sql`, so text after its semicolon would be
    // ignored. BreakTypes uses sqlite3_exec because it needs several statements run.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        // One step is enough: it runs an INSERT, DELETE or CREATE to its end, and of a SELECT just
        // the first row is wanted.
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // SQL NULL comes back as a null pointer, which must not reach std::string. Empty text
            // gives "", the same as no row at all.
            result = text ? text : "<null>";
        } else if (rc == SQLITE_DONE) {
            result = "";
        }
    }
    // The text belonged to the statement, so it was copied into `result` before this. The
    // statement must go before the connection, since sqlite3_close refuses to close while one is
    // still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Warnings and errors count, Info lines do not, so a test can ask for exactly one notice whatever
// else is logged.
bool IsNotice(const LogLine& line) {
    return line.level != LogLevel::Info;
}

// GoogleTest builds a new fixture for each test, so each one starts in a scratch folder of its own
// without a store or a backup.
class SqlitePrefsTest : public ::testing::Test {
protected:
    fs::path file() const { return dir_ / "prefs.sqlite3"; }
    fs::path backup() const { return dir_ / "prefs.sqlite3.bak"; }

    // A failed open is reported here, but null is still returned, so tests where that can happen
    // assert on the pointer before using it. The caller owns the store: a bare `Open();` destroys
    // it at once and is a whole session of its own, which is how tests get a backup made.
    std::unique_ptr<PrefsStore> Open() {
        SqlitePrefsOpen opened = OpenSqlitePrefs(file());
        EXPECT_EQ(opened.error, "");
        EXPECT_NE(opened.store, nullptr);
        return std::move(opened.store);
    }

    /// Files moved aside as damaged, without their -wal and -shm companions.
    std::vector<fs::path> CorruptFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // The companions of a moved store carry the same prefix, as in
            // "prefs.sqlite3.corrupt-...-wal". Counting them would make one damaged store look
            // like two.
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with("prefs.sqlite3.corrupt-") && !companion) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    testing_support::ScratchFolder scratch_{"prefs-test"};
    // Declared after scratch_ because it is initialised from it, and members are initialised in
    // order of declaration.
    const fs::path dir_ = scratch_.path();
};

TEST_F(SqlitePrefsTest, EveryTypeSurvivesCloseAndReopen) {
    // Longer than SQLite's default page of 4096 bytes, so the value has to spill over several
    // pages.
    const std::string longText(20000, 'x');
    {
        auto store = Open();
        store->SetInt("Level", 1);
        store->SetInt("cashh", -42);
        store->SetInt("st_itm_min", INT_MIN);
        store->SetInt("st_itm_max", INT_MAX);
        store->SetFloat("posx", -3.25f);
        store->SetFloat("roty", 1e30f);
        // The smallest float above zero, which turns into 0 or a neighbour if the value is rounded
        // anywhere on its way to the file and back.
        store->SetFloat("zz", std::numeric_limits<float>::denorm_min());
        store->SetFloat("far", -std::numeric_limits<float>::infinity());
        // Text that looks like a number: it has to come back as a string with the same characters,
        // not as an integer.
        store->SetString("Money", "-9223372036854775808");
        store->SetString("empty", "");
        store->SetString("long", longText);
        store->SetInt("收银", 3);
        store->SetString("currBuildValue_收银台", "收银台 ✓");
        store->SetInt("helpernum", 2);
        // The second write changes the key's type. One entry must remain, with the later type and
        // value, and no integer left beside it.
        store->SetString("helpernum", "now a text");
    }
    auto store = Open();
    const PrefEntries expected = {
        {"Level", 1},
        {"Money", std::string("-9223372036854775808")},
        {"cashh", -42},
        {"currBuildValue_收银台", std::string("收银台 ✓")},
        {"empty", std::string()},
        {"far", -std::numeric_limits<float>::infinity()},
        {"helpernum", std::string("now a text")},
        {"long", longText},
        {"posx", -3.25f},
        {"roty", 1e30f},
        {"st_itm_max", INT_MAX},
        {"st_itm_min", INT_MIN},
        {"zz", std::numeric_limits<float>::denorm_min()},
        {"收银", 3},
    };
    // Comparing the whole contents also catches keys that should not be there, which reading the
    // keys one by one would miss.
    EXPECT_EQ(store->Entries(), expected);
}

TEST_F(SqlitePrefsTest, CloseCommitsEveryWriteBeforeReturning) {
    auto store = Open();
    // Each round overwrites the same 1000 keys with round * i, so after the last round key i holds
    // 2 * i. A row with another value would be a write that was lost or committed out of order.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1000; ++i)
            store->SetInt("bar_itm_" + std::to_string(i), round * i);
    }
    store->Close();

    // The store is still alive here. A separate connection sees just what has been committed, so
    // this shows that Close itself did the work and not the destructor.
    EXPECT_EQ(RawQuery(file(), "SELECT count(*) FROM prefs"), "1000");
    // "bar_itm_" has 8 characters and substr counts from 1, so the number starts at 9: 'bar_itm_7'
    // gives 7, and its value must be 14.
    EXPECT_EQ(RawQuery(file(),
                       "SELECT count(*) FROM prefs WHERE type = 'int' AND value = 2 * "
                       "CAST(substr(key, 9) AS INTEGER)"),
              "1000");
    store->SetString("Money", "7");
    store->Close();
    EXPECT_EQ(RawQuery(file(), "SELECT value FROM prefs WHERE key = 'Money'"), "7")
        << "a write after a close is committed by the next close";
}

// A build without threads: the frame commits, between frames, what the
// writer thread would have.
TEST_F(SqlitePrefsTest, WithoutAWriterThreadCommitDueCommitsABatchOnceItsTimeHasCome) {
    int commits = 0;
    // The store has no thread of its own here, so the callback runs within CommitDue and Close on
    // the test's thread and a plain int is enough for the count.
    SqlitePrefsOpen opened =
        OpenSqlitePrefs(file(), {.ownThread = false, .committed = [&] { ++commits; }});
    ASSERT_NE(opened.store, nullptr) << opened.error;
    PrefsStore& store = *opened.store;
    // Reads through a second connection, so it shows what is in the file and not what the store
    // holds in memory. A key not yet committed reads as "".
    const auto saved = [&](const char* key) {
        return RawQuery(file(), std::string("SELECT value FROM prefs WHERE key = '") + key + "'");
    };

    store.SetString("Money", "5");
    EXPECT_EQ(saved("Money"), "") << "nothing is committed but by the game's call";
    store.CommitDue();
    EXPECT_EQ(saved("Money"), "5") << "the first batch goes out at once";
    EXPECT_EQ(commits, 1);

    store.SetString("Money", "6");
    store.CommitDue();
    EXPECT_EQ(saved("Money"), "5") << "a batch waits 50 ms after the last one";
    // A little over the 50 ms wait, so the batch is due by the next call.
    std::this_thread::sleep_for(60ms);
    store.CommitDue();
    EXPECT_EQ(saved("Money"), "6");

    store.SetInt("Level", 2);
    store.Close();
    EXPECT_EQ(saved("Level"), "2") << "a close commits at once";
    // One from the first CommitDue, one from the CommitDue after the sleep and one from Close. The
    // CommitDue that came too early added none.
    EXPECT_EQ(commits, 3);
    store.CommitDue();
    EXPECT_EQ(commits, 3) << "nothing pending, nothing committed";
}

TEST_F(SqlitePrefsTest, TheFileHasOneTableInWalMode) {
    // The store is a temporary and is destroyed at the end of this statement, which commits the
    // write and leaves the file closed for the queries below.
    Open()->SetInt("Sound", 1);
    // WAL mode is recorded in the database file, so a later connection that never asked for it
    // still reports it.
    EXPECT_EQ(RawQuery(file(), "PRAGMA journal_mode"), "wal");
    // group_concat joins the names of the tables found, so a second table would show up as
    // "prefs,other".
    EXPECT_EQ(RawQuery(file(), "SELECT group_concat(name) FROM sqlite_schema WHERE type = 'table'"),
              "prefs");
    EXPECT_EQ(RawQuery(file(), "SELECT type || ':' || value FROM prefs"), "int:1");
}

std::string StreamKey(int i) {
    return "stream_" + std::to_string(i);
}

/// The child's life: a first round of writes, a pause, then a stream of
/// writes, one key after another, until it is killed.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int readyFd) {
    SqlitePrefsOpen opened = OpenSqlitePrefs(file);
    // _exit leaves the forked child without running the exit handlers and stream flushes it
    // inherited from the test program. The codes 2 and 3 tell the two failures apart.
    if (!opened.store)
        _exit(2);
    PrefsStore& store = *opened.store;
    for (int i = 0; i < 300; ++i) {
        store.SetInt("st_itm_" + std::to_string(i), i);
        store.SetFloat("posx_" + std::to_string(i), static_cast<float>(i) * 0.5f);
        store.SetString("currBuildValue_收银" + std::to_string(i), std::to_string(-i));
    }
    // Writes the integers again with ten times the value, so the parent can tell that the later
    // write of a key won: key 7 must read 70, not 7.
    for (int i = 0; i < 300; ++i)
        store.SetInt("st_itm_" + std::to_string(i), i * 10);
    store.Close();
    // Sent after Close has returned, so once the parent has the byte, the whole first round is
    // committed and must survive the kill.
    if (write(readyFd, "r", 1) != 1)
        _exit(3);
    for (int i = 0;; ++i) {
        store.SetString(StreamKey(i), std::to_string(i));
        // Spreads the stream over time, so that it falls into many commits and the parent can
        // watch it grow.
        std::this_thread::sleep_for(200us);
    }
}

/// How much of the child's stream another reader of the file sees as
/// committed: SQLite's own acknowledgement that a commit is in. Read-only, so
/// that closing it never checkpoints the live store's WAL.
int CommittedStream(const fs::path& file) {
    // An underscore matches any character in LIKE, so it is escaped. The doubled backslash is C++
    // spelling for a single one in the SQL.
    const std::string count =
        RawQuery(file, "SELECT count(*) FROM prefs WHERE key LIKE 'stream\\_%' ESCAPE '\\'",
                 SQLITE_OPEN_READONLY);
    // RawQuery's "<error>" counts as nothing seen, since stoi would throw on it. A momentary
    // failure to read therefore just means another look.
    return count.empty() || count.front() == '<' ? 0 : std::stoi(count);
}

// A bound on a test that would otherwise hang, not a timing promise.
constexpr auto kGiveUpAfter = 120s;

TEST_F(SqlitePrefsTest, AKillLosesOnlyTheLastWritesAndNeverCorrupts) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The fork comes before this test opens a store, so the child inherits no SQLite connection or
    // writer thread of this test's making.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // Never returns, so the child cannot run on into the parent's half of the test.
        WriteUntilKilled(file(), ready[1]);
    }
    // The parent must give up its own write end, or the read below would wait forever when the
    // child dies early. With it closed, the read returns 0 and childReady is false.
    close(ready[1]);
    char byte = 0;
    const bool childReady = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    // Waits for a few commits of the stream made while the child goes on
    // writing, so the kill falls amid writes and commits; how long that
    // takes depends on the machine, what has been committed does not.
    int commitsSeen = 0;
    int confirmed = 0;
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (childReady && commitsSeen < 3 && std::chrono::steady_clock::now() < giveUp) {
        const int now = CommittedStream(file());
        // Adds one whenever the count has risen. Counts of 0, 40, 40, 90 and 130 make three
        // commits seen; a failed look, which reads as 0, adds nothing.
        commitsSeen += now > confirmed;
        confirmed = std::max(confirmed, now);
        std::this_thread::sleep_for(5ms);
    }
    // A last look just before the kill raises the lower bound for what must survive. The max keeps
    // the earlier figure if this read fails.
    confirmed = std::max(confirmed, CommittedStream(file()));
    kill(child, SIGKILL);
    int status = 0;
    // Killing and reaping come before the assertions, because a failed ASSERT leaves the test and
    // would otherwise leave the child running and writing.
    waitpid(child, &status, 0);
    ASSERT_TRUE(childReady) << "the child stopped before its first round of writes";
    // Rules out a child that ended by itself through _exit, which would leave the kill untested.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(commitsSeen, 3) << "the writer did not commit the stream while it was written";

    // Read-only, so that this look does not fold the leftover WAL into the database before the
    // store has had to recover from it itself.
    EXPECT_EQ(RawQuery(file(), "PRAGMA integrity_check", SQLITE_OPEN_READONLY), "ok");
    LogCapture log;
    auto store = Open();
    // A kill is an ordinary way to end: recovery gives no log line and moves nothing aside.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(CorruptFiles().empty());
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(store->GetInt("st_itm_" + std::to_string(i)), i * 10) << i;
        ASSERT_EQ(store->GetFloat("posx_" + std::to_string(i)), static_cast<float>(i) * 0.5f);
        ASSERT_EQ(store->GetString("currBuildValue_收银" + std::to_string(i)), std::to_string(-i));
    }
    // Commits land whole and in order, so the surviving stream is a prefix
    // of what was written, and it holds at least all that was committed
    // before the kill: the kill took only writes not yet committed.
    int kept = 0;
    // Stops at the first missing key, so `kept` is the length of the unbroken run from stream_0.
    while (store->HasKey(StreamKey(kept)))
        ++kept;
    EXPECT_GE(kept, confirmed);
    // If keys 0, 1 and 3 were there, the run would be 2 but the count 3. Equality shows that
    // nothing lies beyond the first gap.
    EXPECT_EQ(CommittedStream(file()), kept) << "a write after a gap survived";
}

// What lies at the backup's path when the damaged store is opened.
enum class Backup { None, Good, Damaged };

// One row of the table of damage tests. `name` becomes part of the test's name, so it must be
// unique and without spaces.
struct DamageCase {
    const char* name;
    // Turns a sound store's bytes into what is left on disk.
    std::string (*damage)(const fs::path& file);
    bool withWal;
    Backup backup;
};

std::string Garbage(const fs::path&) {
    return std::string(4096, '\x5a') + "not a preference store";
}
std::string Emptied(const fs::path&) {
    return {};
}
// SQLite's file header is 100 bytes long, so the header survives and claims pages that are no
// longer there. A check of the header alone would accept this file.
std::string Truncated(const fs::path& file) {
    return ReadBytes(file).substr(0, 100);
}

// Makes a sound SQLite database that is not a preference store. RawQuery has closed it before the
// bytes are read, so they are complete, and the helper file is removed so that just the bytes are
// left.
std::string DatabaseOf(const fs::path& file, const char* sql) {
    const fs::path other = fs::path(file).replace_filename("other.sqlite3");
    RawQuery(other, sql);
    std::string bytes = ReadBytes(other);
    fs::remove(other);
    return bytes;
}
// Not empty, yet too short for a database header: a case between Emptied and Truncated.
std::string OneByte(const fs::path&) {
    return "\x53";
}
// Setting user_version makes SQLite write its first page. Without a write the file would stay at
// zero bytes, which is the Emptied case.
std::string NoTables(const fs::path& file) {
    return DatabaseOf(file, "PRAGMA user_version = 7");
}
std::string AnotherTable(const fs::path& file) {
    return DatabaseOf(file, "CREATE TABLE scores(name TEXT, points INTEGER)");
}
// The table has the right name but no type column, so looking for a table called prefs is not
// enough to recognise a store.
std::string PrefsOfAnotherShape(const fs::path& file) {
    return DatabaseOf(file, "CREATE TABLE prefs(key TEXT, value)");
}

class DamagedStore : public SqlitePrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideAndReplacedByTheBackupOrANewStore) {
    const DamageCase& c = GetParam();
    Open()->SetString("Money", "512");
    if (c.backup != Backup::None)
        Open();  // this open backs up the first session's writes
    if (c.backup == Backup::Damaged)
        WriteBytes(backup(), "broken backup");
    if (c.backup == Backup::None)
        fs::remove(backup());
    // The damage is worked out from the sound file first and then written over it, and `bytes` is
    // kept to compare with the file that was moved aside.
    const std::string bytes = c.damage(file());
    WriteBytes(file(), bytes);
    if (c.withWal)
        WriteBytes(dir_ / "prefs.sqlite3-wal", "stray wal");

    LogCapture log;
    auto store = Open();
    ASSERT_NE(store, nullptr);

    const std::vector<fs::path> moved = CorruptFiles();
    ASSERT_EQ(moved.size(), 1u);
    // Exact bytes: the damaged file is kept as it was found, with no attempt at repair written
    // into it.
    EXPECT_EQ(ReadBytes(moved[0]), bytes);
    if (c.withWal) {
        EXPECT_EQ(ReadBytes(moved[0].string() + "-wal"), "stray wal");
    }
    // "prefs.sqlite3.corrupt-" has 22 characters, 13 for the store's name and 9 for ".corrupt-",
    // so what remains is the stamp.
    const std::string stamp = moved[0].filename().string().substr(22);
    EXPECT_EQ(stamp.size(), 16u) << stamp;
    EXPECT_EQ(stamp.back(), 'Z');

    const std::vector<LogLine> lines = log.lines();
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(), IsNotice), 1);
    const std::string& line = lines[0].text;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // The closing quote matters: the moved file and the backup both begin with the store's path,
    // so without it their names alone would satisfy this check.
    EXPECT_NE(line.find(file().string() + "'"), std::string::npos) << line;
    EXPECT_NE(line.find(moved[0].string()), std::string::npos) << line;
    EXPECT_NE(line.find(backup().string()), std::string::npos) << line;

    if (c.backup == Backup::Good) {
        EXPECT_EQ(store->Entries(), (PrefEntries{{"Money", std::string("512")}}));
    } else {
        // A damaged backup counts the same as none: the store starts empty.
        EXPECT_TRUE(store->Entries().empty());
    }
    store->SetInt("Level", 1);
    store.reset();
    EXPECT_EQ(Open()->GetInt("Level"), 1) << "the replacement is a working store";
}

// The cases are chosen and not a full cross product: each kind of damage appears at least once,
// and a stray WAL and a bad backup once each. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    ::testing::Values(DamageCase{"GarbageWithBackup", Garbage, false, Backup::Good},
                      DamageCase{"GarbageAndItsWal", Garbage, true, Backup::None},
                      DamageCase{"EmptiedWithBackup", Emptied, false, Backup::Good},
                      DamageCase{"TruncatedWithBackup", Truncated, false, Backup::Good},
                      DamageCase{"TruncatedWithoutBackup", Truncated, false, Backup::None},
                      DamageCase{"OneByteWithBackup", OneByte, false, Backup::Good},
                      DamageCase{"OneByteWithoutBackup", OneByte, false, Backup::None},
                      DamageCase{"NoTablesWithBackup", NoTables, false, Backup::Good},
                      DamageCase{"AnotherTableWithBackup", AnotherTable, false, Backup::Good},
                      DamageCase{"AnotherTableAndBadBackup", AnotherTable, false, Backup::Damaged},
                      DamageCase{"PrefsOfAnotherShape", PrefsOfAnotherShape, false, Backup::Good}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefsTest, EachLaterSoundOpenRefreshesTheBackup) {
    Open()->SetInt("cashh", 4);
    EXPECT_FALSE(fs::exists(backup())) << "the start that created the store backs nothing up";
    Open();
    EXPECT_EQ(RawQuery(backup(), "SELECT value FROM prefs WHERE key = 'cashh'"), "4");
    // The backup is not in WAL mode, so it is complete as one file and can be copied or restored
    // without companions.
    EXPECT_EQ(RawQuery(backup(), "PRAGMA journal_mode"), "delete");
}

/// A store with "Money" = "810" committed and backed up by a second start.
class BackedUpStore : public SqlitePrefsTest {
protected:
    void SetUp() override {
        SqlitePrefsTest::SetUp();
        Open()->SetString("Money", "810");
        Open();
        // Taken after the second session has ended. Comparing bytes later shows that the backup
        // was not rewritten with newer contents.
        backupBytes_ = ReadBytes(backup());
        ASSERT_EQ(RawQuery(backup(), "SELECT value FROM prefs"), "810");
    }
    std::string backupBytes_;
};

TEST_F(BackedUpStore, AMissingStoreIsRestoredFromTheBackupWhichStaysAsItWas) {
    fs::remove(file());
    LogCapture log;
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("Money"), "810");
    EXPECT_EQ(ReadBytes(backup()), backupBytes_) << "the restoring start leaves the backup alone";
    const std::vector<LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("restored the backup"), std::string::npos) << lines[0].text;
    store.reset();
    EXPECT_EQ(Open()->GetString("Money"), "810");
}

TEST_F(BackedUpStore, AStrayWalOfADeletedStoreIsMovedAsideNotReplayed) {
    WriteBytes(dir_ / "prefs.sqlite3-wal", "a WAL from the deleted store");
    fs::remove(file());
    auto store = Open();
    EXPECT_EQ(store->GetString("Money"), "810");
    // CorruptFiles leaves the companions out, so the moved WAL is counted here.
    int movedWals = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        movedWals += name.starts_with("prefs.sqlite3.corrupt-") && name.ends_with("-wal");
    }
    EXPECT_EQ(movedWals, 1);
}

TEST_F(BackedUpStore, ARestoreThatCannotWriteKeepsTheBackupAndRefusesToStart) {
    fs::remove(file());
    // Something in the way of the copy that is built beside the store.
    fs::create_directories(dir_ / "prefs.sqlite3.new" / "in-the-way");
    const SqlitePrefsOpen refused = OpenSqlitePrefs(file());
    EXPECT_EQ(refused.store, nullptr);
    EXPECT_NE(refused.error.find("could not restore the backup"), std::string::npos)
        << refused.error;
    EXPECT_NE(refused.error.find("kept"), std::string::npos) << refused.error;
    EXPECT_EQ(ReadBytes(backup()), backupBytes_);
    // If an empty store were left here, the next start would find a sound file and never come to
    // the restore.
    EXPECT_FALSE(fs::exists(file())) << "no empty store that a later start would back up";

    fs::remove_all(dir_ / "prefs.sqlite3.new");
    EXPECT_EQ(Open()->GetString("Money"), "810");
}

TEST_F(BackedUpStore, AStartThatRestoredDoesNotReplaceTheBackupButTheNextOneDoes) {
    WriteBytes(file(), "damaged");
    // This session opens with the restored "810" and writes "900". The backup keeps its old bytes,
    // as it is refreshed at the start of a session and not when a restoring one ends.
    Open()->SetString("Money", "900");
    EXPECT_EQ(ReadBytes(backup()), backupBytes_);
    Open();
    EXPECT_EQ(RawQuery(backup(), "SELECT value FROM prefs"), "900");
}

/// Changes one byte of the key `key` inside the store's key index, leaving
/// the table and the b-tree's shape intact: the damage only a full
/// integrity check finds.
void DamageTheKeyIndex(const fs::path& file, const std::string& key) {
    // SQLite gives this name to the index it makes by itself for the table's primary key. The file
    // must be closed and its WAL folded in, since just the main file is read and changed.
    const int root = std::stoi(RawQuery(
        file, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'"));
    const int pageSize = std::stoi(RawQuery(file, "PRAGMA page_size"));
    std::string bytes = ReadBytes(file);
    // Pages are numbered from 1: with pages of 4096 bytes, root page 3 begins at byte 2 * 4096 =
    // 8192.
    const std::size_t page = static_cast<std::size_t>(root - 1) * pageSize;
    // The key is also stored in the table's own page, so the search starts at the index page. A
    // hit on a later page, or none at all, which gives npos, fails the bound below.
    const std::size_t at = bytes.find(key, page);
    ASSERT_LT(at, page + pageSize) << "the key is not on the index page";
    // "Money" becomes "Monez": same length, and still in order as the store's one key, so the page
    // stays well formed and just disagrees with the table.
    bytes[at + key.size() - 1] = 'z';
    WriteBytes(file, bytes);
}

TEST_F(BackedUpStore, IndexDamageIsFoundAtStartAndTheBackupRestored) {
    DamageTheKeyIndex(file(), "Money");
    ASSERT_EQ(RawQuery(file(), "PRAGMA quick_check"), "ok") << "damage a quick check would miss";
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(store->GetString("Money"), "810");
    EXPECT_EQ(CorruptFiles().size(), 1u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("integrity_check"), std::string::npos)
        << log.lines()[0].text;
    EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << log.lines()[0].text;
    store->SetString("Money", "820");
    store.reset();
    // With the damaged index, a look-up of "Money" would miss the row and the write could add a
    // second one. A single row shows that the restored index is sound.
    EXPECT_EQ(RawQuery(file(), "SELECT count(*) FROM prefs WHERE key = 'Money'"), "1");
}

/// Breaks rows' types as a flipped bit or another tool could, past the
/// table's CHECK.
void BreakTypes(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, ("PRAGMA ignore_check_constraints = ON; " + sql).c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

TEST_F(BackedUpStore, RowsOfARefusedTypeAreMendedInACopyAndTheStoreIsKeptAside) {
    {
        auto store = Open();
        store->SetInt("cashh", 3);
        store->SetFloat("posx", 1.5f);
        store->SetString("Money", "990");
        store->SetInt("Level", 1);
    }
    // Each type name is one bit away from the right one in a single character: 't' 0x74 to '|'
    // 0x7c, 'a' 0x61 to 0xe1, and 'g' 0x67 to 'G' 0x47.
    BreakTypes(file(),
               "UPDATE prefs SET type = 'in|' WHERE key = 'cashh';"
               "UPDATE prefs SET type = 'flo' || char(0xe1) || 't' WHERE key = 'posx';"
               "UPDATE prefs SET type = 'strinG' WHERE key = 'Money'");
    ASSERT_EQ(RawQuery(file(), "PRAGMA integrity_check", SQLITE_OPEN_READONLY), "ok")
        << "damage a read-only check does not see";
    const std::string brokenBytes = ReadBytes(file());

    LogCapture log;
    auto store = Open();
    ASSERT_NE(store, nullptr);
    const std::vector<LogLine> lines = log.lines();
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(), IsNotice), 1);
    EXPECT_NE(lines[0].text.find("3 rows of a type the table refuses"), std::string::npos)
        << lines[0].text;
    EXPECT_NE(lines[0].text.find("(3 mended)"), std::string::npos) << lines[0].text;
    ASSERT_EQ(CorruptFiles().size(), 1u);
    // Compared inside EXPECT_TRUE, so that a failure does not print two whole binary files.
    EXPECT_TRUE(ReadBytes(CorruptFiles()[0]) == brokenBytes)
        << "the broken store is kept as it was";
    // "990" was written after the backup was made, which holds "810". Reading it here shows that
    // the rows came from the broken store itself and not from the backup.
    EXPECT_EQ(
        store->Entries(),
        (PrefEntries{{"Level", 1}, {"Money", std::string("990")}, {"cashh", 3}, {"posx", 1.5f}}));
    EXPECT_TRUE(ReadBytes(backup()) == backupBytes_) << "the mending start leaves the backup alone";

    store.reset();
    Open();
    EXPECT_EQ(RawQuery(backup(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(RawQuery(backup(), "SELECT type || ':' || value FROM prefs WHERE key = 'cashh'"),
              "int:3")
        << "the next start backs up the mended store";
}

TEST_F(BackedUpStore, ABackupWithARowOfARefusedTypeIsRestoredMended) {
    // The wrong type is in the backup this time, so a restore that just copied the file would
    // bring the refused row into the new store.
    BreakTypes(backup(), "UPDATE prefs SET type = 'strinG' WHERE key = 'Money'");
    fs::remove(file());
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("Money"), "810");
    store.reset();
    EXPECT_EQ(RawQuery(file(), "PRAGMA integrity_check"), "ok");
}

TEST_F(BackedUpStore, AStoreWithFewerKeysThanANewGameNeverReplacesTheBackup) {
    RawQuery(file(), "DELETE FROM prefs");
    // The keys are counted as the session finds them, before its own writes. The first session
    // finds none and adds "Money", the second finds one and adds "Level", and the third finds two,
    // which reaches the minimum, so it replaces the backup.
    const SqlitePrefsSettings twoKeys{.backupMinimumKeys = 2};
    OpenSqlitePrefs(file(), {}, twoKeys).store->SetString("Money", "200");
    EXPECT_EQ(ReadBytes(backup()), backupBytes_) << "one key is fewer than a new game's two";
    OpenSqlitePrefs(file(), {}, twoKeys).store->SetInt("Level", 1);
    EXPECT_EQ(ReadBytes(backup()), backupBytes_);
    OpenSqlitePrefs(file(), {}, twoKeys);
    EXPECT_EQ(RawQuery(backup(), "SELECT count(*) FROM prefs"), "2");
}

/// Leaves `file` as a kill in the middle of a rollback-journal transaction
/// would: some new pages written into the file, the old ones in a hot journal.
void LeaveAHotJournal(const fs::path& file) {
    const fs::path scratch = fs::path(file).replace_filename("scratch.sqlite3");
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    // A cache of two pages cannot hold the roughly 600 KB (200 rows of 3000 bytes) that the UPDATE
    // touches, so SQLite has to write changed pages into the file before any commit, after saving
    // the old ones in the journal.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL"
                 " CHECK(type IN ('int','float','string')), value NOT NULL);"
                 "INSERT INTO prefs VALUES ('Money', 'string', '810');"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                 " INSERT INTO prefs SELECT 'bar_itm_' || i, 'string', zeroblob(3000) FROM n;"
                 "BEGIN; UPDATE prefs SET value = 'lost';",
                 nullptr, nullptr, nullptr);
    // Both files are copied while the transaction is still open. Closing the connection rolls it
    // back and removes the journal, so copying later would yield a sound store and no journal.
    fs::copy_file(scratch, file, fs::copy_options::overwrite_existing);
    // SQLite finds a journal by its name, the database's path with "-journal" added, so the copy
    // has to be named after the new file.
    fs::copy_file(scratch.string() + "-journal", file.string() + "-journal",
                  fs::copy_options::overwrite_existing);
    sqlite3_close(db);
    fs::remove(scratch);
}

TEST_F(SqlitePrefsTest, AHotRollbackJournalIsRolledBackAtStart) {
    LeaveAHotJournal(file());
    // Without a filled journal the test would pass and prove nothing. The size is read from the
    // file system because a look through SQLite would already roll the journal back.
    ASSERT_GT(fs::file_size(dir_ / "prefs.sqlite3-journal"), 0u);
    LogCapture log;
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("Money"), "810");
    EXPECT_TRUE(CorruptFiles().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqlitePrefsTest, ASecondGameOnTheSameSaveIsRefusedNamingTheFile) {
    auto first = Open();
    const SqlitePrefsOpen second = OpenSqlitePrefs(file());
    EXPECT_EQ(second.store, nullptr);
    EXPECT_NE(second.error.find("'" + file().string() + "' is in use"), std::string::npos)
        << second.error;
    first.reset();
    EXPECT_NE(OpenSqlitePrefs(file()).store, nullptr) << "the lock goes with the first game";
}

TEST_F(SqlitePrefsTest, APathThatCannotHoldAStoreGivesItsRealCauseAndNoStore) {
    // A plain file in the middle of a path: no folder can be created beneath it.
    WriteBytes(dir_ / "plain-file", "a file, not a folder");
    fs::create_directories(dir_ / "folder-in-the-way" / "prefs.sqlite3");
    const struct {
        fs::path target;
        const char* cause;
    } cases[] = {
        {dir_ / "plain-file" / "shopfloor" / "prefs.sqlite3", "cannot create the folder"},
        {dir_ / "folder-in-the-way" / "prefs.sqlite3", "is a folder"},
        {"/dev/null", "is a device"},
    };
    for (const auto& c : cases) {
        const SqlitePrefsOpen opened = OpenSqlitePrefs(c.target);
        EXPECT_EQ(opened.store, nullptr) << c.target;
        EXPECT_NE(opened.error.find(c.cause), std::string::npos) << opened.error;
        EXPECT_EQ(opened.error.find('\n'), std::string::npos) << opened.error;
    }
}

TEST_F(SqlitePrefsTest, EveryLinkToTheStoreSharesOneLockAndWritesThroughToTheFile) {
    fs::create_directories(dir_ / "real");
    const fs::path real = dir_ / "real" / "prefs.sqlite3";
    fs::create_symlink(real, file());
    // A relative link is resolved from the folder it lies in, so this leads to the link at file()
    // and from there back to `real`: two steps to the same store.
    fs::create_symlink("../prefs.sqlite3", dir_ / "real" / "again.sqlite3");
    {
        SqlitePrefsOpen first = OpenSqlitePrefs(file());
        ASSERT_NE(first.store, nullptr) << "a link to a store not made yet: " << first.error;
        first.store->SetString("Money", "600");
        // The lock has to belong to the file the links end at. A lock on the name as given would
        // let these two through.
        for (const fs::path& other : {real, dir_ / "real" / "again.sqlite3"}) {
            const SqlitePrefsOpen second = OpenSqlitePrefs(other);
            EXPECT_EQ(second.store, nullptr) << other;
            EXPECT_NE(second.error.find("is in use"), std::string::npos) << second.error;
        }
    }
    EXPECT_TRUE(fs::is_symlink(file())) << "the link is not replaced by a file";
    // symlink_status does not follow links, so this says that `real` itself is a file and not
    // another link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real)));
    EXPECT_EQ(RawQuery(real, "SELECT value FROM prefs"), "600");
    // A damaged store behind the link is replaced where it lies, too.
    Open();
    // The open just before this made the backup, which is where the "600" below comes from.
    WriteBytes(real, "damaged");
    EXPECT_EQ(Open()->GetString("Money"), "600");
    EXPECT_TRUE(fs::is_symlink(file()));
}

TEST_F(SqlitePrefsTest, AStoreWithASecondNameOrALinkLoopIsRefusedInOneLine) {
    Open()->SetInt("Level", 1);
    // SQLite names the WAL after the path it was given, so two names for one file would mean two
    // WALs that know nothing of each other. That is a reason to refuse both names.
    fs::create_hard_link(file(), dir_ / "twin.sqlite3");
    fs::create_symlink(dir_ / "b", dir_ / "a");
    fs::create_symlink(dir_ / "a", dir_ / "b");
    const struct {
        fs::path target;
        const char* cause;
    } cases[] = {
        {file(), "has another name (a hard link)"},
        {dir_ / "twin.sqlite3", "has another name (a hard link)"},
        {dir_ / "a", "leads round in a loop"},
    };
    for (const auto& c : cases) {
        const SqlitePrefsOpen opened = OpenSqlitePrefs(c.target);
        EXPECT_EQ(opened.store, nullptr) << c.target;
        EXPECT_NE(opened.error.find(c.cause), std::string::npos) << opened.error;
        EXPECT_EQ(opened.error.find('\n'), std::string::npos) << opened.error;
    }
    // The refused opens left the data as it was, seen here through the other name.
    EXPECT_EQ(RawQuery(dir_ / "twin.sqlite3", "SELECT value FROM prefs"), "1");
}

TEST_F(SqlitePrefsTest, ABareFileNameIsAStoreInTheCurrentFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    // A bare name has no folder part, so there is nothing to create. The working folder is changed
    // back straight after the open, so the write further down shows that the store no longer
    // depends on it.
    SqlitePrefsOpen opened = OpenSqlitePrefs("myshop.sqlite3");
    fs::current_path(before);
    EXPECT_EQ(opened.error, "");
    ASSERT_NE(opened.store, nullptr);
    opened.store->SetInt("Level", 1);
    opened.store.reset();
    EXPECT_EQ(RawQuery(dir_ / "myshop.sqlite3", "SELECT value FROM prefs"), "1");
}

TEST_F(SqlitePrefsTest, AReadOnlyFolderIsNamedAsSuch) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directories(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const SqlitePrefsOpen opened = OpenSqlitePrefs(dir_ / "locked" / "prefs.sqlite3");
    // Given back before the checks, so that the scratch folder can be removed even if one of them
    // fails.
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_NE(opened.error.find("permission denied"), std::string::npos) << opened.error;
}

TEST_F(SqlitePrefsTest, CreatesAMissingFolder) {
    // Neither "data" nor "shopfloor" exists yet, so more than one level has to be made.
    const fs::path nested = dir_ / "data" / "shopfloor" / "prefs.sqlite3";
    OpenSqlitePrefs(nested).store->SetInt("Level", 1);
    EXPECT_EQ(OpenSqlitePrefs(nested).store->GetInt("Level"), 1);
}

TEST_F(SqlitePrefsTest, AMistypedNumberReadsAsDefaultAndStaysUntilRewritten) {
    Open();
    // The types are ones the table allows, so the rows get past its CHECK; it is the values that
    // do not fit. 1.5 is not whole and 4294967296 is 2^32, beyond an int. The last two rows are
    // good, including a whole number under a float.
    RawQuery(file(),
             "INSERT INTO prefs VALUES ('cashh', 'int', 'abc'), ('posx', 'float', 'left'),"
             " ('lead1', 'int', 1.5), ('helpernum', 'int', 4294967296),"
             " ('Sound', 'int', 1), ('zz', 'float', 2)");
    LogCapture log;
    auto store = Open();
    // One line each for cashh, posx, lead1 and helpernum. The count matters for helpernum: 2^32
    // cut to 32 bits is 0 too, so its value alone would not show whether it was refused or cut
    // short.
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_TRUE(store->HasKey("cashh"));
    EXPECT_EQ(store->GetInt("cashh"), 0);
    EXPECT_EQ(store->GetFloat("posx"), 0.0f);
    EXPECT_EQ(store->GetInt("lead1"), 0);
    EXPECT_EQ(store->GetInt("helpernum"), 0);
    EXPECT_EQ(store->GetInt("Sound"), 1);
    EXPECT_EQ(store->GetFloat("zz"), 2.0f);

    store->SetInt("cashh", 3);
    store.reset();
    // Reading a bad value as the default must not write that default back: posx, never set, still
    // holds its text, while cashh was set and is now a proper integer.
    EXPECT_EQ(
        RawQuery(file(), "SELECT typeof(value) || ':' || value FROM prefs WHERE key = 'posx'"),
        "text:left");
    EXPECT_EQ(
        RawQuery(file(), "SELECT typeof(value) || ':' || value FROM prefs WHERE key = 'cashh'"),
        "integer:3");
}

TEST_F(SqlitePrefsTest, ANumberOrBlobUnderATextKeyReadsAsItsText) {
    Open();
    RawQuery(file(),
             "INSERT INTO prefs VALUES ('Money', 'string', 5000), ('currBuildValue_a', 'string',"
             " CAST('120' AS BLOB)), ('currBuildValue_b', 'string', 2.5)");
    LogCapture log;
    auto store = Open();
    // Numbers and blobs have a text form, so under a string key they are accepted without a
    // warning, unlike text under a number key.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store->GetString("Money"), "5000");
    EXPECT_EQ(store->GetString("currBuildValue_a"), "120");
    EXPECT_EQ(store->GetString("currBuildValue_b"), "2.5");
}

/// SQLite's own file system made the default while alive, on a disk whose
/// free room the test sets: a write that would grow a file past it is
/// refused as a full disk refuses it; truncating or deleting a file gives
/// its room back.
class NearlyFullDisk {
public:
    // Half the largest value, so that adding room freed by deletes and truncations cannot overflow
    // it.
    static constexpr long long kUnlimited = std::numeric_limits<long long>::max() / 2;

    NearlyFullDisk() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
        // SQLite's callbacks are plain functions without an object, so they find the disk through
        // this pointer. Just one NearlyFullDisk can be alive at a time.
        current_ = this;
        vfs_.zName = "nearly-full-disk";
        // SQLite sets aside this many bytes per open file: the wrapper's own part first, then the
        // room the real file needs behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = Open;
        vfs_.xDelete = Delete;
        // The 1 makes it the default, so stores opened without naming a file system use it.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Connections opened on this disk still point into vfs_, so they must be closed before it
    // goes. The tests declare the disk before the store, which destroys them in that order.
    ~NearlyFullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        current_ = nullptr;
    }
    NearlyFullDisk(const NearlyFullDisk&) = delete;
    NearlyFullDisk& operator=(const NearlyFullDisk&) = delete;

    void LeaveRoom(long long bytes) { room_ = bytes; }
    /// Refuses every write that grows a file, whatever room is left.
    void Refuse(bool refuse) { refuseAll_ = refuse; }
    /// Refuses room for a WAL store's shared-memory file as the system's
    /// file system does when the disk is full.
    void RefuseSharedMemory(bool refuse) { refuseShm_ = refuse; }
    int refusedWrites() const { return refused_; }

private:
    struct File {
        // Must come first, because SQLite knows the object as a sqlite3_file and the casts in both
        // directions rely on the two sharing an address.
        sqlite3_file base;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real(); }
    static sqlite3_int64 SizeOf(sqlite3_file* file) {
        sqlite3_int64 size = 0;
        Real(file)->pMethods->xFileSize(Real(file), &size);
        return size;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        sqlite3_file* real = reinterpret_cast<File*>(file)->real();
        // The real file system gets its own object and not this copy of it, since its functions
        // expect to be called with that.
        const int rc = current_->base_->xOpen(current_->base_, name, real, flags, outFlags);
        // SQLite closes a file whose pMethods is set even when opening it failed, so this is set
        // exactly when the real file needs closing.
        file->pMethods = real->pMethods ? &kMethods : nullptr;
        return rc;
    }
    static int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
        std::error_code ec;
        // The size has to be read before the file is gone. If there is no file, `ec` is set and no
        // room is given back.
        const auto size = fs::file_size(name, ec);
        const int rc = current_->base_->xDelete(current_->base_, name, syncFolder);
        if (rc == SQLITE_OK && !ec)
            current_->room_ += static_cast<long long>(size);
        return rc;
    }
    static int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
        // Just the part beyond the present end takes room: with a file of 8192 bytes, writing 4096
        // at offset 4096 grows it by 0, at offset 8192 by 4096. Overwriting in place therefore
        // works even on a full disk.
        const long long growth = std::max<long long>(0, offset + size - SizeOf(file));
        if (growth > 0 && (current_->refuseAll_ || growth > current_->room_)) {
            ++current_->refused_;
            return SQLITE_FULL;
        }
        current_->room_ -= growth;
        return Real(file)->pMethods->xWrite(Real(file), data, size, offset);
    }
    static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
        // Measured before the truncation, since the old size cannot be read afterwards.
        const long long freed = std::max<long long>(0, SizeOf(file) - size);
        const int rc = Real(file)->pMethods->xTruncate(Real(file), size);
        if (rc == SQLITE_OK)
            current_->room_ += freed;
        return rc;
    }

    // Every other call goes straight to SQLite's own file.
    template <auto Method, class... Args>
    static int Forward(sqlite3_file* file, Args... args) {
        // Picks the same entry from the real file's table and calls it with the real file in place
        // of the wrapper, leaving the other arguments as they are.
        return (Real(file)->pMethods->*Method)(Real(file), args...);
    }
    static int Close(sqlite3_file* file) {
        const int rc = Real(file)->pMethods->xClose(Real(file));
        file->pMethods = nullptr;
        return rc;
    }
    static void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
    static int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** at) {
        if (current_->refuseShm_) {
            // The result code says that sizing the shared memory failed but not why; errno carries
            // the reason, a full disk.
            errno = ENOSPC;
            return SQLITE_IOERR_SHMSIZE;
        }
        return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, at);
    }

    // The entries are positional and must stay in the order of sqlite3_io_methods.
    static constexpr sqlite3_io_methods kMethods = {
        3,
        Close,
        Forward<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
        Write,
        Truncate,
        Forward<&sqlite3_io_methods::xSync, int>,
        Forward<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
        Forward<&sqlite3_io_methods::xLock, int>,
        Forward<&sqlite3_io_methods::xUnlock, int>,
        Forward<&sqlite3_io_methods::xCheckReservedLock, int*>,
        Forward<&sqlite3_io_methods::xFileControl, int, void*>,
        Forward<&sqlite3_io_methods::xSectorSize>,
        Forward<&sqlite3_io_methods::xDeviceCharacteristics>,
        ShmMap,
        Forward<&sqlite3_io_methods::xShmLock, int, int, int>,
        ShmBarrier,
        Forward<&sqlite3_io_methods::xShmUnmap, int>,
        Forward<&sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>,
        Forward<&sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>,
    };

    static inline NearlyFullDisk* current_ = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    // These are atomic because the test changes them while the store's writer thread is in Write
    // or ShmMap.
    std::atomic<long long> room_{kUnlimited};
    std::atomic<bool> refuseAll_{false};
    std::atomic<bool> refuseShm_{false};
    std::atomic<int> refused_{0};
};

/// Waits for `done` to hold; a bound on a test that would otherwise hang.
template <class Condition>
bool Eventually(Condition done) {
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!done() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(5ms);
    // Asks once more, so a condition that came true during the last sleep still counts. `done` may
    // run many times and should change nothing.
    return done();
}

int Count(const LogCapture& log, std::string_view text) {
    const std::vector<LogLine> lines = log.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.text.find(text) != std::string::npos;
    }));
}

TEST_F(SqlitePrefsTest, AFullDiskWarnsOnceKeepsPlayingAndSavesAgainOnceThereIsRoom) {
    // Declared before the store, so the disk is still there when the store is closed at the end,
    // even if an assertion leaves the test early.
    NearlyFullDisk disk;
    auto store = Open();
    store->SetString("Money", "810");
    store->Close();

    LogCapture log;
    // Full to the byte, and whatever the store frees goes to other programs.
    disk.Refuse(true);
    store->SetString("Money", "900");
    store->SetInt("helpernum", 2);
    // Three attempts at least: the first warns, the retries must not.
    ASSERT_TRUE(Eventually([&] { return disk.refusedWrites() >= 3; }));
    // Added while writes are being refused, so it has to join the changes still waiting and be
    // saved along with them.
    store->SetInt("helperspeed", 1);
    EXPECT_EQ(store->GetString("Money"), "900") << "the game goes on from memory";
    EXPECT_EQ(Count(log, "the disk is full"), 1);

    disk.Refuse(false);
    // Nothing is written or closed between giving the room back and this wait, so the store has to
    // try again by itself.
    EXPECT_TRUE(Eventually([&] { return Count(log, "works again") == 1; }));
    EXPECT_TRUE(store->Close());
    store.reset();
    EXPECT_EQ(Count(log, "could not be saved"), 0);
    store = Open();
    EXPECT_EQ(store->GetString("Money"), "900");
    EXPECT_EQ(store->GetInt("helpernum"), 2);
    EXPECT_EQ(store->GetInt("helperspeed"), 1);

    disk.Refuse(true);
    store->SetString("Money", "1000");
    store->SetInt("helpernum", 3);
    store->SetInt("helpercarry", 2);
    EXPECT_FALSE(store->Close()) << "the game's exit says the changes are lost";
    store.reset();
    // Money, helpernum and helpercarry are the three changes. The failed Close and the destruction
    // after it give one such line between them.
    EXPECT_EQ(Count(log, "Prefs: 3 changes could not be saved to '" + file().string() + "'"), 1);
    EXPECT_EQ(Count(log, "could not be saved"), 1);
    disk.Refuse(false);
    EXPECT_EQ(Open()->GetString("Money"), "900") << "the last saved state is whole";
}

TEST_F(SqlitePrefsTest, OnANearlyFullDiskTheWalDoesNotEatTheLastRoom) {
    // Room for the store and a small WAL, not for a WAL of SQLite's default
    // 4 MB, which once the disk is full cannot be checkpointed into the store
    // any more: each round rewrites 20 keys of 1 KB.
    NearlyFullDisk disk;
    auto store = Open();
    const auto writeRound = [&](int round) {
        for (int i = 0; i < 20; ++i)
            store->SetString("currBuildValue_" + std::to_string(i),
                             std::string(1000, 'a' + round % 26));
        store->Close();
    };
    // The first round runs with unlimited room, so the store already has its pages. Later values
    // have the same length and mostly reuse them, which leaves the WAL as the file that would
    // grow.
    writeRound(0);
    LogCapture log;
    // 60 rounds of 20 values of 1000 bytes are 1.2 MB, more than twice this room. A WAL that was
    // never cut back would not fit.
    disk.LeaveRoom(512 * 1024);
    for (int round = 1; round <= 60; ++round)
        writeRound(round);
    store.reset();
    EXPECT_EQ(Count(log, "could not be saved"), 0);
    EXPECT_LE(Count(log, "the disk is full"), 1);
    // A full disk may be met once on the way, but then the store must also have recovered from it.
    EXPECT_EQ(Count(log, "the disk is full"), Count(log, "works again"));
    // The last round is 60 and 60 % 26 is 8, so the value is a thousand times 'i'.
    EXPECT_EQ(Open()->GetString("currBuildValue_7"), std::string(1000, 'a' + 60 % 26));
}

TEST_F(SqlitePrefsTest, NoRoomForTheWorkingFilesSaysSoNotThatTheStoreIsUnreadable) {
    NearlyFullDisk disk;
    Open()->SetString("Money", "810");
    disk.RefuseSharedMemory(true);
    const SqlitePrefsOpen refused = OpenSqlitePrefs(file());
    EXPECT_EQ(refused.store, nullptr);
    EXPECT_NE(refused.error.find("the disk is full"), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find("free some space"), std::string::npos) << refused.error;
    EXPECT_EQ(refused.error.find("cannot read"), std::string::npos) << refused.error;
    // Lack of room is not damage: the store stays where it is, and the open below finds it whole
    // once there is room.
    EXPECT_TRUE(CorruptFiles().empty());
    disk.RefuseSharedMemory(false);
    EXPECT_EQ(Open()->GetString("Money"), "810");
}

TEST_F(SqlitePrefsTest, NotANumberIsSavedAsZero) {
    LogCapture log;
    {
        auto store = Open();
        // SQLite turns a NaN into NULL when it is bound, so the store cannot keep it as a number.
        // The one log line expected below is for this key, as posz is an ordinary value.
        store->SetFloat("posx", std::nanf(""));
        store->SetFloat("posz", 1.5f);
    }
    EXPECT_EQ(log.lines().size(), 1u);
    auto store = Open();
    EXPECT_EQ(store->GetFloat("posx"), 0.0f);
    EXPECT_EQ(store->GetFloat("posz"), 1.5f);
}

}  // namespace
}  // namespace engine
