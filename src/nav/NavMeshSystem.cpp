/*
 * Keeps one walkable mesh in step with the floors and obstacles that components register, and runs
 * path searches and crowd avoidance on it. Adding a floor or a box only records it; the work waits
 * for BeforeUpdate or a build. A frame goes in a fixed order: rebuild if floors changed, carve
 * moved obstacles, rebuild touched tiles within a budget, search paths, solve agents. The search
 * queue and the solver are handed a pointer into the mesh, so whatever replaces the mesh must
 * attach both again.
 */
#include "nav/NavMeshSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vector_relational.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "nav/AvoidanceAgent.h"
#include "nav/AvoidanceSolver.h"
#include "nav/NavObstacle.h"
#include "nav/NavSurface.h"
#include "nav/PathSearchQueue.h"
#include "nav/TileCacheMesh.h"

namespace nav {
namespace {

// A tile layer, border included, is at most this many cells wide.
constexpr int kMaxLayerCells = 255;
constexpr int kMinTileSize = 16;
// Obstacle moves smaller than this are not worth rebuilding tiles for.
constexpr float kMoveThreshold = 1e-3f;

template <class T>
void Check(T& value, T low, T high, T fallback, const char* name) {
    // NaN fails both comparisons and is replaced too.
    if (value >= low && value <= high)
        return;
    engine::Log::Warning("NAV: {} {} is out of range [{}, {}]; using {}", name, value, low, high,
                         fallback);
    value = fallback;
}

NavBuildSettings Sanitized(NavBuildSettings s) {
    const NavBuildSettings d;
    Check(s.cellSize, 0.02f, 1.0f, d.cellSize, "cellSize");
    Check(s.cellHeight, 0.02f, 1.0f, d.cellHeight, "cellHeight");
    Check(s.agentRadius, 0.0f, 5.0f, d.agentRadius, "agentRadius");
    Check(s.agentHeight, 0.1f, 10.0f, d.agentHeight, "agentHeight");
    // Checked after agentHeight, whose repaired value is the upper bound here. The default is
    // capped by it too: with a height of 0.2, a climb of 0.5 becomes 0.2, not 0.3.
    Check(s.agentMaxClimb, 0.0f, s.agentHeight, std::min(d.agentMaxClimb, s.agentHeight),
          "agentMaxClimb");
    Check(s.agentMaxSlope, 0.0f, 89.0f, d.agentMaxSlope, "agentMaxSlope");
    Check(s.edgeMaxError, 0.1f, 5.0f, d.edgeMaxError, "edgeMaxError");
    Check(s.tileSize, kMinTileSize, 200, d.tileSize, "tileSize");
    Check(s.maxObstacles, 1, 65535, d.maxObstacles, "maxObstacles");
    Check(s.maxTileRebuildsPerFrame, 1, 4096, d.maxTileRebuildsPerFrame, "maxTileRebuildsPerFrame");
    Check(s.snapExtents.x, 0.001f, 1000.0f, d.snapExtents.x, "snapExtents.x");
    Check(s.snapExtents.y, 0.001f, 1000.0f, d.snapExtents.y, "snapExtents.y");
    Check(s.snapExtents.z, 0.001f, 1000.0f, d.snapExtents.z, "snapExtents.z");
    Check(s.searchNodes, 64, 65535, d.searchNodes, "searchNodes");
    Check(s.searchStepsPerFrame, 1, 1000000, d.searchStepsPerFrame, "searchStepsPerFrame");
    Check(s.maxPathPolygons, 8, 4096, d.maxPathPolygons, "maxPathPolygons");
    Check(s.neighbourRange, 0.1f, 50.0f, d.neighbourRange, "neighbourRange");
    Check(s.maxNeighbours, 1, 32, d.maxNeighbours, "maxNeighbours");
    Check(s.avoidanceHorizon, 0.1f, 10.0f, d.avoidanceHorizon, "avoidanceHorizon");
    Check(s.avoidanceDivisions, 1, 32, d.avoidanceDivisions, "avoidanceDivisions");
    Check(s.avoidanceRings, 1, 4, d.avoidanceRings, "avoidanceRings");
    Check(s.avoidanceDepth, 1, 8, d.avoidanceDepth, "avoidanceDepth");
    Check(s.avoidanceThreads, 1, 16, d.avoidanceThreads, "avoidanceThreads");
    Check(s.avoidanceSharedFrom, 1, 1000000, d.avoidanceSharedFrom, "avoidanceSharedFrom");

    // The defaults give ceil(0.4 / 0.1) + 3 = 7 border cells, so a tile of 48 is 62 cells wide.
    const int border = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
    if (s.tileSize + 2 * border > kMaxLayerCells) {
        const int fitting = kMaxLayerCells - 2 * border;
        // Radius 5 on cells of 0.05 needs a border of 103, which leaves 49 cells: a tileSize of 64
        // shrinks to that. On cells of 0.02 the border alone passes the limit and no tile fits.
        if (fitting >= kMinTileSize) {
            engine::Log::Warning("NAV: tileSize {} with its border passes {} cells; using {}",
                                 s.tileSize, kMaxLayerCells, fitting);
            s.tileSize = fitting;
        } else {
            engine::Log::Warning("NAV: agentRadius {} is too wide for cellSize {}; using {} and {}",
                                 s.agentRadius, s.cellSize, d.agentRadius, d.cellSize);
            // All three go back together, because the defaults are known to fit each other while
            // one default beside two custom values may not.
            s.agentRadius = d.agentRadius;
            s.cellSize = d.cellSize;
            s.tileSize = d.tileSize;
        }
    }
    return s;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The obstacle as a box that turns about the vertical axis only; pitch and roll do not tilt it. A
// mirrored scale still gives positive extents: size 2 at scale -1.5 has a half extent of 1.5.
std::optional<ObstacleBox> WorldBox(const NavObstacle& obstacle) {
    const engine::Transform& transform = obstacle.transform();
    ObstacleBox box;
    box.center = transform.TransformPoint(obstacle.center);
    box.halfExtents = glm::abs(obstacle.size * transform.lossyScale()) * 0.5f;
    const glm::vec3 forward = transform.rotation() * glm::vec3(0, 0, 1);
    // A forward axis pointing straight up or down has no heading, so it counts as yaw 0.
    box.yaw = forward.x == 0 && forward.z == 0 ? 0 : std::atan2(forward.x, forward.z);
    if (!Finite(box.center) || !Finite(box.halfExtents) || !std::isfinite(box.yaw)) {
        return std::nullopt;
    }
    return box;
}

// The second box is the one last carved, not last frame's, so slow drift adds up: at 0.0004 units
// a frame the third frame is 0.0012 away and carves again.
bool Moved(const ObstacleBox& a, const ObstacleBox& b) {
    const auto apart = [](const glm::vec3& p, const glm::vec3& q) {
        return glm::any(glm::greaterThan(glm::abs(p - q), glm::vec3(kMoveThreshold)));
    };
    return apart(a.center, b.center) || apart(a.halfExtents, b.halfExtents) ||
           std::abs(a.yaw - b.yaw) > kMoveThreshold;
}

struct ObstacleEntry {
    engine::Ref<NavObstacle> obstacle;
    // 0 while the obstacle is not carved into the mesh.
    int meshId = 0;
    // Means something only while meshId is not 0.
    ObstacleBox carved;
    bool warned = false;
};

}  // namespace

struct NavMeshSystem::Parts {
    NavBuildSettings settings;
    // Declared before paths and agents so that it is destroyed after them; both were given a
    // pointer to its navmesh.
    std::unique_ptr<TileCacheMesh> mesh;
    PathSearchQueue paths;
    AvoidanceSolver agents;
    std::vector<engine::Ref<NavSurface>> surfaces;
    std::map<int, ObstacleEntry> obstacles;
    // Ids are not reused, so removing an old id cannot hit a newer obstacle.
    int nextObstacle = 1;
    // A build has run (with or without a mesh as its result).
    bool attempted = false;
    bool surfacesChanged = false;
};

NavMeshSystem::NavMeshSystem(engine::Scene& scene)
    : SceneSystem(scene), parts_(std::make_unique<Parts>()) {}

NavMeshSystem::~NavMeshSystem() = default;

const NavBuildSettings& NavMeshSystem::settings() const {
    return parts_->settings;
}

// The pointer lasts until the next build, which BeforeUpdate and NearestPoint can also start.
TileCacheMesh* NavMeshSystem::mesh() const {
    return parts_->mesh.get();
}

bool NavMeshSystem::Build(const NavBuildSettings& settings) {
    Parts& p = *parts_;
    p.settings = Sanitized(settings);
    // Set even if no mesh comes out, or BuildIfNeeded would build again every frame on a scene
    // without floors.
    p.attempted = true;
    p.surfacesChanged = false;

    // Destroyed floors leave the list here, before the loop dereferences each reference.
    std::erase_if(p.surfaces, [](const engine::Ref<NavSurface>& s) { return !s; });
    std::vector<FloorRect> floors;
    for (const engine::Ref<NavSurface>& ref : p.surfaces) {
        const NavSurface& surface = *ref;
        if (!surface.isActiveAndEnabled())
            continue;
        const glm::vec3 position = surface.transform().position();
        // Written as !(size > 0) so that NaN is refused along with zero and negative sizes.
        if (!(surface.size.x > 0) || !(surface.size.y > 0) || !std::isfinite(surface.size.x) ||
            !std::isfinite(surface.size.y) || !Finite(position)) {
            engine::Log::Warning("NAV: floor '{}' has size ({}, {}); it is left out of the navmesh",
                                 surface.gameObject().name, surface.size.x, surface.size.y);
            continue;
        }
        floors.push_back({position, surface.size});
    }

    // The old mesh dies with this assignment; until the Attach calls below, the queue and the
    // solver must not be used.
    p.mesh = TileCacheMesh::Build(p.settings, floors);
    // These ids belonged to the replaced mesh. Left set, an unmoved obstacle would be skipped by
    // CarveObstacles and missing from the new mesh.
    for (auto& [id, entry] : p.obstacles)
        entry.meshId = 0;
    if (p.mesh) {
        CarveObstacles();
        // No tile budget here: the mesh is fully carved before anyone is attached to it.
        p.mesh->Update(std::numeric_limits<int>::max());
    }
    p.paths.Attach(p.mesh ? &p.mesh->navMesh() : nullptr, p.settings);
    p.agents.Attach(p.mesh ? &p.mesh->navMesh() : nullptr, p.settings);
    return p.mesh != nullptr;
}

void NavMeshSystem::BuildIfNeeded() {
    if (!parts_->attempted || parts_->surfacesChanged)
        Build(parts_->settings);
}

// Needs a mesh; both callers check for one. It only queues changes, which the following Update
// turns into rebuilt tiles.
void NavMeshSystem::CarveObstacles() {
    TileCacheMesh& mesh = *parts_->mesh;
    for (auto& [id, entry] : parts_->obstacles) {
        const NavObstacle* obstacle = entry.obstacle.get();
        if (!obstacle)
            continue;
        const std::optional<ObstacleBox> box = WorldBox(*obstacle);
        if (!box) {
            if (!entry.warned) {
                engine::Log::Warning(
                    "NAV: obstacle '{}' has a placement that is not a number; "
                    "it carves nothing",
                    obstacle->gameObject().name);
                entry.warned = true;
            }
            continue;
        }
        if (entry.meshId && !Moved(*box, entry.carved))
            continue;
        // A move is a removal and a new carving, so the id changes with it.
        if (entry.meshId)
            mesh.RemoveObstacle(entry.meshId);
        entry.meshId = mesh.AddObstacle(*box);
        entry.carved = *box;
    }
}

void NavMeshSystem::BeforeUpdate() {
    BuildIfNeeded();
    Parts& p = *parts_;
    if (p.mesh) {
        CarveObstacles();
        // Called even when nothing moved, since tiles over an earlier frame's budget may still
        // wait.
        if (p.mesh->Update(p.settings.maxTileRebuildsPerFrame))
            p.paths.MeshChanged();
    }
    p.paths.Run(p.settings.searchStepsPerFrame);
    p.agents.Solve(scene().time.deltaTime);
}

void NavMeshSystem::RequestPath(const glm::vec3& from, const glm::vec3& to,
                                engine::Ref<engine::Component> caller, PathCallback callback) {
    parts_->paths.Push(from, to, caller, std::move(callback));
}

std::size_t NavMeshSystem::pendingPaths() const {
    return parts_->paths.size();
}

std::optional<glm::vec3> NavMeshSystem::NearestPoint(const glm::vec3& point) {
    // Floors changed since the last step are built in now, so this call can cost a whole build.
    BuildIfNeeded();
    return parts_->paths.Snap(point);
}

void NavMeshSystem::AddSurface(NavSurface& surface) {
    const engine::Ref<NavSurface> ref(surface);
    // Floors are not unlisted when disabled, so one enabled again may already be here. It must
    // still trigger a rebuild, as Build skips inactive floors.
    if (std::find(parts_->surfaces.begin(), parts_->surfaces.end(), ref) ==
        parts_->surfaces.end()) {
        parts_->surfaces.push_back(ref);
    }
    SurfacesChanged();
}

void NavMeshSystem::SurfacesChanged() {
    // Only a flag, so ten floors added in one frame cost one build.
    parts_->surfacesChanged = true;
}

int NavMeshSystem::AddObstacle(NavObstacle& obstacle) {
    const int id = parts_->nextObstacle++;
    parts_->obstacles[id].obstacle = obstacle;
    return id;
}

void NavMeshSystem::RemoveObstacle(int id) {
    const auto found = parts_->obstacles.find(id);
    // An unknown or already removed id is ignored.
    if (found == parts_->obstacles.end())
        return;
    if (parts_->mesh && found->second.meshId)
        parts_->mesh->RemoveObstacle(found->second.meshId);
    parts_->obstacles.erase(found);
}

int NavMeshSystem::AddAgent(AvoidanceAgent& agent) {
    return parts_->agents.Add(agent);
}

void NavMeshSystem::RemoveAgent(int slot) {
    parts_->agents.Remove(slot);
}

glm::vec3 NavMeshSystem::AgentMovement(int slot, const glm::vec3& position, const glm::vec3& target,
                                       float dt) {
    // Steps with the velocity BeforeUpdate solved for this frame, and updates what AgentVelocity
    // reports afterwards.
    return parts_->agents.Movement(slot, position, target, dt);
}

glm::vec3 NavMeshSystem::AgentVelocity(int slot) const {
    return parts_->agents.Velocity(slot);
}

glm::quat NavMeshSystem::AgentTurned(int slot, const glm::quat& from, const glm::vec3& step,
                                     float dt, float rate) const {
    return parts_->agents.Turned(slot, from, step, dt, rate);
}

}  // namespace nav
