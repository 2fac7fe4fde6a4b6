#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"

namespace fuzzing {

/// A folder of its own for one fuzz program, made on first use; each input
/// is written to a file in it, as the game would find it on disk. The folder
/// is FUZZ_INPUT_DIR when set, so that after a crash or a hang scripts/fuzz
/// finds the input that caused it there.
class InputFolder {
public:
    InputFolder() {
        if (const char* given = std::getenv("FUZZ_INPUT_DIR"); given && *given) {
            dir_ = given;
            std::filesystem::create_directories(dir_);
        } else {
            std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr)
                abort();
            dir_ = pattern;
        }
        // Every input is bad input: its log lines are expected and would only slow the run.
        spdlog::set_level(spdlog::level::off);
    }
    ~InputFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    /// Empties the folder and writes `data` as `name` in it.
    std::filesystem::path Write(const std::string& name, const std::uint8_t* data,
                                std::size_t size) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
            std::filesystem::remove_all(entry.path(), ec);
        const std::filesystem::path file = dir_ / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return file;
    }

private:
    std::filesystem::path dir_;
};

}  // namespace fuzzing
