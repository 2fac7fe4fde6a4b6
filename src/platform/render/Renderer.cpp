#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

namespace platform {
namespace {

// Towards the sun: high, behind the usual camera and a little to its left,
// so shadows fall forward and to the right of what casts them.
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.55f));
// Light colours in linear terms: a warm sun, a pale blue sky, a warm bounce
// from the floor. Bright enough that white reads as white in the sun.
const glm::vec3 kSunColor{0.78f, 0.72f, 0.62f};
const glm::vec3 kSkyColor{0.36f, 0.4f, 0.5f};
const glm::vec3 kGroundColor{0.26f, 0.23f, 0.2f};

constexpr GLsizei kShadowMapSize = 1024;
// The shadow map covers what the camera sees up to this far, from the floor
// to the height of the tallest things that stand on it.
constexpr float kShadowReach = 90;
constexpr float kShadowCeiling = 4;
// Casters up to this far towards the sun from the seen floor still shadow it.
constexpr float kCasterReach = 40;

constexpr float kGroundCasterHeight = 0.08f;
constexpr float kSmallestCaster = 0.15f;
// A neighbouring pixel this much nearer (in world units, growing a little
// with distance) marks an edge; surfaces touching, such as an eye on a head
// or a sign on a wall, stay clear of outlines.
constexpr float kEdgeDepth = 0.06f;
// Edges are smoothed where the surface bends or steps by at least this
// share of the outline's depth, fully from four times it.
constexpr float kSmoothFrom = 0.08f;
// Outlines take this share of the colour they border.
constexpr float kOutlineShade = 0.36f;
constexpr float kContactShadowSize = 1.15f;
constexpr float kContactShadowStrength = 0.42f;
constexpr float kContactShadowLift = 0.012f;

// Few facets: the low-poly look, and little vertex work per shape.
constexpr int kRoundSegments = 8;
// Even, so that a sphere has an equator matching the cylinder of a capsule.
constexpr int kSphereRings = 4;
// A round shape this few pixels in radius or less gets the coarse meshes:
// their outlines differ from the fine ones' by under a pixel (a tenth of
// the radius at most), and a crowd's heads and hats are most of its rounds.
constexpr float kCoarseRoundPixels = 10;
constexpr int kCoarseRoundSegments = 6;
constexpr int kCoarseSphereRings = 2;
constexpr int kDiscSegments = 8;
constexpr float kOpaqueAlpha = 0.999f;

// Shapes lying flat on the ground (the floor, the street, mats and what is
// printed on them) have nothing under them to shade: leaving them out of
// the sun's pass saves filling the whole shadow map. Specks such as eyes
// and printed signs cast nothing worth seeing either.
bool CastsShadow(const glm::mat4& model) {
    const float halfHeight =
        0.5f * (std::abs(model[0].y) + std::abs(model[1].y) + std::abs(model[2].y));
    const float squaredExtent = std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                          glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                          glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))});
    return model[3].y + halfHeight > kGroundCasterHeight &&
           squaredExtent > kSmallestCaster * kSmallestCaster;
}

// Translation times rotation times scale, written out: every part of every
// figure passes here each frame, and two full matrix products are most of it.
glm::mat4 LocalMatrix(const engine::Transform& transform) {
    glm::mat4 local = glm::mat4_cast(transform.localRotation());
    const glm::vec3 scale = transform.localScale();
    local[0] *= scale.x;
    local[1] *= scale.y;
    local[2] *= scale.z;
    local[3] = glm::vec4(transform.localPosition(), 1);
    return local;
}

// `outer` times `inner` for placements, whose last row is always 0 0 0 1:
// the full product's sums in the same order, less the terms that row makes
// zero, so the result is the same to the bit (up to the sign of a zero).
glm::mat4 Compose(const glm::mat4& outer, const glm::mat4& inner) {
    glm::mat4 placed;
    for (int column = 0; column < 3; ++column) {
        placed[column] =
            outer[0] * inner[column].x + outer[1] * inner[column].y + outer[2] * inner[column].z;
    }
    placed[3] = outer[0] * inner[3].x + outer[1] * inner[3].y + outer[2] * inner[3].z + outer[3];
    return placed;
}

