#include "platform/RendererShaders.h"

#include <array>

namespace platform {
namespace {

// Every instanced shape: a unit mesh corner, the instance's model matrix in
// four columns, its colour and its surface (x: tile size, 0 for plain).
#define SHOPFLOOR_INSTANCE_INPUTS               \
    "layout(location = 0) in vec3 aPosition;\n" \
    "layout(location = 1) in vec4 aModel0;\n"   \
    "layout(location = 2) in vec4 aModel1;\n"   \
    "layout(location = 3) in vec4 aModel2;\n"   \
    "layout(location = 4) in vec4 aModel3;\n"   \
    "layout(location = 5) in vec4 aColor;\n"    \
    "layout(location = 6) in vec4 aSurface;\n"

constexpr const char* kLitVertex = "precision highp float;\n" SHOPFLOOR_INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
out vec3 vWorld;
flat out vec4 vColor;
flat out float vTileSize;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    vTileSize = aSurface.x;
    gl_Position = uViewProjection * world;
}
)";

// Each triangle is shaded flat from its own plane, found from how the world
// position changes across the screen, and turned to face the viewer. Light
// is summed in linear colour and written back for the display's gamma
// (taken as 2, which costs a square and a square root). The
// shadow map is read at a point pushed off the surface along its normal,
// which keeps lit faces free of shadow acne without a large depth bias; the
// filtered comparison blends the four nearest texels (percentage closer).
constexpr const char* kLitFragment = R"(precision highp float;
precision highp sampler2DShadow;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uViewPosition;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uNormalOffset;
in vec3 vWorld;
flat in vec4 vColor;
flat in float vTileSize;
layout(location = 0) out vec4 fragColor;

// Tiles in two shades with a thin joint, kept sharp but unaliased at any distance.
float TileShade(vec2 ground) {
    vec2 cell = ground / vTileSize;
    vec2 corner = floor(cell);
    float alternate = mod(corner.x + corner.y, 2.0);
    vec2 edge = min(fract(cell), 1.0 - fract(cell)) / max(fwidth(cell), vec2(1e-4));
    float joint = 1.0 - clamp(min(edge.x, edge.y) - 0.5, 0.0, 1.0);
    return (1.0 - 0.07 * alternate) * (1.0 - 0.18 * joint);
}

float SunVisibility(vec3 world, vec3 normal) {
    vec4 light = uLightViewProjection * vec4(world + normal * uNormalOffset, 1.0);
    vec3 at = light.xyz / light.w * 0.5 + 0.5;
    if (at.x <= 0.0 || at.x >= 1.0 || at.y <= 0.0 || at.y >= 1.0 || at.z >= 1.0) return 1.0;
    return texture(uShadowMap, at);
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
    float sun = facing > 0.0 ? facing * SunVisibility(vWorld, normal) : 0.0;
    vec3 ambient = mix(uGroundColor, uSkyColor, 0.5 + 0.5 * normal.y);
    vec3 light = base * (ambient + uSunColor * sun);
    float grazing = 1.0 - max(dot(normal, toView), 0.0);
    float rim = grazing * grazing * grazing * grazing;
    light += rim * 0.35 * (uSkyColor + base);
    fragColor = vec4(sqrt(min(light, vec3(1.0))), vColor.a);
}
)";

constexpr const char* kDepthVertex = "precision highp float;\n" SHOPFLOOR_INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) *
                  vec4(aPosition, 1.0);
}
)";

constexpr const char* kDepthFragment = R"(precision highp float;
void main() {}
)";

// Every corner moves away from its shape's centre, so the back faces show
// as a rim just outside the front ones. Shapes as large as a floor or a wall
// get no outline: it would only show as a line along the room's edges.
constexpr const char* kOutlineVertex = "precision highp float;\n" SHOPFLOOR_INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
uniform float uOutlineWidth;
uniform float uLargestOutlined;
flat out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 world = (model * vec4(aPosition, 1.0)).xyz;
    vec3 centre = model[3].xyz;
    float extent = max(length(model[0].xyz), max(length(model[1].xyz), length(model[2].xyz)));
    vec3 away = world - centre;
    float distance = length(away);
    if (distance > 0.0) world += away / distance * uOutlineWidth;
    vColor = vec4(aColor.rgb * 0.32, 1.0);
    gl_Position = uViewProjection * vec4(world, 1.0);
    if (extent > uLargestOutlined) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
)";

constexpr const char* kOutlineFragment = R"(precision highp float;
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The disc's unit mesh gives the distance from its centre; darkness fades
// out towards the rim.
constexpr const char* kContactShadowVertex =
    "precision highp float;\n" SHOPFLOOR_INSTANCE_INPUTS R"(
uniform mat4 uViewProjection;
out vec2 vLocal;
flat out float vStrength;
void main() {
    vLocal = aPosition.xz;
    vStrength = aColor.a;
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) *
                  vec4(aPosition, 1.0);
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

#undef SHOPFLOOR_INSTANCE_INPUTS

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
