#pragma once
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's log: one line per message, at three levels.
namespace Log {

template <class... Args>
void Info(spdlog::format_string_t<Args...> format, Args&&... args) {
    spdlog::info(format, std::forward<Args>(args)...);
}
template <class... Args>
void Warning(spdlog::format_string_t<Args...> format, Args&&... args) {
    spdlog::warn(format, std::forward<Args>(args)...);
}
template <class... Args>
void Error(spdlog::format_string_t<Args...> format, Args&&... args) {
    spdlog::error(format, std::forward<Args>(args)...);
}

/// `text` cut to about `limit` bytes (on a character boundary), with its full
/// length said: a saved value of megabytes must not become one log line.
std::string Clip(std::string_view text, std::size_t limit = 200);

}  // namespace Log

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// While alive, keeps a copy of every log line (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    /// How many lines at `level` read exactly `text`.
    int Count(LogLevel level, std::string_view text) const;

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine
