/*
 * Draws the scene's meshes with OpenGL as instanced boxes, spheres and cylinders. Each frame walks
 * the object tree from its roots, multiplies placements down the tree, and sorts the shapes it
 * finds into one opaque and one transparent list per primitive. Those lists live in the batches,
 * are emptied at the start of the next walk and go to the GPU in two passes, opaque before
 * transparent. The constructor builds the shader program and the fixed mesh buffers, so an OpenGL
 * context must be current from construction to destruction.
 */
#include "platform/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

namespace platform {
namespace {

// Location 0 advances per vertex, locations 1 to 5 per instance; the numbers must agree with the
// attribute setup in CreateBatch. The colour is flat because it is the same across an instance.
constexpr const char* kVertexShader = R"(#version 330 core
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
flat out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Each triangle is shaded flat from its own plane, found from how the world
// position changes across the screen; turned to face the viewer, since only
// front faces are drawn. A bright, shadowless look: a strong ambient, a
// little lighter from the sky than from the floor, and a sun that sets tops
// and sides apart.
constexpr const char* kFragmentShader = R"(#version 330 core
precision highp float;
uniform vec3 uSunDirection;
uniform vec3 uViewPosition;
in vec3 vWorld;
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 across = cross(dFdx(vWorld), dFdy(vWorld));
    float area = length(across);
    vec3 normal = area > 0.0 ? across / area : vec3(0.0, 1.0, 0.0);
    if (dot(normal, uViewPosition - vWorld) < 0.0) normal = -normal;
    float sun = max(dot(normal, uSunDirection), 0.0);
    float sky = 0.5 + 0.5 * normal.y;
    float light = 0.52 + 0.12 * sky + 0.42 * sun;
    fragColor = vec4(min(vColor.rgb * light, vec3(1.0)), vColor.a);
}
)";

// Towards the sun: high, behind the usual camera and a little to its left.
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(-0.4f, 1.0f, -0.6f));

// Spheres and cylinders share this count so that the rim of a capsule's cylinder meets its end
// spheres without a step.
constexpr int kRoundSegments = 10;
// Even, so that a sphere has an equator matching the cylinder of a capsule.
constexpr int kSphereRings = 6;
// Colours with alpha below this are blended; a value a rounding error short of 1, such as 0.9995,
// still draws as opaque.
constexpr float kOpaqueAlpha = 0.999f;

// Scale applies first, then rotation, then translation; another order would shear the shape or
// move it off its position.
glm::mat4 LocalMatrix(const engine::Transform& transform) {
    return glm::translate(glm::mat4(1), transform.localPosition()) *
           glm::mat4_cast(transform.localRotation()) *
           glm::scale(glm::mat4(1), transform.localScale());
}

// Walking figures hop and sway a little; the animator's speed sets the pace.
// Each figure gets its own phase so a crowd does not bob in step.
glm::mat4 AnimationPose(const engine::GameObject& object, float time) {
    const engine::Animator* animator = object.GetComponent<engine::Animator>();
    if (!animator || !animator->enabled())
        return glm::mat4(1);
    if (!animator->GetBool("Walk") && !animator->GetBool("HoldWalk"))
        return glm::mat4(1);
    constexpr float kStepsPerSecond = 3.2f;
    constexpr float kHopHeight = 0.06f;
    constexpr float kSwayDegrees = 3.5f;
    const float phase = static_cast<float>(object.handleIndex() % 97) * 0.61f;
    // The hop follows |sin|, which repeats every pi, so at speed 1 there are 3.2 hops a second.
    // The sway follows cos, which repeats every 2 pi, so the figure leans to one side on one
    // landing and to the other on the next, and stands upright at the top of a hop.
    const float step = glm::pi<float>() * kStepsPerSecond * animator->speed * time + phase;
    const float hop = kHopHeight * std::abs(std::sin(step));
    const float sway = glm::radians(kSwayDegrees) * std::cos(step);
    return glm::rotate(glm::translate(glm::mat4(1), {0, hop, 0}), sway, {0, 0, 1});
}

