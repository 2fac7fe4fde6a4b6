/*
 * Runs the built game as a separate process and judges it by exit code, standard output, error
 * text and the files it leaves. Most tests go through RunGame, which waits for a headless run to
 * finish, and parse the JSON report it prints. The window test starts the game with fork and
 * execve, because it has to send a signal while the game is running. Each test works in its own
 * temporary folder, so a saved game carries over only between runs that a test deliberately points
 * at the same file.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The exit code is -1 when the command did not end normally, a value that no test accepts as
// success. The text holds standard output only.
struct Result {
    int exitCode;
    std::string out;
};

// Runs the game program with `arguments`; stdout is captured, stderr goes to `errFile`.
Result RunGame(const std::string& arguments, const fs::path& errFile,
               const std::string& prefix = "") {
    // The line is interpreted by a shell and nothing is quoted, so arguments and paths must be
    // free of spaces and shell characters. The redirection truncates the error file, which
    // therefore holds the messages of the latest run only.
    const std::string command =
        prefix + std::string(SHOPFLOOR_BINARY) + " " + arguments + " 2>" + errFile.string();
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // Reads until the end of the output before pclose waits for the process; a long report could
    // otherwise fill the pipe and leave the game blocked on writing.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A file that cannot be opened gives an empty string, so callers may poll for a file that does not
// exist yet.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CommandLineTest : public ::testing::Test {
protected:
    // The process id and test name keep tests that run in parallel apart. Leftovers under the same
    // name are removed first, since an old store would change what a first start does.
    CommandLineTest() {
        folder = fs::temp_directory_path() /
                 ("shopfloor-cli-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~CommandLineTest() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(CommandLineTest, HeadlessRunWritesFirstStartDefaultsAndReportsThem) {
    const fs::path save = folder / "prefs.sqlite3";
    Result run = RunGame("--headless --frames 3 --seed 7 --report --save " + save.string(),
                         folder / "err.txt");
    ASSERT_EQ(run.exitCode, 0) << ReadFile(folder / "err.txt");
    // Parsing the whole output also proves that nothing but the report goes to standard output.
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["frames"], 3);
    EXPECT_GE(report["wallSeconds"].get<double>(), 0.0);
    const nlohmann::json& prefs = report["prefs"];
    // Money is stored as text while the level and helper figures are numbers, and the comparisons
    // depend on that difference.
    EXPECT_EQ(prefs["Money"], "200");
    EXPECT_EQ(prefs["Level"], 1);
    EXPECT_EQ(prefs["cashh"], 0);
    EXPECT_EQ(prefs["helpernum"], 0);
    EXPECT_EQ(prefs["helperspeed"], 1);
    EXPECT_EQ(prefs["helpercarry"], 1);
    EXPECT_TRUE(prefs.contains("zz"));
    EXPECT_TRUE(fs::exists(save));

    // The second start finds the store and writes nothing new over it.
    Result again =
        RunGame("--headless --seconds 0.5 --report --save " + save.string(), folder / "err.txt");
    ASSERT_EQ(again.exitCode, 0);
    // Comparing all preferences also covers "zz", whose value is not fixed above but must survive
    // the restart.
    EXPECT_EQ(nlohmann::json::parse(again.out)["prefs"], prefs);
}

TEST_F(CommandLineTest, UnwritableSaveFolderIsOneLineAndAFailingExit) {
    // A regular file stands where the save path needs a folder. Creating the store there fails
    // whatever rights the user has, which a read-only folder would not guarantee.
    std::ofstream(folder / "file") << "x";
    Result run =
        RunGame("--headless --frames 1 --save " + (folder / "file" / "prefs.sqlite3").string(),
                folder / "err.txt");
    EXPECT_NE(run.exitCode, 0);
    const std::string err = ReadFile(folder / "err.txt");
    EXPECT_NE(err.find("shopfloor: "), std::string::npos) << err;
    // Counting line breaks catches a second message as well as a missing one.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(CommandLineTest, DamagedStoreIsKeptAsideAndTheGameStartsFresh) {
    const fs::path save = folder / "prefs.sqlite3";
    std::ofstream(save) << "this is not a saved game";
    Result run =
        RunGame("--headless --frames 2 --report --save " + save.string(), folder / "err.txt");
    ASSERT_EQ(run.exitCode, 0) << ReadFile(folder / "err.txt");
    EXPECT_EQ(nlohmann::json::parse(run.out)["prefs"]["Money"], "200");
    int kept = 0;
    // The suffix after "corrupt-" is not known in advance, so the folder is searched by prefix.
    // The copy must hold the damaged bytes unchanged, and there must be just one.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) {
            ++kept;
            EXPECT_EQ(ReadFile(entry.path()), "this is not a saved game");
        }
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(CommandLineTest, AutoplayRunsTheShopAndReplaysTheSameGameFromASeed) {
    nlohmann::json runs[2];
    nlohmann::json health[2];
    nlohmann::json reports[2];
    for (int run = 0; run < 2; ++run) {
        // Each run gets a store of its own; with a shared one the second run would continue the
        // first game instead of replaying it.
        const fs::path save = folder / ("run" + std::to_string(run) + ".sqlite3");
        Result result =
            RunGame("--headless --autoplay --seconds 120 --seed 5 --report --save " + save.string(),
                    folder / "err.txt");
        ASSERT_EQ(result.exitCode, 0) << ReadFile(folder / "err.txt");
        const nlohmann::json report = nlohmann::json::parse(result.out);
        reports[run] = report;
        runs[run] = report["prefs"];
        // The checks below use these positions: 0 is customers in the shop, 1 customers served, 2
        // those waiting to queue, 3 the longest time in one state. The full reports are not
        // compared with each other, because they also contain the elapsed wall time.
        health[run] = {report["customersInShop"], report["customersServed"],
                       report["customersWaitingToQueue"], report["longestSameStateSeconds"]};
    }
    // The first desk is bought, customers buy from it and pay, and the money
    // comes back to the wallet: more than the 100 left after buying the desk.
    EXPECT_EQ(runs[0]["currBuildValue_iphone_desk"], "100");
    const long long wallet = std::stoll(runs[0]["Money"].get<std::string>());
    const long long spent = std::stoll(runs[0]["currBuildValue_ipad_desk"].get<std::string>());
    const int bundles = runs[0]["cashh"].get<int>();
    // Each bundle on the pile is worth 10. Without any sale the wallet, the second desk and the
    // pile together could not exceed the 100 left from the starting 200.
    EXPECT_GT(wallet + spent + 10 * bundles, 100);
    // Every customer served threw its five bundles: onto the pile or, once
    // collected, into the wallet that started at 200.
    const int served = health[0][1];
    EXPECT_GT(served, 0);
    // Adds up what the game has spent, worked out from the final preferences: the amounts paid
    // into build zones plus the price of each hire and upgrade.
    long long allSpent = 0;
    for (const auto& [key, value] : runs[0].items()) {
        if (key.starts_with("currBuildValue_"))
            allSpent += std::stoll(value.get<std::string>());
    }
    // The nth helper costs 800 times n, so two helpers come to 800 + 1600 = 2400.
    for (int hired = 1; hired <= runs[0]["helpernum"].get<int>(); ++hired)
        allSpent += 800 * hired;
    // Speed starts at level 1 without payment, so the sum begins at 2: reaching level 3 costs 700
    // + 1050 = 1750.
    for (int level = 2; level <= runs[0]["helperspeed"].get<int>(); ++level)
        allSpent += 350 * level;
    // Carrying follows the same scheme at 750 per level, so level 2 costs 1500.
    for (int level = 2; level <= runs[0]["helpercarry"].get<int>(); ++level)
        allSpent += 750 * level;
    // Money gained beyond the first 200, divided by 10, is the number of bundles collected. For
    // example, 4 customers throw 20 bundles; with 150 in the wallet, 100 spent and 15 on the pile,
    // the right side is 50 / 10 + 15 = 20.
    EXPECT_LE(5 * served, (wallet + allSpent - 200) / 10 + bundles);
    EXPECT_GT(health[0][0].get<int>(), 0) << "customers in the shop";
    EXPECT_EQ(health[0][2], 0) << "nobody waits beside the queue";
    EXPECT_LT(health[0][3].get<double>(), 60) << "nobody stuck in one state";
    EXPECT_EQ(runs[0], runs[1]) << "the same seed plays the same game";
    EXPECT_EQ(health[0], health[1]);
    // Within two minutes the second desk is bought, and the report says what was sold.
    EXPECT_GE(reports[0]["zonesBought"], 2);
    EXPECT_GT(reports[0]["devicesSold"], 0);
    // Five bundles of 10 make 50 for each customer served, whether or not the money has been
    // collected.
    EXPECT_EQ(reports[0]["moneyEarned"], 50 * served);
    EXPECT_EQ(reports[0]["staffHired"], runs[0]["helpernum"]);
}

TEST_F(CommandLineTest, ABadLayoutStopsTheGameWithOneLineNamingFileAndField) {
    const fs::path layout = folder / "shop.json";
    {
        std::ifstream shipped(std::string(SHOPFLOOR_SOURCE_ASSETS) + "/shop.json");
        // Starts from the shipped layout and spoils a single value, so the message can only be
        // about that one.
        nlohmann::json broken = nlohmann::json::parse(shipped);
        broken["piles"][1]["x"] = 0;
        std::ofstream(layout) << broken.dump();
    }
    const fs::path save = folder / "prefs.sqlite3";
    Result run =
        RunGame("--headless --frames 3 --layout " + layout.string() + " --save " + save.string(),
                folder / "err.txt");
    EXPECT_NE(run.exitCode, 0);
    // Compares the entire error text, so an additional line or a different field path fails too.
    EXPECT_EQ(ReadFile(folder / "err.txt"),
              "shopfloor: " + layout.string() + ": \"piles[1].x\" must be at least 1 (it is 0)\n");
    // The layout has to be checked before the store is opened, otherwise a start that is refused
    // would already have created a saved game.
    EXPECT_FALSE(fs::exists(save)) << "the saved game is not touched";
}

TEST_F(CommandLineTest, ReportLinesComeAtTheAskedGameTimes) {
    const fs::path save = folder / "prefs.sqlite3";
    Result run = RunGame("--headless --seconds 3 --report-every 1 --save " + save.string(),
                         folder / "err.txt");
    ASSERT_EQ(run.exitCode, 0) << ReadFile(folder / "err.txt");
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // Each line must be a complete JSON document by itself, so a reader can process the output
        // while the game runs.
        const nlohmann::json figures = nlohmann::json::parse(line);
        count += 1;
        // The counter has just been raised, so the first line is due at 1 second and the third at
        // 3. The tolerance allows for times summed up from frame steps.
        EXPECT_NEAR(figures["gameSeconds"].get<double>(), count, 0.01);
        EXPECT_EQ(figures["money"], 200);
        EXPECT_EQ(figures["zones"], 7);
    }
    // The report due at the very end of the run is included: 3 seconds at one per second give
    // three lines, not two.
    EXPECT_EQ(count, 3);
}

// Starts the game in an offscreen window with stdout and stderr going to
// files; the software driver's exit leak is not ours. Returns its process id.
// Everything the child needs is made before the fork, which leaves it only
// dup2 and execve to call.
pid_t StartWindowedGame(const std::string& save, const fs::path& outFile, const fs::path& errFile) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> environment = {"SDL_VIDEODRIVER=offscreen",
                                            "ASAN_OPTIONS=detect_leaks=0"};
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view text(*variable);
        // Inherited values of the two variables are skipped, because a duplicate entry would leave
        // it open which one the game reads.
        if (!text.starts_with("SDL_VIDEODRIVER=") && !text.starts_with("ASAN_OPTIONS="))
            environment.emplace_back(text);
    }
    std::vector<std::string> arguments = {SHOPFLOOR_BINARY, "--seconds", "600",
                                          "--report",       "--save",    save};
    // Builds the null-terminated pointer array that execve expects. The pointers lead into the
    // strings of the given vector, hence the non-const reference, and that vector must not change
    // or go away before the call.
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    // If either file failed to open, no process is started and the caller receives -1, just as
    // when fork itself fails.
    const pid_t pid = out >= 0 && err >= 0 ? ::fork() : -1;
    // The child leaves through _exit when execve fails, so it does not run the test program's exit
    // handlers or flush its copied buffers. Code 127 is the shell's usual sign for a command that
    // could not be run.
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execve(SHOPFLOOR_BINARY, argv.data(), envp.data());
        ::_exit(127);
    }
    // Only the parent gets here. The child holds its own copies of the descriptors, so closing
    // these does not cut off its output.
    for (const int file : {out, err}) {
        if (file >= 0)
            ::close(file);
    }
    return pid;
}

// Waits up to `limit` for the process to end; its wait status, or none.
std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds limit) {
    // A steady clock keeps the limit correct when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG a result of 0 means the process is still running. Once it has ended this call
    // reaps it, so its status can be collected only once.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status;
}

// True once the process has ended; it is left to be reaped by WaitForExit.
bool HasEnded(pid_t pid) {
    // Starts zeroed because waitid also returns 0 when the process is still running, with si_pid
    // left at 0; only a matching id means it has ended. WNOWAIT keeps the status available for the
    // later wait. An error from waitid counts as ended, which stops callers from polling on.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == pid;
}

// Waits up to `limit` for `line` to appear in the file; false when the process
// ended first or the time ran out.
bool WaitForLine(const fs::path& file, const std::string& line, pid_t pid,
                 std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // The text is searched before the process is checked, so a line written by a process that
        // has already ended still counts.
        if (ReadFile(file).find(line) != std::string::npos)
            return true;
        if (HasEnded(pid))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(CommandLineTest, AWindowStoppedBySigtermExitsCleanly) {
    // The signal goes out once the game says it is drawing, however slow the
    // build or the machine; a sanitizer build on a loaded machine needs long.
    const fs::path out = folder / "out.txt";
    const fs::path err = folder / "err.txt";
    const pid_t pid = StartWindowedGame((folder / "prefs.sqlite3").string(), out, err);
    ASSERT_GT(pid, 0);
    if (!WaitForLine(err, "PLATFORM: first frame shown", pid, std::chrono::seconds(120))) {
        // Has to be recorded before the kill, since afterwards the process would have ended in
        // either case. It separates a game that quit by itself from one that was merely too slow.
        const bool gaveUp = HasEnded(pid);
        ::kill(pid, SIGKILL);
        // Reaps the killed process so that no zombie stays behind, and lets it finish before its
        // error text is read.
        WaitForExit(pid, std::chrono::seconds(30));
        const std::string text = ReadFile(err);
        // The test is skipped only when the game ended by itself and logged a platform error. A
        // crash without that message, or a hang, still fails.
        if (gaveUp && text.find("[error] PLATFORM: ") != std::string::npos)
            GTEST_SKIP() << "no offscreen OpenGL here: " << text;
        FAIL() << "the game showed no frame within two minutes: " << text;
    }
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const std::optional<int> status = WaitForExit(pid, std::chrono::seconds(60));
    // Cleans up before the assertion below, which leaves the test at once and would otherwise
    // abandon a running game.
    if (!status) {
        ::kill(pid, SIGKILL);
        WaitForExit(pid, std::chrono::seconds(30));
    }
    ASSERT_TRUE(status) << "the game did not stop within a minute of the signal";
    // A process that dies from the default action of SIGTERM would be caught here; the game has to
    // handle the signal and return normally.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    ASSERT_EQ(WEXITSTATUS(*status), 0) << ReadFile(err);
    // The run was asked to last 600 seconds, so a report in the file shows that the signal leads
    // through the ordinary shutdown, with the report written.
    const nlohmann::json report = nlohmann::json::parse(ReadFile(out));
    EXPECT_GT(report["frames"].get<int>(), 0);
    EXPECT_EQ(report["prefs"]["Money"], "200");
}

// One rejected command line and its message. The text omits the "shopfloor: " in front and the
// line break at the end, which the test adds before comparing.
struct BadArguments {
    const char* arguments;
    const char* line;  // the whole error line
};

// The wording depends on the kind of mistake. Text that is no number, nan included, "is not a
// number", while inf and 1e400 count as numbers "out of range". Whole-number options refuse 1e3
// and 1.5 for their form. The limits are probed just outside: 604801 seconds, and a seed of
// 18446744073709551616, one more than 64 bits can hold.
const BadArguments kBadArguments[] = {
    {"--seconds nan",
     "--seconds: nan is not a number; it takes seconds of game time from 0 to 604800"},
    {"--dt nan", "--dt: nan is not a number; it takes a frame time in seconds from 0.0001 to 1"},
    {"--seconds abc",
     "--seconds: abc is not a number; it takes seconds of game time from 0 to 604800"},
    {"--seconds 1e308",
     "--seconds: 1e308 is out of range; it takes seconds of game time from 0 to 604800"},
    {"--seconds 1e400",
     "--seconds: 1e400 is out of range; it takes seconds of game time from 0 to 604800"},
    {"--seconds inf",
     "--seconds: inf is out of range; it takes seconds of game time from 0 to 604800"},
    {"--seconds=-1",
     "--seconds: -1 is out of range; it takes seconds of game time from 0 to 604800"},
    {"--seconds 604801",
     "--seconds: 604801 is out of range; it takes seconds of game time from 0 to 604800"},
    {"--dt 0", "--dt: 0 is out of range; it takes a frame time in seconds from 0.0001 to 1"},
    {"--dt 2", "--dt: 2 is out of range; it takes a frame time in seconds from 0.0001 to 1"},
    {"--frames 0",
     "--frames: 0 is out of range; it takes a whole number of frames from 1 to 72576000"},
    {"--frames=-2",
     "--frames: -2 is out of range; it takes a whole number of frames from 1 to 72576000"},
    {"--frames 1e3",
     "--frames: 1e3 is not a whole number; it takes a whole number of frames from 1 to 72576000"},
    {"--frames 99999999999",
     "--frames: 99999999999 is out of range; it takes a whole number of frames from 1 to 72576000"},
    {"--seed -1",
     "--seed: -1 is out of range; it takes a whole number from 0 to 18446744073709551615"},
    {"--seed 18446744073709551616",
     "--seed: 18446744073709551616 is out of range; it takes a whole number from 0 to "
     "18446744073709551615"},
    {"--seed 1.5",
     "--seed: 1.5 is not a whole number; it takes a whole number from 0 to 18446744073709551615"},
    {"--window 800",
     "--window: 800 is not a window size; it takes WxH, each side from 64 to 16384"},
    {"--window 32x32",
     "--window: 32x32 is not a window size; it takes WxH, each side from 64 to 16384"},
    {"--window 800x600x2",
     "--window: 800x600x2 is not a window size; it takes WxH, each side from 64 to 16384"},
    {"--frames 3 --seconds 1", "--frames excludes --seconds"},
    {"--speed", "The following argument was not expected: --speed"},
};

// The valid options come first in each command, so the refusal has to happen before any of them
// takes effect: no report on standard output and no store on disk. Exit code 2 is expected for all
// of these usage errors.
TEST_F(CommandLineTest, EachBadValueIsOneLineNamingTheOptionAndNothingStarts) {
    const fs::path save = folder / "prefs.sqlite3";
    for (const BadArguments& bad : kBadArguments) {
        SCOPED_TRACE(bad.arguments);
        Result run = RunGame(
            std::string("--headless --report --save ") + save.string() + " " + bad.arguments,
            folder / "err.txt");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(ReadFile(folder / "err.txt"), std::string("shopfloor: ") + bad.line + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(save)) << "the game started";
    }
}

// The counterpart of the table above, with values exactly on the limits, such as a seed of 2^64 -
// 1 or a window side of 64. A leading plus sign, a fraction without a leading zero and a run of 0
// seconds are accepted as well. The runs share one store, so the later ones also start from an
// existing save.
TEST_F(CommandLineTest, ValuesAtTheEdgesOfTheirRangesAreTaken) {
    const fs::path save = folder / "prefs.sqlite3";
    for (const char* good :
         {"--frames 1 --seed 18446744073709551615", "--frames +2 --seed 0", "--seconds 0 --dt 1",
          "--seconds .5 --dt 0.0001", "--frames 1 --window 64x16384"}) {
        SCOPED_TRACE(good);
        Result run = RunGame(std::string("--headless --save ") + save.string() + " " + good,
                             folder / "err.txt");
        EXPECT_EQ(run.exitCode, 0) << ReadFile(folder / "err.txt");
    }
}

TEST_F(CommandLineTest, HelpListsEveryOption) {
    Result help = RunGame("--help", folder / "err.txt");
    EXPECT_EQ(help.exitCode, 0);
    // A new option should be added to this list, since an option missing here is not checked for a
    // help entry.
    for (const char* option :
         {"--headless", "--frames", "--seconds", "--dt", "--save", "--seed", "--autoplay",
          "--report", "--screenshot", "--window", "--debug", "--layout", "--report-every"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
