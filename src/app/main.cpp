// shopfloor: the game's program. Plays in a window, or runs headless for a
// fixed amount of game time (tests, reports, screenshots).
#include <spdlog/sinks/stdout_color_sinks.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "economy/GameManager.h"
#include "engine/Log.h"
#include "engine/SqlitePrefs.h"
#include "engine/Time.h"
#include "platform/desktop/DesktopVibrationBridge.h"
#include "platform/desktop/WindowedRun.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "platform/web/BrowserRun.h"
#include "platform/web/PageSave.h"
#include "platform/web/WebVibrationBridge.h"
#endif
#include "presentation/MultiHaptic.h"
#include "shop/autoplay/AutoplayDriver.h"
#include "shop/autoplay/StandingCrowd.h"
#include "shop/feel/BackKey.h"
#include "shop/scene/ShopLayout.h"
#include "shop/scene/ShopScene.h"
#include "shop/watch/ShopCounts.h"
#include "shop/watch/ShopHealth.h"

namespace {

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 120.0;
    std::string save;
    std::uint64_t seed = 1;
    bool report = false;
    bool autoplay = false;
    std::string screenshot;
    /// Window (and headless screenshot) size in pixels.
    int width = 1280;
    int height = 720;
    bool debug = false;
    std::string layout;
    std::optional<double> reportEvery;
};

// What a run may ask for: up to a week of game time (a week of frames at the
// headless 120 a second), frame times from a tenth of a millisecond to a
// second, and any 64-bit seed.
constexpr double kMaxSeconds = 7 * 24 * 3600.0;
constexpr int kMaxFrames = static_cast<int>(kMaxSeconds) * 120;
constexpr double kMinDt = 1e-4;
constexpr double kMaxDt = 1.0;
// The exit code of a run that ended with changes it could not save.
constexpr int kUnsavedExit = 3;

std::string Plain(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// A refused value: what is wrong with it and what the option takes instead.
std::string Refusal(const std::string& text, const char* problem, const std::string& accepts) {
    return text + " is " + problem + "; it takes " + accepts;
}

// std::from_chars reads a minus sign but no plus sign.
const char* AfterPlus(const std::string& text) {
    return text.data() + (text.starts_with('+') ? 1 : 0);
}

struct Decimal {
    double value = 0;
    bool parsed = false;
    bool tooBig = false;
};

// A decimal number written as std::from_chars reads one: no leading space,
// no second sign, no hexadecimal. Read with strtod, since not every standard
// library's from_chars reads floating point (the browser build's does not).
Decimal ReadDecimal(const std::string& text) {
    const char* begin = AfterPlus(text);
    const char* end = text.data() + text.size();
    const bool plain = begin != end && *begin != '+' &&
                       !std::isspace(static_cast<unsigned char>(*begin)) &&
                       text.find_first_of("xX") == std::string::npos;
    if (!plain)
        return {};
    errno = 0;
    char* stop = nullptr;
    const double value = std::strtod(begin, &stop);
    // Underflow also sets ERANGE, but it reads as the nearest tiny number.
    return {value, stop == end, errno == ERANGE && std::isinf(value)};
}

// A decimal number from low to high; "inf" and values too big for a double
// are out of range, "nan" is not a number.
CLI::Validator NumberFrom(double low, double high, const std::string& unit) {
    const std::string accepts = unit + " from " + Plain(low) + " to " + Plain(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const Decimal number = ReadDecimal(text);
            if (!number.parsed || std::isnan(number.value))
                return Refusal(text, "not a number", accepts);
            if (number.tooBig || !(number.value >= low && number.value <= high))
                return Refusal(text, "out of range", accepts);
            return "";
        },
        accepts);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number from low to high, written in decimal digits.
template <typename Whole>
CLI::Validator WholeFrom(Whole low, Whole high, const std::string& unit) {
    const std::string accepts =
        "a whole number" + unit + " from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::size_t sign = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
            if (text.size() == sign || !std::all_of(text.begin() + sign, text.end(), IsDigit))
                return Refusal(text, "not a whole number", accepts);
            Whole value{};
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(AfterPlus(text), end, value);
            if (error != std::errc() || stop != end || value < low || value > high)
                return Refusal(text, "out of range", accepts);
            return "";
        },
        accepts);
}

// "WxH" with both sides in 64..16384; none for anything else.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    int width = 0;
    int height = 0;
    char separator = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &separator, &height, &rest) != 3 ||
        separator != 'x') {
        return std::nullopt;
    }
    const auto fits = [](int side) { return side >= 64 && side <= 16384; };
    if (!fits(width) || !fits(height))
        return std::nullopt;
    return std::pair{width, height};
}

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

