/*
 * Reads the frame back from OpenGL as RGB bytes, flips it in place and hands it to stb_image_write
 * as a PNG. An empty size returns before any OpenGL call.
 */
#include "platform/render/Screenshot.h"

#include <cstring>
#include <vector>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "engine/Log.h"

namespace platform {

bool SaveScreenshot(const std::string& path, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) {
        engine::Log::Error("SCREENSHOT: nothing to save for '{}': the window is {}x{}", path,
                           size.x, size.y);
        return false;
    }
    constexpr int kChannels = 3;
    const std::size_t rowBytes = static_cast<std::size_t>(size.x) * kChannels;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(size.y));
    // Rows must come without padding: at the default alignment of 4, rows of 5 pixels (15 bytes)
    // would start 16 bytes apart and run past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_BACK belongs to the default framebuffer, so that one must be bound for reading.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    // OpenGL reads bottom row first; a PNG starts at the top.
    std::vector<unsigned char> swap(rowBytes);
    // With 5 rows this swaps 0 with 4 and 1 with 3; row 2 stays where it is.
    for (int top = 0, bottom = size.y - 1; top < bottom; ++top, --bottom) {
        unsigned char* upper = pixels.data() + static_cast<std::size_t>(top) * rowBytes;
        unsigned char* lower = pixels.data() + static_cast<std::size_t>(bottom) * rowBytes;
        std::memcpy(swap.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, swap.data(), rowBytes);
    }
    if (stbi_write_png(path.c_str(), size.x, size.y, kChannels, pixels.data(),
                       static_cast<int>(rowBytes)) == 0) {
        engine::Log::Error("SCREENSHOT: cannot write '{}'", path);
        return false;
    }
    engine::Log::Info("SCREENSHOT: saved {}x{} to '{}'", size.x, size.y, path);
    return true;
}

}  // namespace platform
