#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "nav/NavBuildSettings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtObstacleAvoidanceQuery;
class dtProximityGrid;
class dtQueryFilter;

namespace nav {

class AvoidanceAgent;

/// Local avoidance for every agent of a scene, solved once a frame in one
/// pass: neighbours from a proximity grid, walls from the navmesh around each
/// agent, and a new velocity per agent from Detour's adaptive velocity
/// sampling. Internal to src/nav.
class AvoidanceSolver {
public:
    AvoidanceSolver();
    ~AvoidanceSolver();
    AvoidanceSolver(const AvoidanceSolver&) = delete;
    AvoidanceSolver& operator=(const AvoidanceSolver&) = delete;

    /// Agents keep to `mesh` from now on (null: they move freely).
    void Attach(const dtNavMesh* mesh, const NavBuildSettings& settings);

    /// A slot for `agent`, kept until Remove.
    int Add(AvoidanceAgent& agent);
    void Remove(int slot);

    /// New velocities for every active agent from their targets, positions and
    /// the velocities they moved at last frame.
    void Solve(float dt);
    /// The displacement of agent `slot` standing at `position` over `dt`
    /// seconds: its solved velocity, never past `target`, kept on the navmesh
    /// when it stands on it. Level (y = 0).
    glm::vec3 Movement(int slot, const glm::vec3& position, const glm::vec3& target, float dt);
    /// The velocity of the last solve, or of the last movement since then.
    glm::vec3 Velocity(int slot) const;

private:
    struct Agent;

    Agent* Find(int slot) const;
    void Locate(Agent& agent, const glm::vec3& position) const;
    void FindNeighbours(Agent& agent, std::size_t self);
    glm::vec3 Avoid(const Agent& agent);

    NavBuildSettings settings_;
    const dtNavMesh* mesh_ = nullptr;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::unique_ptr<dtProximityGrid, void (*)(dtProximityGrid*)> grid_;
    std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)> avoidance_;
    int gridPool_ = 0;
    std::vector<std::unique_ptr<Agent>> agents_;
    std::vector<int> freeSlots_;
    // Agents taking part in the current solve, by slot.
    std::vector<Agent*> active_;
};

}  // namespace nav
