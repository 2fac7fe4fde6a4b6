#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "nav/LaneSharing.h"
#include "nav/NavBuildSettings.h"
#include "nav/NeighbourGrid.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtObstacleAvoidanceQuery;
class dtQueryFilter;

namespace nav {

class AvoidanceAgent;
class WorkerPool;

/// `from` turned `share` of the way (a spherical interpolation) toward the
/// rotation that looks along the level `step`, the world's up as up.
glm::quat TurnedToward(const glm::quat& from, const glm::vec3& step, float share);

/// Local avoidance for every agent of a scene, solved once a frame in one
/// pass: neighbours from a proximity grid, walls from the navmesh around each
/// agent, and a new velocity per agent from Detour's adaptive velocity
/// sampling. Each agent's new velocity depends only on where everybody stood
/// and how they moved last frame, so a large crowd is shared among worker
/// threads with the same result as on one. Internal to src/nav.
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
    /// `from` turned toward `step` by `rate` × `dt` of the way (TurnedToward):
    /// the turn the solve foresaw for agent `slot` when it is that turn.
    glm::quat Turned(int slot, const glm::quat& from, const glm::vec3& step, float dt,
                     float rate) const;

private:
    struct Agent;
    /// What one thread needs to solve its share of the agents.
    struct Lane {
        std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query;
        std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)> avoidance;
    };

    Agent* Find(int slot) const;
    /// Fetches what the movements of the agents a few slots on will read.
    void FetchAhead(int slot) const;
    /// Fetches what the gather will read of the agents a few slots on.
    void FetchGatherAhead(int slot) const;
    void Locate(const Lane& lane, Agent& agent, const glm::vec3& position) const;
    /// Reads `agent`'s component for this solve; false when it takes no part.
    bool Take(const Lane& lane, Agent& agent) const;
    /// Lists the agents taking part in this solve, read from their components.
    void Gather();
    void PrepareGrid();
    void SolveOne(Lane& lane, Agent& agent, std::size_t self, bool sample, float dt) const;
    /// Walks the step of `agent`'s new velocity over `dt` along the mesh, for Movement.
    void PrepareWalk(const Lane& lane, Agent& agent, float dt) const;
    /// Turns `agent`'s figure toward the step Movement will most likely take, for Turned.
    void PrepareTurn(Agent& agent, float dt) const;
    /// Width of the near neighbour grid's cells, units.
    float NeighbourCell() const;
    void FindNeighbours(Agent& agent, std::size_t self) const;
    void UpdateBoundary(Lane& lane, Agent& agent) const;
    glm::vec3 Avoid(Lane& lane, const Agent& agent) const;
    /// How much the sampling weighs a foreseen collision, from how crowded `agent` stands.
    float CollisionWeight(const Agent& agent) const;
    /// Away from the neighbours `agent` overlaps, faster the deeper it overlaps.
    glm::vec3 PartingPush(const Agent& agent) const;
    Lane MakeLane() const;
    /// Whether a crowd of `crowd` agents is shared among the lanes.
    bool Shared(std::size_t crowd) const;
    /// Worker lanes for a crowd of `crowd` agents, made once it is large.
    void PrepareLanes(std::size_t crowd);

    NavBuildSettings settings_;
    const dtNavMesh* mesh_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    // The crowd filed for the near neighbour searches, and in cells twice as
    // wide for the far ones.
    NeighbourGrid nearGrid_;
    NeighbourGrid farGrid_;
    // Where the agents of the current solve stand, by their place in active_.
    std::vector<glm::vec3> positions_;
    // Lane 0 is the frame thread's, also used outside the solve.
    std::vector<Lane> lanes_;
    std::unique_ptr<WorkerPool> workers_;
    LaneSharing sharing_;
    // Solves so far; with an agent's slot it says whose velocity is sampled.
    std::uint64_t frames_ = 0;
    // Solves so far, counted also when no agent takes part.
    std::uint64_t solves_ = 0;
    std::vector<std::unique_ptr<Agent>> agents_;
    std::vector<int> freeSlots_;
    // Agents taking part in the current solve, by slot.
    std::vector<Agent*> active_;
};

}  // namespace nav