glm::mat4 ViewProjection(const engine::Camera& camera, glm::ivec2 drawableSize) {
    // Built from position and rotation only, so the scale of the camera's object does not distort
    // the view.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1), camera.viewPosition()) *
                                    glm::mat4_cast(camera.transform().rotation());
    const float aspect =
        drawableSize.y > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(drawableSize.y)
                           : 1.0f;
    // The limits keep the projection finite: the angle stays short of 180 degrees, the near plane
    // stays in front of the eye, and the far plane stays beyond it. A near of 0.5 with a far of
    // 0.2 gives a far of 1.
    const float fieldOfView = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    const float nearClip = std::max(camera.nearClip, 0.01f);
    const float farClip = std::max(camera.farClip, nearClip * 2);
    // The world is left-handed with +z ahead of the camera, as OpenGL's clip
    // space is, so the view needs no mirroring: only a left-handed projection.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip) *
           glm::inverse(cameraToWorld);
}

}  // namespace

Renderer::Renderer() : program_("mesh", kVertexShader, kFragmentShader) {
    viewProjectionLocation_ = program_.Uniform("uViewProjection");
    sunDirectionLocation_ = program_.Uniform("uSunDirection");
    viewPositionLocation_ = program_.Uniform("uViewPosition");
    CreateBatch(batches_[kBox], LowPolyMesh::Box());
    CreateBatch(batches_[kSphere], LowPolyMesh::Sphere(kRoundSegments, kSphereRings));
    CreateBatch(batches_[kCylinder], LowPolyMesh::Cylinder(kRoundSegments));
}

Renderer::~Renderer() {
    for (Batch& batch : batches_) {
        glDeleteVertexArrays(1, &batch.vertexArray);
        glDeleteBuffers(1, &batch.meshBuffer);
        glDeleteBuffers(1, &batch.indexBuffer);
        glDeleteBuffers(1, &batch.instanceBuffer);
    }
}

// The vertex array remembers the attribute layout and the index buffer, so DrawBatches only has to
// bind it again. Only positions are uploaded, since the fragment shader works out the normals.
void Renderer::CreateBatch(Batch& batch, const LowPolyMesh& mesh) {
    glGenVertexArrays(1, &batch.vertexArray);
    glGenBuffers(1, &batch.meshBuffer);
    glGenBuffers(1, &batch.indexBuffer);
    glGenBuffers(1, &batch.instanceBuffer);
    glBindVertexArray(batch.vertexArray);

    const auto& positions = mesh.positions();
    glBindBuffer(GL_ARRAY_BUFFER, batch.meshBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(glm::vec3)),
                 positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);

    const auto& indices = mesh.indices();
    batch.indexCount = static_cast<GLsizei>(indices.size());
    // This binding is stored in the vertex array, so it must happen while the array is bound. The
    // 16-bit indices must match the GL_UNSIGNED_SHORT in DrawBatches.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);

    // Each attribute pointer captures the array buffer bound at that moment, so the instance
    // buffer must be bound before the calls below. It has no storage until DrawBatches fills it.
    glBindBuffer(GL_ARRAY_BUFFER, batch.instanceBuffer);
    auto instanceAttribute = [](GLuint location, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offset));
        // Advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute takes one location per column: column 2 goes to location 3, 32 bytes into
    // the model.
    for (GLuint column = 0; column < 4; ++column) {
        instanceAttribute(1 + column, offsetof(Instance, model) + column * sizeof(glm::vec4));
    }
    instanceAttribute(5, offsetof(Instance, color));
    glBindVertexArray(0);
}

