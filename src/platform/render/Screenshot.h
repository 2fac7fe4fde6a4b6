#pragma once
#include <string>

#include <glm/vec2.hpp>

namespace platform {

/// Writes the default framebuffer's back buffer (call before presenting the
/// frame) of `size` pixels to a PNG at `path`, top row first. False, after
/// one log line, when the file cannot be written.
bool SaveScreenshot(const std::string& path, glm::ivec2 size);

}  // namespace platform