// $XDG_DATA_HOME/shopfloor, else ~/.local/share/shopfloor.
std::optional<std::filesystem::path> DefaultSaveFile() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return std::filesystem::path(data) / "shopfloor" / "prefs.sqlite3";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "shopfloor" / "prefs.sqlite3";
    }
    return std::nullopt;
}

nlohmann::json PrefValueJson(const engine::PrefValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

// How the shop and its customers are doing: the report's counts and each report line.
nlohmann::json ShopCountsJson(const engine::Scene& scene,
                              const shopfloor::shop::ShopLayout& layout) {
    const shopfloor::shop::ShopHealth health = shopfloor::shop::MeasureShopHealth(scene);
    const shopfloor::shop::ShopCounts counts = shopfloor::shop::ReadShopCounts(scene, layout);
    return {{"gameSeconds", scene.time.timeExact},
            {"customersInShop", health.customersInShop},
            {"customersServed", health.customersServed},
            {"customersWaitingToQueue", health.customersWaitingToQueue},
            {"longestSameStateSeconds", health.longestSameStateSeconds},
            {"money", counts.money},
            {"moneyEarned", counts.moneyEarned},
            {"devicesSold", counts.devicesSold},
            {"zonesBought", counts.zonesBought},
            {"zones", counts.zones},
            {"staffHired", counts.staffHired},
            {"queueLength", counts.queueLength}};
}

// The shop's figures, the frames run and every saved key.
nlohmann::json ReportJson(const engine::Scene& scene, const shopfloor::shop::ShopLayout& layout,
                          const engine::PrefsStore& store) {
    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& [key, value] : store.Entries())
        prefs[key] = PrefValueJson(value);
    nlohmann::json report = ShopCountsJson(scene, layout);
    report.update({{"frames", scene.time.frameCount}, {"prefs", prefs}});
    return report;
}

void PrintReport(const engine::Scene& scene, const shopfloor::shop::ShopLayout& layout,
                 const engine::PrefsStore& store, double wallSeconds) {
    nlohmann::json report = ReportJson(scene, layout, store);
    report["wallSeconds"] = wallSeconds;
    std::cout << report.dump() << '\n';
}

// The folder of the running program, where an installed or copied layout file is looked for.
std::filesystem::path ProgramFolder(const char* argv0) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::absolute(argv0, error) : self).parent_path();
}

std::optional<shopfloor::shop::ShopLayout> LoadLayout(const Options& options, const char* argv0) {
    const std::optional<std::filesystem::path> file =
        options.layout.empty() ? shopfloor::shop::FindLayoutFile(ProgramFolder(argv0))
                               : std::filesystem::path(options.layout);
    if (!file) {
        std::cerr << "shopfloor: no shop layout: assets/shop.json is neither beside the program "
                     "nor in ../share/shopfloor; give one with --layout\n";
        return std::nullopt;
    }
    shopfloor::shop::LayoutLoad load = shopfloor::shop::LoadShopLayout(*file);
    if (!load.layout)
        std::cerr << "shopfloor: " << load.error << '\n';
    return std::move(load.layout);
}

bool Finished(const engine::Scene& scene, const Options& options) {
    if (stopRequested)
        return true;
    if (options.frames)
        return scene.time.frameCount >= *options.frames;
    if (options.seconds)
        return scene.time.timeExact + engine::kTimeSlack >= *options.seconds;
    return false;
}

int RunHeadless(engine::Scene& scene, const shopfloor::shop::ShopLayout& layout,
                const Options& options) {
    const float dt = static_cast<float>(options.dt);
    double nextLine = options.reportEvery.value_or(0);
    while (!Finished(scene, options)) {
        scene.Tick(dt);
        if (options.reportEvery && scene.time.timeExact + 1e-9 >= nextLine) {
            std::cout << ShopCountsJson(scene, layout).dump() << '\n';
            nextLine += *options.reportEvery;
        }
    }
    if (!options.screenshot.empty() && !platform::RenderScreenshot(scene, options.screenshot)) {
        return 1;
    }
    return 0;
}

#ifdef __EMSCRIPTEN__
// The browser build has no threads: the game commits the save between
// frames, and the page copies each commit to the browser's lasting storage.
engine::SqlitePrefsWriting SaveWriting() {
    return {.ownThread = false, .committed = platform::KeepSaveCopy};
}
#else
engine::SqlitePrefsWriting SaveWriting() {
    return {};
}
#endif

