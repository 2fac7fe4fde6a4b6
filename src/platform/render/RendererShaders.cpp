#include "platform/render/RendererShaders.h"

#include <array>

namespace platform {
namespace {

// Every shape's corners arrive already placed in the world (see
// RendererBatch), with their corner on the unit mesh, the colour and the
// tile size of the shape's top (0 for none).
#define SHOPFLOOR_PLACED_CORNER                   \
    "precision highp float;\n"                    \
    "layout(location = 0) in vec3 aPosition;\n"   \
    "layout(location = 1) in vec3 aUnitCorner;\n" \
    "layout(location = 2) in vec4 aColor;\n"      \
    "layout(location = 3) in float aTileSize;\n"

constexpr const char* kLitVertex = SHOPFLOOR_PLACED_CORNER R"(
uniform mat4 uViewProjection;
out vec3 vWorld;
flat out vec4 vColor;
flat out float vTileSize;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    vTileSize = aTileSize;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Each triangle is shaded flat from its own plane, found from how the world
// position changes across the screen, and turned to face the viewer. Light
// is summed in linear colour and kept for the display's gamma (taken as 2,
// which costs a square and a square root) in two parts: the sky's, the
// floor's and the rim's, and the sun's, which the frame's last pass lets
// through where the shadow map sees the pixel lit. Looking the map up there
// once per pixel costs far less than for every fragment of a crowd's many
// small shapes, most of which llvmpipe shades in blocks mostly outside them.
// The tiled shapes' program is the same with `TILES` defined: only it works
// out the tiles, which would cost every other fragment as much again, since
// llvmpipe runs both sides of a branch.
constexpr const char* kLitFragment = R"(precision highp float;
uniform vec3 uSunDirection;
uniform vec3 uViewPosition;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
in vec3 vWorld;
flat in vec4 vColor;
flat in float vTileSize;
layout(location = 0) out vec4 fragShade;
layout(location = 1) out vec4 fragSunlight;

// Tiles in two shades with a thin joint.
float TileShade(vec2 ground) {
    vec2 cell = ground / vTileSize;
    vec2 corner = floor(cell);
    vec2 inside = cell - corner;
    float alternate = mod(corner.x + corner.y, 2.0);
    vec2 edge = min(inside, 1.0 - inside);
    float joint = 1.0 - smoothstep(0.01, 0.03, min(edge.x, edge.y));
    return (1.0 - 0.07 * alternate) * (1.0 - 0.18 * joint);
}

void main() {
    vec3 across = cross(dFdx(vWorld), dFdy(vWorld));
    float area = length(across);
    vec3 normal = area > 0.0 ? across / area : vec3(0.0, 1.0, 0.0);
    vec3 toView = normalize(uViewPosition - vWorld);
    if (dot(normal, toView) < 0.0) normal = -normal;

    vec3 base = vColor.rgb * vColor.rgb;
#ifdef TILES
    if (vTileSize > 0.0 && normal.y > 0.9) base *= TileShade(vWorld.xz);
#endif
    vec3 ambient = mix(uGroundColor, uSkyColor, 0.5 + 0.5 * normal.y);
    float grazing = 1.0 - max(dot(normal, toView), 0.0);
    float rim = grazing * grazing * grazing * grazing;
    vec3 shade = base * ambient + rim * 0.35 * (uSkyColor + base);
    vec3 sunlight = base * uSunColor * max(dot(normal, uSunDirection), 0.0);
    fragShade = vec4(sqrt(min(shade, vec3(1.0))), vColor.a);
    fragSunlight = vec4(sqrt(min(sunlight, vec3(1.0))), vColor.a);
}
)";

constexpr const char* kDepthVertex = SHOPFLOOR_PLACED_CORNER R"(
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kDepthFragment = R"(precision highp float;
void main() {}
)";

// One triangle over the whole screen finishes the frame: it adds to each
// pixel the sunlight the shadow map lets through and draws the toon
// outline. The pixel's place in the sun's view comes from its depth, the
// nearest opaque surface's (a blended shape over it takes its shadow): that
// place is the screen's own, which the triangle's corners carry to every
// pixel, plus the depth times one column, so a pixel pays four products and
// a division for it. The shadow map's filtered comparison blends the four
// nearest texels (percentage closer); the depth pass's slope-scaled offset
// keeps lit faces free of acne, and the map's outermost texels are never
// drawn, so a place outside it reads as lit. Everything is worked out for
// every pixel with no branches: a pixel the sun does not reach has no
// sunlight to let through, and a processor shades blocks of pixels in step
// whatever their branches.
//
// A pixel on the rim of something in front of what lies behind it takes a
// dark shade of its own colour, so the frame is read once per pixel. A
// pixel is on such a rim when a neighbour is farther by more than the
// surfaces' thickness and the other side does not come nearer as steeply
// (which a floor seen at a slant does). The two neighbours looked at are
// the diagonal ones, up-right and down-left: each side of a shape has one
// of them outside it, so two depth reads find the edges that four straight
// ones would. The frame is read through plain nearest-texel lookups, which
// llvmpipe does with less work per pixel than fetches by texel number.
constexpr const char* kComposeVertex = R"(precision highp float;
uniform mat4 uLightFromScreen;
out vec2 vAt;
out vec4 vSeenAtNoDepth;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(corner, 0.0, 1.0);
    vAt = corner * 0.5 + 0.5;
    vSeenAtNoDepth = uLightFromScreen * vec4(corner, 0.0, 1.0);
}
)";