void Renderer::Render(const engine::Scene& scene, glm::ivec2 drawableSize) {
    const engine::Camera* camera = scene.mainCamera();
    // With no camera there is nothing to see but the HUD.
    const engine::Color background = camera ? camera->backgroundColor : engine::Color::Black();
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    // glClear leaves the depth buffer alone while depth writes are off, so they are switched on
    // first.
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Reset before the early return, so a frame without a camera reports zero.
    lastInstanceCount_ = 0;
    if (!camera || !ready())
        return;

    for (Batch& batch : batches_) {
        batch.opaque.clear();
        batch.transparent.clear();
    }
    const float time = scene.time.time;
    // Only roots start a walk; children are reached through their parents and would be drawn twice
    // otherwise.
    scene.ForEachObject([&](const engine::GameObject& object) {
        if (object.transform().parent() == nullptr)
            CollectSubtree(object, glm::mat4(1), time);
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise around their outward side; seen through
    // the left-handed view that is clockwise on screen.
    glFrontFace(GL_CW);
    glUseProgram(program_.id());
    const glm::mat4 viewProjection = ViewProjection(*camera, drawableSize);
    glUniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(sunDirectionLocation_, 1, glm::value_ptr(kSunDirection));
    const glm::vec3 viewPosition = camera->viewPosition();
    glUniform3fv(viewPositionLocation_, 1, glm::value_ptr(viewPosition));

    // Opaque shapes fill the depth buffer first. Transparent ones are then tested against it but
    // do not write to it, so they disappear behind solid shapes without hiding one another.
    glDisable(GL_BLEND);
    DrawBatches(false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(true);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Stopping at an inactive object skips everything below it, so checking each object's own flag is
// enough.
void Renderer::CollectSubtree(const engine::GameObject& object, const glm::mat4& parentWorld,
                              float time) {
    // Interface layers are drawn by the HUD in screen pixels.
    if (!object.activeSelf() || object.GetComponent<engine::Canvas>())
        return;
    const engine::Transform& transform = object.transform();
    // The pose comes after the local matrix, so it acts in the object's own space: with a scale of
    // 2, a hop of 0.06 rises 0.12. Children inherit it, while the transform itself stays
    // unchanged.
    const glm::mat4 world = parentWorld * LocalMatrix(transform) * AnimationPose(object, time);
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&object.component(i));
        if (mesh && mesh->alive() && mesh->enabled())
            AddShape(*mesh, world);
    }
    for (std::size_t i = 0; i < transform.childCount(); ++i) {
        CollectSubtree(transform.GetChild(i)->gameObject(), world, time);
    }
}

void Renderer::AddShape(const engine::MeshRenderer& mesh, const glm::mat4& world) {
    const glm::vec4 color{mesh.color.r, mesh.color.g, mesh.color.b, mesh.color.a};
    if (color.a <= 0)
        return;
    // The centre is in the object's local units, so it turns and scales with the object.
    const glm::mat4 placed = glm::translate(world, mesh.center);
    const glm::vec3 size = mesh.size;
    switch (mesh.shape) {
        case engine::MeshShape::Box:
            AddPart(kBox, glm::scale(placed, size), color);
            break;
        case engine::MeshShape::Sphere:
            AddPart(kSphere, glm::scale(placed, glm::vec3(size.x)), color);
            break;
        case engine::MeshShape::Cylinder:
            AddPart(kCylinder, glm::scale(placed, {size.x, size.y, size.x}), color);
            break;
        case engine::MeshShape::Capsule: {
            // A capsule of diameter x and overall height y: a cylinder
            // between two spheres, whose inner halves it hides.
            const float diameter = size.x;
            // A size of x 1 and y 3 gives a body of 2 with sphere centres at -1 and 1, reaching
            // 1.5 each way. When y is no more than x the body is 0, the spheres coincide, and the
            // capsule is x high.
            const float body = std::max(size.y - diameter, 0.0f);
            if (body > 1e-4f) {
                AddPart(kCylinder, glm::scale(placed, {diameter, body, diameter}), color);
            }
            for (const float end : {-0.5f, 0.5f}) {
                AddPart(kSphere,
                        glm::scale(glm::translate(placed, {0, end * body, 0}), glm::vec3(diameter)),
                        color);
            }
            break;
        }
    }
}

void Renderer::AddPart(Primitive primitive, const glm::mat4& model, const glm::vec4& color) {
    Batch& batch = batches_[primitive];
    (color.a < kOpaqueAlpha ? batch.transparent : batch.opaque).push_back({model, color});
}

// Issues one instanced draw for each primitive that has instances in this pass, and adds them to
// the frame's count; a capsule with a body counts as three.
void Renderer::DrawBatches(bool transparent) {
    for (Batch& batch : batches_) {
        const std::vector<Instance>& instances = transparent ? batch.transparent : batch.opaque;
        if (instances.empty())
            continue;
        glBindVertexArray(batch.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, batch.instanceBuffer);
        // Respecifying the whole buffer lets both passes share it: the opaque draw already issued
        // keeps the data it was given.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(instances.size()));
        lastInstanceCount_ += instances.size();
    }
}

}  // namespace platform
