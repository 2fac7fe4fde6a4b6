/*
 * Shortens long text for logging and records log lines in memory. A LogCapture adds its sink to
 * spdlog's default logger on construction and takes that same sink out on destruction. In between,
 * messages the logger passes on reach sink_it_ with the sink's mutex held, and lines and Count
 * work on a copy made under that mutex.
 */
#include "engine/Log.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <mutex>

namespace engine {

std::string Log::Clip(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    std::size_t cut = limit;
    // Back up over UTF-8 continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // The count is the full size, not the cut: 500 ASCII bytes at limit 200 give 200 characters,
    // then "… (500 bytes)".
    return fmt::format("{}… ({} bytes)", text.substr(0, cut), text.size());
}

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<LogLine> lines;

    std::vector<LogLine> Copy() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Levels below warn, debug included, fold into Info; critical folds into Error.
        LogLevel level = LogLevel::Info;
        if (msg.level == spdlog::level::warn)
            level = LogLevel::Warning;
        if (msg.level >= spdlog::level::err)
            level = LogLevel::Error;
        lines.push_back({level, std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    spdlog::default_logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<LogLine> LogCapture::lines() const {
    return sink_->Copy();
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    const auto all = lines();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const LogLine& line) {
        return line.level == level && line.text == text;
    }));
}

}  // namespace engine