/// One run of the game: its saved game open and the shop built on it.
struct Game {
    Game(shopfloor::shop::ShopLayout layout, std::unique_ptr<engine::PrefsStore> store,
         std::uint64_t seed)
        : layout(std::move(layout)), store(std::move(store)), scene(seed) {}
    ~Game() { Close(); }
    /// Ends the shop and commits what is left; false when some changes could
    /// not be saved, which the store's line has said. Only the first call counts.
    bool Close() {
        if (!saved) {
            scene.reset();
            saved = store->Close();
            engine::Prefs::Use(nullptr);
        }
        return *saved;
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    shopfloor::shop::ShopLayout layout;
    std::unique_ptr<engine::PrefsStore> store;
    std::optional<engine::Scene> scene;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    std::optional<bool> saved;
};

/// The game ready for its first frame, or none after one error line.
std::unique_ptr<Game> StartGame(const Options& options, const char* argv0) {
    // A layout that cannot be played stops the game before the saved game is touched.
    std::optional<shopfloor::shop::ShopLayout> layout = LoadLayout(options, argv0);
    if (!layout)
        return nullptr;
    std::optional<std::filesystem::path> saveFile =
        options.save.empty() ? DefaultSaveFile() : std::filesystem::path(options.save);
    if (!saveFile) {
        std::cerr << "shopfloor: no place for the saved game: set HOME, XDG_DATA_HOME or --save\n";
        return nullptr;
    }
    engine::SqlitePrefsOpen opened = engine::OpenSqlitePrefs(
        *saveFile, SaveWriting(),
        {.backupMinimumKeys = shopfloor::shop::FirstStartKeyCount(*layout)});
    if (!opened.store) {
        std::cerr << "shopfloor: " << opened.error << '\n';
        return nullptr;
    }
    engine::Prefs::Use(opened.store.get());
    auto game = std::make_unique<Game>(std::move(*layout), std::move(opened.store), options.seed);
    engine::Scene& scene = *game->scene;
    // The run's analytics events and the kit's settings live beside the save.
    const std::filesystem::path dataFolder = saveFile->parent_path();
    shopfloor::AnalyticsManager::UseEventsFile(dataFolder / "analytics.jsonl");
    shopfloor::shop::BuildShopScene(scene, game->layout, dataFolder);
    // The interface follows the screen from the first frame on.
    scene.screenSize = glm::vec2(options.width, options.height);
    shopfloor::GameManager::instance->debugKeys = options.debug;
    if (options.autoplay)
        shopfloor::shop::StartAutoplay(scene);
    return game;
}

int RunInWindow(engine::Scene& scene, const Options& options) {
    // The window leaves the signals to SDL, which turns them into a quit like
    // closing the window; SDL only does so while their handlers are the default.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (stopRequested)
        return 0;
    // A gamepad's rumble stands in for the phone's vibration.
    platform::DesktopVibrationBridge rumble;
    shopfloor::MultiHaptic::UseBridge(&rumble);
    platform::WindowOptions window;
    window.frames = options.frames;
    window.seconds = options.seconds;
    window.screenshotPath = options.screenshot;
    window.width = options.width;
    window.height = options.height;
    const int exitCode = platform::RunWindowed(scene, window);
    shopfloor::MultiHaptic::UseBridge(nullptr);
    return exitCode;
}

#ifdef __EMSCRIPTEN__
// The game a page plays, for the page's life.
Game* pageGame = nullptr;

// A page plays until it closes: the game is handed to the browser's frames
// and kept for the page's life.
int PlayInPage(std::unique_ptr<Game> game) {
    static platform::WebVibrationBridge vibration;
    shopfloor::MultiHaptic::UseBridge(&vibration);
    if (!platform::StartInBrowser(*game->scene))
        return 1;
    platform::KeepCommitting(*game->store);
    pageGame = game.release();
    return 0;
}
#endif

int Run(const Options& options, const char* argv0) {
    std::unique_ptr<Game> game = StartGame(options, argv0);
    if (!game)
        return 1;
#ifdef __EMSCRIPTEN__
    if (!options.headless)
        return PlayInPage(std::move(game));
#endif
    engine::Scene& scene = *game->scene;
    const int exitCode =
        options.headless ? RunHeadless(scene, game->layout, options) : RunInWindow(scene, options);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - game->wallStart;
    if (options.report && exitCode == 0)
        PrintReport(scene, game->layout, *game->store, wall.count());
    // The store's line has said how many changes are lost; the code says it too.
    return game->Close() ? exitCode : kUnsavedExit;
}

}  // namespace

#ifdef __EMSCRIPTEN__
/// The shop playing in the page as a report (the shop's figures and every
/// saved key, as --report prints them); empty before the game starts. For
/// the page's checks and benchmarks: Module.UTF8ToString(Module._shopfloor_report()).
extern "C" EMSCRIPTEN_KEEPALIVE const char* shopfloor_report() {
    static std::string text;
    if (!pageGame)
        return "";
    text = ReportJson(*pageGame->scene, pageGame->layout, *pageGame->store).dump();
    return text.c_str();
}

/// For the page's checks: the open panel the back gesture closes next
/// ("info", "options" or "staff"), "none" when none is open; empty before
/// the game starts.
extern "C" EMSCRIPTEN_KEEPALIVE const char* shopfloor_top_panel() {
    using Panel = shopfloor::shop::BackKey::Panel;
    const auto* back =
        pageGame ? pageGame->scene->FindObjectOfType<shopfloor::shop::BackKey>() : nullptr;
    if (!back)
        return "";
    switch (back->Top()) {
        case Panel::Info:
            return "info";
        case Panel::Options:
            return "options";
        case Panel::Staff:
            return "staff";
        case Panel::None:
            break;
    }
    return "none";
}

/// For the page's benchmarks: `count` customers standing in rows on the floor.
extern "C" EMSCRIPTEN_KEEPALIVE void shopfloor_bench_crowd(int count) {
    if (pageGame)
        shopfloor::shop::AddStandingCrowd(*pageGame->scene, count);
}

/// For the page's benchmarks: the median milliseconds of `frames` frames
/// run at once, each waited for until its pixels are done.
extern "C" EMSCRIPTEN_KEEPALIVE double shopfloor_bench_frames(int frames) {
    std::vector<double> costs = platform::MeasureBrowserFrames(frames);
    if (costs.empty())
        return 0;
    std::nth_element(costs.begin(), costs.begin() + costs.size() / 2, costs.end());
    return costs[costs.size() / 2];
}
#endif

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"Shopfloor: run an electronics shop."};
    app.add_flag("--headless", options.headless, "Run without a window or GPU");
    auto* frames = app.add_option("--frames", options.frames, "Run this many frames, then exit")
                       ->check(WholeFrom(1, kMaxFrames, " of frames"));
    app.add_option("--seconds", options.seconds, "Run this much game time, then exit")
        ->check(NumberFrom(0, kMaxSeconds, "seconds of game time"))
        ->excludes(frames);
    app.add_option("--dt", options.dt, "Fixed frame time in seconds (headless default 1/120)")
        ->check(NumberFrom(kMinDt, kMaxDt, "a frame time in seconds"));
    app.add_option("--save", options.save, "The saved-game file (default: the user's data folder)");
    app.add_option("--seed", options.seed, "Seed of the game's random numbers")
        ->check(WholeFrom<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max(), ""));
    app.add_flag("--autoplay", options.autoplay,
                 "The shop plays itself: fetch, shelve and collect, as a player would");
    app.add_flag(
        "--report", options.report,
        "At exit print one JSON object: frames, times, the shop's and the customers' figures and "
        "every saved key");
    app.add_option("--screenshot", options.screenshot,
                   "Write the last frame to this PNG (works without a display)");
    app.add_flag("--debug", options.debug,
                 "Developer keys: W drops a money bundle that no customer paid");
    app.add_option("--layout", options.layout,
                   "The shop's layout file (default: assets/shop.json beside the program)");
    app.add_option("--report-every", options.reportEvery,
                   "Headless: every this many game seconds print one JSON line of the shop's "
                   "figures (money, sales, zones, staff, queue)")
        ->check(NumberFrom(0.01, kMaxSeconds, "seconds of game time"));
    std::string windowSize;
    app.add_option("--window", windowSize,
                   "Window size WxH in pixels (also the headless screenshot's), default 1280x720")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return ParseWindowSize(text)
                           ? ""
                           : Refusal(text, "not a window size", "WxH, each side from 64 to 16384");
            },
            "WxH"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help is a parse "error" that exits 0; everything else is a usage
        // error: one line, exit code 2, and nothing starts.
        if (error.get_exit_code() == 0)
            return app.exit(error);
        std::cerr << "shopfloor: " << error.what() << '\n';
        return 2;
    }
    if (const auto size = ParseWindowSize(windowSize)) {
        options.width = size->first;
        options.height = size->second;
    }

    // The log goes to stderr so that stdout carries only the report.
    spdlog::set_default_logger(spdlog::stderr_color_mt("shopfloor"));
    spdlog::set_pattern("%^[%l]%$ %v");
    // Heard from here on, while the layout loads and the scene is built too;
    // a window takes them over once it opens.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    return Run(options, argv[0]);
}