// The camera's near and far clip distances, kept apart and in front of it.
glm::vec2 ClipRange(const engine::Camera& camera) {
    const float nearClip = std::max(camera.nearClip, 0.01f);
    return {nearClip, std::max(camera.farClip, nearClip * 2)};
}

// The camera's vertical field of view, kept within what a projection takes.
float FieldOfView(const engine::Camera& camera) {
    return glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
}

// Pixels a unit across covers on the screen one unit in front of the camera.
float PixelsPerUnitAway(const engine::Camera& camera, glm::ivec2 drawableSize) {
    return static_cast<float>(drawableSize.y) / (2 * std::tan(FieldOfView(camera) / 2));
}

glm::mat4 ViewProjection(const engine::Camera& camera, glm::ivec2 drawableSize) {
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1), camera.viewPosition()) *
                                    glm::mat4_cast(camera.transform().rotation());
    const float aspect =
        drawableSize.y > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(drawableSize.y)
                           : 1.0f;
    const glm::vec2 clip = ClipRange(camera);
    // The world is left-handed with +z ahead of the camera, as OpenGL's clip
    // space is, so the view needs no mirroring: only a left-handed projection.
    return glm::perspectiveLH_NO(FieldOfView(camera), aspect, clip.x, clip.y) *
           glm::inverse(cameraToWorld);
}

// Where the ray from `from` to `to` crosses the height `y`, kept within the
// ray and within `kShadowReach` of its start.
glm::vec3 CrossingAt(glm::vec3 from, glm::vec3 to, float y) {
    const float rise = to.y - from.y;
    float t = std::abs(rise) > 1e-6f ? (y - from.y) / rise : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float length = glm::length(to - from);
    if (length * t > kShadowReach)
        t = kShadowReach / length;
    return from + (to - from) * t;
}

// An orthographic view along the sun that holds the part of the floor, up
// to `kShadowCeiling`, that the camera sees; its grid stays fixed to the
// world so shadow edges do not crawl as the camera moves.
glm::mat4 FitSunToView(const glm::mat4& viewProjection, glm::vec3 towardsSun) {
    const glm::mat4 toWorld = glm::inverse(viewProjection);
    const glm::vec3 up = std::abs(towardsSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 sunView = glm::lookAtLH(glm::vec3(0), -towardsSun, up);
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const float x : {-1.0f, 1.0f}) {
        for (const float y : {-1.0f, 1.0f}) {
            const glm::vec4 nearPoint = toWorld * glm::vec4(x, y, -1, 1);
            const glm::vec4 farPoint = toWorld * glm::vec4(x, y, 1, 1);
            const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
            const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
            for (const float height : {0.0f, kShadowCeiling}) {
                const glm::vec3 seen =
                    glm::vec3(sunView * glm::vec4(CrossingAt(from, to, height), 1));
                low = glm::min(low, seen);
                high = glm::max(high, seen);
            }
        }
    }
    const float side = std::max(high.x - low.x, high.y - low.y);
    const float texel = side / static_cast<float>(kShadowMapSize);
    const glm::vec2 corner = glm::floor(glm::vec2(low) / texel) * texel;
    return glm::orthoLH_NO(corner.x, corner.x + side, corner.y, corner.y + side,
                           low.z - kCasterReach, high.z + 1) *
           sunView;
}

// From a pixel's place on the screen (-1 to 1) and its stored depth (0 to
// 1) to its place in the shadow map's texture and depth (0 to 1), before
// the division by the last coordinate.
glm::mat4 ShadowMapFromScreen(const glm::mat4& viewProjection,
                              const glm::mat4& lightViewProjection) {
    glm::mat4 toUnit = glm::scale(glm::translate(glm::mat4(1), glm::vec3(0.5f)), glm::vec3(0.5f));
    glm::mat4 fromStoredDepth(1);
    fromStoredDepth[2].z = 2;
    fromStoredDepth[3].z = -1;
    return toUnit * lightViewProjection * glm::inverse(viewProjection) * fromStoredDepth;
}

