#pragma once
#include <span>

namespace platform {

/// One program's two stages, written without their version line: the same
/// text builds as desktop GLSL 3.30 core and as GLSL ES 3.00.
struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
    /// Put before both stages' text, after the version line: the #define
    /// lines that choose one variant of a shared text.
    const char* prelude = "";
};

/// The shop's shaded shapes: sky-and-ground ambient, a rim on edges turned
/// from the viewer, gamma-correct colour, and apart from those the sunlight
/// each pixel would get unshadowed.
extern const ShaderSource kLitShader;
/// The same with tiles in two shades on upward faces, for shapes that have them.
extern const ShaderSource kTiledLitShader;
/// Depth only, from the sun, for the shadow map.
extern const ShaderSource kDepthShader;
/// The shaded frame onto the screen: the sunlight through a filtered shadow
/// map, and a dark toon outline where the depth jumps.
extern const ShaderSource kComposeShader;
/// Soft dark discs on the floor under figures.
extern const ShaderSource kContactShadowShader;

/// Every program the renderer builds.
std::span<const ShaderSource> RendererShaders();

}  // namespace platform