// The outline's threshold, `uEdgeDepth` world units growing by 2 % a unit
// of distance, is turned into stored depth by the projection's slope at the
// pixel's distance. With q = far - depth * (far - near) the distance is
// near * far / q and the slope q * q / (near * far * (far - near)), so the
// threshold is q * (q * uEdgeSlope.x + uEdgeSlope.y): no division.
constexpr const char* kComposeFragment = R"(precision highp float;
precision highp int;
precision highp sampler2DShadow;
uniform highp sampler2D uShade;
uniform highp sampler2D uSunlight;
uniform highp sampler2D uDepth;
uniform sampler2DShadow uShadowMap;
uniform vec4 uSeenPerDepth;
uniform vec2 uClipRange;
uniform vec2 uEdgeSlope;
uniform vec2 uTexel;
uniform float uOutlineShade;
uniform float uSmoothFrom;
in vec2 vAt;
in vec4 vSeenAtNoDepth;
layout(location = 0) out vec4 fragColor;

// Whether the neighbour `toward` lies far enough behind `here` to make an edge.
bool BehindEdge(float here, float toward, float away, float threshold) {
    float gap = toward - here;
    return gap > threshold && gap > 3.0 * abs(here - away);
}

void main() {
    // Texel centres, read unfiltered; the edges of the frame repeat.
    float here = texture(uDepth, vAt).r;
    float upRight = textureOffset(uDepth, vAt, ivec2(1, 1)).r;
    float downLeft = textureOffset(uDepth, vAt, ivec2(-1, -1)).r;
    float q = uClipRange.y - here * (uClipRange.y - uClipRange.x);
    float threshold = q * (q * uEdgeSlope.x + uEdgeSlope.y);
    // Smoothing: where the surface steps or bends (a rim, a crease, a
    // raised mat's edge) the colour is blended, up to half-way, with the
    // diagonal neighbour's that differs more in depth, which softens the
    // stairs a pixel grid cuts into an edge. A plane's stored depth changes
    // evenly across the screen, so the floor and the walls stay as drawn.
    float bend = abs(upRight + downLeft - 2.0 * here);
    float smoothing = smoothstep(uSmoothFrom * threshold, 4.0 * uSmoothFrom * threshold, bend);
    vec2 neighbour = vAt + (abs(upRight - here) > abs(downLeft - here) ? uTexel : -uTexel);
    vec3 shade = mix(texture(uShade, vAt).rgb, texture(uShade, neighbour).rgb, 0.5 * smoothing);
    vec3 sunlight =
        mix(texture(uSunlight, vAt).rgb, texture(uSunlight, neighbour).rgb, 0.5 * smoothing);
    vec4 seen = vSeenAtNoDepth + here * uSeenPerDepth;
    // Beyond the map's far side reads as lit: OpenGL clamps the compared
    // depth of a fixed-point map, but a browser's WebGL may keep the map in
    // floating point, which compares it as it is.
    float visible = texture(uShadowMap, vec3(seen.xy / seen.w, min(seen.z / seen.w, 1.0)));
    vec3 color = sqrt(min(shade * shade + sunlight * sunlight * visible, vec3(1.0)));
    if (BehindEdge(here, upRight, downLeft, threshold) ||
        BehindEdge(here, downLeft, upRight, threshold))
        color *= uOutlineShade;
    fragColor = vec4(color, 1.0);
}
)";

// The disc's unit mesh gives the distance from its centre; darkness fades
// out towards the rim, over the shade and the sunlight alike.
constexpr const char* kContactShadowVertex = SHOPFLOOR_PLACED_CORNER R"(
uniform mat4 uViewProjection;
out vec2 vLocal;
flat out float vStrength;
void main() {
    vLocal = aUnitCorner.xz;
    vStrength = aColor.a;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kContactShadowFragment = R"(precision highp float;
in vec2 vLocal;
flat in float vStrength;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragSunlight;
void main() {
    float fade = 1.0 - smoothstep(0.1, 0.5, length(vLocal));
    fragColor = vec4(0.05, 0.06, 0.12, vStrength * fade);
    fragSunlight = vec4(0.0, 0.0, 0.0, vStrength * fade);
}
)";

#undef SHOPFLOOR_PLACED_CORNER

}  // namespace

const ShaderSource kLitShader{"lit", kLitVertex, kLitFragment};
const ShaderSource kTiledLitShader{"tiled lit", kLitVertex, kLitFragment, "#define TILES\n"};
const ShaderSource kDepthShader{"depth", kDepthVertex, kDepthFragment};
const ShaderSource kComposeShader{"compose", kComposeVertex, kComposeFragment};
const ShaderSource kContactShadowShader{"contact shadow", kContactShadowVertex,
                                        kContactShadowFragment};

std::span<const ShaderSource> RendererShaders() {
    static const std::array<ShaderSource, 5> all{kLitShader, kTiledLitShader, kDepthShader,
                                                 kComposeShader, kContactShadowShader};
    return all;
}

}  // namespace platform