// How the outline's depth threshold grows with the stored depth's distance
// from the far plane (see the full-screen pass's shader).
glm::vec2 EdgeSlope(glm::vec2 clipRange) {
    const float nearClip = clipRange.x;
    const float farClip = clipRange.y;
    const float depthRange = farClip - nearClip;
    return {kEdgeDepth / (nearClip * farClip * depthRange), 0.02f * kEdgeDepth / depthRange};
}

void SetMatrix(const ShaderProgram& program, const char* name, const glm::mat4& value) {
    glUniformMatrix4fv(program.Uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}

void SetVector(const ShaderProgram& program, const char* name, const glm::vec3& value) {
    glUniform3fv(program.Uniform(name), 1, glm::value_ptr(value));
}

}  // namespace

Renderer::Programs::Programs(GlslDialect dialect)
    : lit(kLitShader, dialect),
      tiledLit(kTiledLitShader, dialect),
      depth(kDepthShader, dialect),
      compose(kComposeShader, dialect),
      contactShadow(kContactShadowShader, dialect) {}

bool Renderer::Programs::valid() const {
    return lit.valid() && tiledLit.valid() && depth.valid() && compose.valid() &&
           contactShadow.valid();
}

Renderer::Renderer(GlslDialect dialect)
    : programs_(dialect),
      sunDirection_(kSunDirection),
      batches_{std::make_unique<RendererBatch>(LowPolyMesh::Box()),
               std::make_unique<RendererBatch>(LowPolyMesh::Sphere(kRoundSegments, kSphereRings)),
               std::make_unique<RendererBatch>(LowPolyMesh::Cylinder(kRoundSegments)),
               std::make_unique<RendererBatch>(
                   LowPolyMesh::Sphere(kCoarseRoundSegments, kCoarseSphereRings)),
               std::make_unique<RendererBatch>(LowPolyMesh::Cylinder(kCoarseRoundSegments))},
      contactShadows_(std::make_unique<RendererBatch>(LowPolyMesh::Disc(kDiscSegments))) {
    glGenVertexArrays(1, &screenVertexArray_);
    ready_ = programs_.valid() && CreateShadowMap();
}

Renderer::~Renderer() {
    glDeleteVertexArrays(1, &screenVertexArray_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowTexture_);
}

void Renderer::SetSunDirection(glm::vec3 towardsSun) {
    if (towardsSun.y > 1e-3f)
        sunDirection_ = glm::normalize(towardsSun);
}

bool Renderer::CreateShadowMap() {
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Filtered comparisons: every tap already blends four texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        engine::Log::Error("RENDER: the shadow map's framebuffer is incomplete; drawing nothing");
    return complete;
}

void Renderer::Render(const engine::Scene& scene, glm::ivec2 drawableSize) {
    const engine::Camera* camera = scene.mainCamera();
    // With no camera there is nothing to see but the HUD.
    const engine::Color background = camera ? camera->backgroundColor : engine::Color::Black();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1);
    lastInstanceCount_ = 0;
    lastDrawCalls_ = 0;
    lastVertexCount_ = 0;
    lastTriangleCount_ = 0;
    composeInputs_.drawn = false;
    // The last pass covers the whole screen; only a frame that draws nothing clears it.
    if (!camera || !ready() || !TargetReady(drawableSize)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    const float coarseReach = PixelsPerUnitAway(*camera, drawableSize) / kCoarseRoundPixels;
    coarseReachSquared_ = coarseReach * coarseReach;
    const auto gatherStart = std::chrono::steady_clock::now();
    Collect(scene, camera->viewPosition());
    lastGatherSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - gatherStart).count();
    const glm::mat4 viewProjection = ViewProjection(*camera, drawableSize);
    const glm::mat4 lightViewProjection = FitSunToView(viewProjection, sunDirection_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Meshes wind counter-clockwise around their outward side; seen through
    // the left-handed views that is clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    for (auto& batch : batches_)
        batch->Upload();

    DrawShadowMap(lightViewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer());
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The background gets no sunlight to shadow.
    const GLfloat noSunlight[] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 1, noSunlight);
    DrawLit(*camera, viewProjection);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawContactShadows(viewProjection);
    // Blended shapes may have tiles too.
    UseLit(programs_.tiledLit, *camera, viewProjection);
    DrawTransparent();

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    composeInputs_ = {drawableSize, ClipRange(*camera),
                      ShadowMapFromScreen(viewProjection, lightViewProjection), true};
    DrawCompose();
    for (const auto& batch : batches_) {
        lastInstanceCount_ += batch->instanceCount();
        lastVertexCount_ += batch->vertexCount();
    }
    lastVertexCount_ += contactShadows_->vertexCount();
}

