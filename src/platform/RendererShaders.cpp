#include "platform/RendererShaders.h"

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
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vLight;
flat out vec4 vColor;
flat out float vTileSize;
void main() {
    vec4 world = vec4(aPosition, 1.0);
    vWorld = aPosition;
    // The sun's view is orthographic: no division, and it interpolates exactly.
    vLight = (uLightViewProjection * world).xyz * 0.5 + 0.5;
    vColor = aColor;
    vTileSize = aTileSize;
    gl_Position = uViewProjection * world;
}
)";

// Each triangle is shaded flat from its own plane, found from how the world
// position changes across the screen, and turned to face the viewer. Light
// is summed in linear colour and written back for the display's gamma
// (taken as 2, which costs a square and a square root). The shadow map's
// filtered comparison blends the four nearest texels (percentage closer);
// the depth pass's slope-scaled offset keeps lit faces free of acne.
constexpr const char* kLitFragment = R"(precision highp float;
precision highp sampler2DShadow;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunDirection;
uniform vec3 uViewPosition;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
in vec3 vWorld;
in vec3 vLight;
flat in vec4 vColor;
flat in float vTileSize;
layout(location = 0) out vec4 fragColor;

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

// Lit unless the map saw something nearer the sun; outside the map, lit.
float SunVisibility() {
    vec2 fromMiddle = abs(vLight.xy - 0.5);
    if (max(fromMiddle.x, fromMiddle.y) >= 0.5 || vLight.z >= 1.0) return 1.0;
    return texture(uShadowMap, vLight);
}

void main() {
    vec3 across = cross(dFdx(vWorld), dFdy(vWorld));
    float area = length(across);
    vec3 normal = area > 0.0 ? across / area : vec3(0.0, 1.0, 0.0);
    vec3 toView = normalize(uViewPosition - vWorld);
    if (dot(normal, toView) < 0.0) normal = -normal;

    vec3 base = vColor.rgb * vColor.rgb;
    if (vTileSize > 0.0 && normal.y > 0.9) base *= TileShade(vWorld.xz);
    float facing = dot(normal, uSunDirection);
    float sun = facing > 0.0 ? facing * SunVisibility() : 0.0;
    vec3 ambient = mix(uGroundColor, uSkyColor, 0.5 + 0.5 * normal.y);
    vec3 light = base * (ambient + uSunColor * sun);
    float grazing = 1.0 - max(dot(normal, toView), 0.0);
    float rim = grazing * grazing * grazing * grazing;
    light += rim * 0.35 * (uSkyColor + base);
    fragColor = vec4(sqrt(min(light, vec3(1.0))), vColor.a);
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

// One triangle over the whole screen copies the shaded frame and draws the
// toon outline in it: a pixel on the rim of something in front of what lies
// behind it takes a dark shade of its own colour, so the frame's colour is
// read once per pixel. A pixel is on such a rim when a neighbour is farther
// by more than the surfaces' thickness and the other side does not come
// nearer as steeply (which a floor seen at a slant does). The two
// neighbours looked at are the diagonal ones, up-right and down-left: each
// side of a shape has one of them outside it, so two depth reads find the
// edges that four straight ones would. The frame is read through plain
// nearest-texel lookups, which llvmpipe does with less work per pixel than
// fetches by texel number.
constexpr const char* kOutlineVertex = R"(precision highp float;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr const char* kOutlineFragment = R"(precision highp float;
precision highp int;
uniform highp sampler2D uColor;
uniform highp sampler2D uDepth;
uniform vec2 uClipRange;
uniform float uEdgeDepth;
uniform float uOutlineShade;
layout(location = 0) out vec4 fragColor;

float gHere;
float gThreshold;

// Whether the neighbour `toward` lies far enough behind this pixel to make an edge.
bool BehindEdge(float toward, float away) {
    float gap = toward - gHere;
    return gap > gThreshold && gap > 3.0 * abs(gHere - away);
}

void main() {
    // Texel centres, read unfiltered; the edges of the frame repeat.
    vec2 at = gl_FragCoord.xy / vec2(textureSize(uDepth, 0));
    gHere = texture(uDepth, at).r;
    float upRight = textureOffset(uDepth, at, ivec2(1, 1)).r;
    float downLeft = textureOffset(uDepth, at, ivec2(-1, -1)).r;
    // The threshold in world units, turned into stored depth by the
    // projection's slope at this pixel's distance: one division, not three.
    float near = uClipRange.x;
    float far = uClipRange.y;
    float distance = 2.0 * near * far / (far + near - (gHere * 2.0 - 1.0) * (far - near));
    float perUnit = near * far / ((far - near) * distance * distance);
    gThreshold = uEdgeDepth * (1.0 + 0.02 * distance) * perUnit;
    vec4 color = texture(uColor, at);
    if (BehindEdge(upRight, downLeft) || BehindEdge(downLeft, upRight))
        color = vec4(color.rgb * uOutlineShade, 1.0);
    fragColor = color;
}
)";

// The disc's unit mesh gives the distance from its centre; darkness fades
// out towards the rim.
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
void main() {
    float fade = 1.0 - smoothstep(0.1, 0.5, length(vLocal));
    fragColor = vec4(0.05, 0.06, 0.12, vStrength * fade);
}
)";

#undef SHOPFLOOR_PLACED_CORNER

}  // namespace

const ShaderSource kLitShader{"lit", kLitVertex, kLitFragment};
const ShaderSource kDepthShader{"depth", kDepthVertex, kDepthFragment};
const ShaderSource kOutlineShader{"outline", kOutlineVertex, kOutlineFragment};
const ShaderSource kContactShadowShader{"contact shadow", kContactShadowVertex,
                                        kContactShadowFragment};

std::span<const ShaderSource> RendererShaders() {
    static const std::array<ShaderSource, 4> all{kLitShader, kDepthShader, kOutlineShader,
                                                 kContactShadowShader};
    return all;
}

}  // namespace platform
