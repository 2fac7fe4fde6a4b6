#pragma once
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneSystem.h"
#include "nav/NavBuildSettings.h"
#include "nav/PathAnswer.h"

namespace nav {

class AvoidanceAgent;
class NavObstacle;
class NavSurface;
class TileCacheMesh;

/// The navigation of a scene: the navmesh over its NavSurface floors carved by
/// its NavObstacle boxes, the path search service and the local avoidance of
/// its AvoidanceAgent figures. Its step runs before Update each frame: the
/// mesh is built if it is not yet, obstacle changes are carved in, path
/// searches run within their budget and hand over their answers, and then
/// every agent gets its velocity for the frame.
class NavMeshSystem : public engine::SceneSystem {
public:
    explicit NavMeshSystem(engine::Scene& scene);
    ~NavMeshSystem() override;

    /// Builds the navmesh now from the scene's floors and obstacles. Values of
    /// `settings` out of range are replaced by their defaults, one log line
    /// each. A search under way starts over on the new mesh. True when there
    /// is a mesh to walk on.
    bool Build(const NavBuildSettings& settings = {});
    const NavBuildSettings& settings() const;

    /// Asks for a path from `from` to `to`. The answer comes at a later
    /// frame's navigation step, never during this call, and is dropped when
    /// `caller` is absent by then. Points off the mesh are moved to the
    /// nearest walkable spot within the snap extents.
    void RequestPath(const glm::vec3& from, const glm::vec3& to,
                     engine::Ref<engine::Component> caller, PathCallback callback);
    /// Searches still waiting for their answer.
    std::size_t pendingPaths() const;

    /// The nearest walkable spot within the snap extents of `point`, or none.
    /// Builds the mesh first when it is not built yet.
    std::optional<glm::vec3> NearestPoint(const glm::vec3& point);

    /// The mesh, for debug drawing and benchmarks (nav/TileCacheMesh.h); null
    /// when there is none.
    TileCacheMesh* mesh() const;

    void BeforeUpdate() override;

private:
    friend class AvoidanceAgent;
    friend class NavObstacle;
    friend class NavSurface;
    struct Parts;

    void AddSurface(NavSurface& surface);
    void SurfacesChanged();
    int AddObstacle(NavObstacle& obstacle);
    void RemoveObstacle(int id);
    int AddAgent(AvoidanceAgent& agent);
    void RemoveAgent(int slot);
    glm::vec3 AgentMovement(int slot, const glm::vec3& position, const glm::vec3& target, float dt);
    glm::vec3 AgentVelocity(int slot) const;
    glm::quat AgentTurned(int slot, const glm::quat& from, const glm::vec3& step, float dt,
                          float rate) const;

    void BuildIfNeeded();
    void CarveObstacles();

    std::unique_ptr<Parts> parts_;
};

}  // namespace nav