bool Renderer::TargetReady(glm::ivec2 drawableSize) {
    if (target_.Resize(drawableSize))
        return true;
    if (!targetFailed_)
        engine::Log::Error("RENDER: the frame's off-screen target is incomplete; drawing nothing");
    targetFailed_ = true;
    return false;
}

void Renderer::Collect(const engine::Scene& scene, glm::vec3 eye) {
    eye_ = eye;
    for (auto& batch : batches_)
        batch->Clear(eye, sunDirection_);
    contactShadows_->Clear(eye, sunDirection_);
    time_ = scene.time.time;
    drawList_.Walk(scene, *this);
}

void Renderer::Visit(const RendererDrawList::Node& node) {
    // Grows only with the deepest tree seen.
    if (node.depth >= levels_.size())
        levels_.resize(node.depth + 1);
    Place(node);
    const glm::mat4& world = levels_[node.depth].world;
    const std::vector<const engine::MeshRenderer*>& shapes = drawList_.shapes();
    for (std::uint32_t i = 0; i < node.shapeCount; ++i) {
        const engine::MeshRenderer& mesh = *shapes[node.firstShape + i];
        if (mesh.isActiveAndEnabled())
            AddShape(mesh, world);
    }
}

void Renderer::Place(const RendererDrawList::Node& node) {
    const glm::mat4 local = LocalMatrix(*node.transform);
    Level& level = levels_[node.depth];
    const Level* parent = node.depth > 0 ? &levels_[node.depth - 1] : nullptr;
    glm::mat4 world = parent ? Compose(parent->world, local) : local;
    level.figure = node.animator && node.animator->enabled();
    if (level.figure) {
        level.motion = MotionOf(*node.animator, node.handleIndex, time_);
        AddContactShadow(world);
        world = Compose(world, FigureRootPose(level.motion));
    } else if (node.part != FigurePart::none && parent->figure) {
        // Only a figure's own children are posed; what hangs from them moves with them.
        world = Compose(world, FigurePartPose(parent->motion, node.part));
    }
    level.world = world;
}

void Renderer::AddContactShadow(const glm::mat4& world) {
    const glm::vec3 feet(world[3]);
    const float size = kContactShadowSize * glm::length(glm::vec3(world[0]));
    const glm::mat4 disc = glm::scale(
        glm::translate(glm::mat4(1), {feet.x, kContactShadowLift, feet.z}), {size, 1, size});
    contactShadows_->Add(RendererBatch::kTransparent, disc, {0, 0, 0, kContactShadowStrength});
}

void Renderer::AddShape(const engine::MeshRenderer& mesh, const glm::mat4& world) {
    const glm::vec4 color{mesh.color.r, mesh.color.g, mesh.color.b, mesh.color.a};
    if (color.a <= 0)
        return;
    const glm::mat4 placed = glm::translate(world, mesh.center);
    const glm::vec3 size = mesh.size;
    const Surface surface{color, mesh.tileSize, mesh.castShadows};
    // A capsule's parts share one choice, so that their rims meet.
    const bool coarse = mesh.shape != engine::MeshShape::Box && FewPixelsAcross(placed, size.x);
    const Primitive sphere = coarse ? kCoarseSphere : kSphere;
    const Primitive cylinder = coarse ? kCoarseCylinder : kCylinder;
    switch (mesh.shape) {
        case engine::MeshShape::Box:
            AddPart(kBox, glm::scale(placed, size), surface);
            break;
        case engine::MeshShape::Sphere:
            AddPart(sphere, glm::scale(placed, glm::vec3(size.x)), surface);
            break;
        case engine::MeshShape::Cylinder:
            AddPart(cylinder, glm::scale(placed, {size.x, size.y, size.x}), surface);
            break;
        case engine::MeshShape::Capsule: {
            // A capsule of diameter x and overall height y: a cylinder
            // between two spheres, whose inner halves it hides.
            const float diameter = size.x;
            const float body = std::max(size.y - diameter, 0.0f);
            if (body > 1e-4f) {
                AddPart(cylinder, glm::scale(placed, {diameter, body, diameter}), surface);
            }
            for (const float end : {-0.5f, 0.5f}) {
                AddPart(sphere,
                        glm::scale(glm::translate(placed, {0, end * body, 0}), glm::vec3(diameter)),
                        surface);
            }
            break;
        }
    }
}

bool Renderer::FewPixelsAcross(const glm::mat4& placed, float diameter) const {
    // The widest the placement stretches a round across, squared.
    const float stretch = std::max({glm::dot(glm::vec3(placed[0]), glm::vec3(placed[0])),
                                    glm::dot(glm::vec3(placed[1]), glm::vec3(placed[1])),
                                    glm::dot(glm::vec3(placed[2]), glm::vec3(placed[2]))});
    const float radiusSquared = 0.25f * diameter * diameter * stretch;
    const glm::vec3 fromEye = glm::vec3(placed[3]) - eye_;
    return radiusSquared * coarseReachSquared_ <= glm::dot(fromEye, fromEye);
}

void Renderer::AddPart(Primitive primitive, const glm::mat4& model, const Surface& surface) {
    const bool caster = surface.castsShadow && CastsShadow(model);
    const bool tiled = surface.tileSize > 0;
    const RendererBatch::Group group =
        surface.color.a < kOpaqueAlpha ? RendererBatch::kTransparent
        : tiled ? (caster ? RendererBatch::kTiledCaster : RendererBatch::kTiledFlat)
                : (caster ? RendererBatch::kCaster : RendererBatch::kFlat);
    batches_[primitive]->Add(group, model, surface.color, surface.tileSize);
}

void Renderer::DrawGroups(RendererBatch::Pass pass, RendererBatch::Group first,
                          RendererBatch::Group last) {
    for (const auto& batch : batches_) {
        lastDrawCalls_ += static_cast<std::size_t>(batch->Draw(pass, first, last));
        lastTriangleCount_ += batch->TriangleCount(pass, first, last);
    }
}

void Renderer::DrawShadowMap(const glm::mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The outermost texels stay clear: a lookup outside the map reads them, as lit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, kShadowMapSize - 2, kShadowMapSize - 2);
    // Only the faces turned away from the sun: every shape is closed, so its
    // far side casts the same shadow for half the triangles, and the lit
    // side is never compared with its own depth.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(programs_.depth.id());
    SetMatrix(programs_.depth, "uViewProjection", lightViewProjection);
    DrawGroups(RendererBatch::kSunPass, RendererBatch::kCaster, RendererBatch::kTiledCaster);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glCullFace(GL_BACK);
}

void Renderer::DrawLit(const engine::Camera& camera, const glm::mat4& viewProjection) {
    glCullFace(GL_BACK);
    // Nearest things first, as far as the groups tell: what stands, the
    // floors it stands on, then what lies on them or under them (the grass
    // under the shop's floor fails the depth test instead of being shaded).
    UseLit(programs_.lit, camera, viewProjection);
    DrawGroups(RendererBatch::kCameraPass, RendererBatch::kCaster, RendererBatch::kCaster);
    UseLit(programs_.tiledLit, camera, viewProjection);
    DrawGroups(RendererBatch::kCameraPass, RendererBatch::kTiledCaster, RendererBatch::kTiledFlat);
    UseLit(programs_.lit, camera, viewProjection);
    DrawGroups(RendererBatch::kCameraPass, RendererBatch::kFlat, RendererBatch::kFlat);
}

void Renderer::UseLit(const ShaderProgram& lit, const engine::Camera& camera,
                      const glm::mat4& viewProjection) {
    glUseProgram(lit.id());
    SetMatrix(lit, "uViewProjection", viewProjection);
    SetVector(lit, "uSunDirection", sunDirection_);
    SetVector(lit, "uViewPosition", camera.viewPosition());
    SetVector(lit, "uSunColor", kSunColor);
    SetVector(lit, "uSkyColor", kSkyColor);
    SetVector(lit, "uGroundColor", kGroundColor);
}

void Renderer::Recompose() {
    if (!composeInputs_.drawn)
        return;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    DrawCompose();
}

void Renderer::DrawCompose() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, composeInputs_.drawableSize.x, composeInputs_.drawableSize.y);
    const ShaderProgram& compose = programs_.compose;
    glUseProgram(compose.id());
    struct Input {
        const char* name;
        GLuint texture;
    };
    const std::array<Input, 4> inputs{{{"uShade", target_.shadeTexture()},
                                       {"uSunlight", target_.sunlightTexture()},
                                       {"uDepth", target_.depthTexture()},
                                       {"uShadowMap", shadowTexture_}}};
    for (std::size_t unit = 0; unit < inputs.size(); ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, inputs[unit].texture);
        glUniform1i(compose.Uniform(inputs[unit].name), static_cast<GLint>(unit));
    }
    const glm::mat4& shadowMapFromScreen = composeInputs_.shadowMapFromScreen;
    SetMatrix(compose, "uLightFromScreen", shadowMapFromScreen);
    glUniform4fv(compose.Uniform("uSeenPerDepth"), 1, glm::value_ptr(shadowMapFromScreen[2]));
    const glm::vec2 clipRange = composeInputs_.clipRange;
    glUniform2f(compose.Uniform("uClipRange"), clipRange.x, clipRange.y);
    const glm::vec2 edgeSlope = EdgeSlope(clipRange);
    glUniform2f(compose.Uniform("uEdgeSlope"), edgeSlope.x, edgeSlope.y);
    const glm::vec2 texel = 1.0f / glm::vec2(composeInputs_.drawableSize);
    glUniform2f(compose.Uniform("uTexel"), texel.x, texel.y);
    glUniform1f(compose.Uniform("uSmoothFrom"), kSmoothFrom);
    glUniform1f(compose.Uniform("uOutlineShade"), kOutlineShade);
    // The triangle's corners come from the vertex numbers alone.
    glBindVertexArray(screenVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++lastDrawCalls_;
    for (std::size_t unit = inputs.size(); unit-- > 0;) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

void Renderer::DrawContactShadows(const glm::mat4& viewProjection) {
    const ShaderProgram& shadow = programs_.contactShadow;
    glUseProgram(shadow.id());
    SetMatrix(shadow, "uViewProjection", viewProjection);
    contactShadows_->Upload();
    lastDrawCalls_ += static_cast<std::size_t>(contactShadows_->Draw(
        RendererBatch::kCameraPass, RendererBatch::kTransparent, RendererBatch::kTransparent));
    lastTriangleCount_ += contactShadows_->TriangleCount(
        RendererBatch::kCameraPass, RendererBatch::kTransparent, RendererBatch::kTransparent);
}

void Renderer::DrawTransparent() {
    DrawGroups(RendererBatch::kCameraPass, RendererBatch::kTransparent,
               RendererBatch::kTransparent);
}

}  // namespace platform
