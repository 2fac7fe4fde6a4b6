#include "nav/AvoidanceSolver.h"

#include <DetourCommon.h>
#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "nav/AvoidanceAgent.h"

namespace nav {
namespace {

constexpr int kMaxNeighbours = 32;
// Wall segments each agent avoids (what dtLocalBoundary keeps).
constexpr int kMaxSegments = 8;
constexpr int kMaxVisited = 16;
constexpr int kLocateNodes = 128;
// Proximity grid ids and item indices are 16 bits, with 0xffff kept for "none".
constexpr std::size_t kMaxGridAgents = 65534;
// Closer than this to its spot on the mesh, an agent counts as standing on it.
constexpr float kOnMesh = 0.01f;
constexpr float kMinRadius = 0.05f;
constexpr float kMaxRadius = 5.0f;

float Distance2D(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

glm::vec3 Level(const glm::vec3& v) {
    return {v.x, 0, v.z};
}

}  // namespace

struct AvoidanceSolver::Agent {
    engine::Ref<AvoidanceAgent> component;
    // Where the agent stands this frame, and its nearest spot on the mesh.
    glm::vec3 position{0};
    glm::vec3 spot{0};
    dtPolyRef polygon = 0;
    bool onMesh = false;
    float radius = 0.4f;
    glm::vec3 velocity{0};
    glm::vec3 desired{0};
    glm::vec3 next{0};
    // Movement ran since the last solve; an agent that did not move stood still.
    bool moved = false;
    bool warnedRadius = false;
    dtLocalBoundary boundary;
    std::array<Agent*, kMaxNeighbours> neighbours{};
    int neighbourCount = 0;
};

AvoidanceSolver::AvoidanceSolver()
    : query_(dtAllocNavMeshQuery(), dtFreeNavMeshQuery),
      filter_(std::make_unique<dtQueryFilter>()),
      grid_(nullptr, dtFreeProximityGrid),
      avoidance_(nullptr, dtFreeObstacleAvoidanceQuery) {}

AvoidanceSolver::~AvoidanceSolver() = default;

void AvoidanceSolver::Attach(const dtNavMesh* mesh, const NavBuildSettings& settings) {
    settings_ = settings;
    mesh_ = nullptr;
    if (mesh && query_ && dtStatusSucceed(query_->init(mesh, kLocateNodes)))
        mesh_ = mesh;
    // Detour's init does not free what an earlier init allocated, so each
    // configuration gets a fresh object.
    avoidance_.reset(dtAllocObstacleAvoidanceQuery());
    if (avoidance_)
        avoidance_->init(settings.maxNeighbours, kMaxSegments);
    grid_.reset();
    gridPool_ = 0;
    for (const auto& agent : agents_) {
        if (!agent)
            continue;
        agent->polygon = 0;
        agent->onMesh = false;
        agent->boundary.reset();
    }
}

int AvoidanceSolver::Add(AvoidanceAgent& component) {
    auto agent = std::make_unique<Agent>();
    agent->component = component;
    agent->position = component.transform().position();
    if (!freeSlots_.empty()) {
        const int slot = freeSlots_.back();
        freeSlots_.pop_back();
        agents_[static_cast<std::size_t>(slot)] = std::move(agent);
        return slot;
    }
    agents_.push_back(std::move(agent));
    return static_cast<int>(agents_.size() - 1);
}

void AvoidanceSolver::Remove(int slot) {
    if (!Find(slot))
        return;
    agents_[static_cast<std::size_t>(slot)].reset();
    freeSlots_.push_back(slot);
}

AvoidanceSolver::Agent* AvoidanceSolver::Find(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= agents_.size())
        return nullptr;
    return agents_[static_cast<std::size_t>(slot)].get();
}

glm::vec3 AvoidanceSolver::Velocity(int slot) const {
    const Agent* agent = Find(slot);
    return agent ? agent->velocity : glm::vec3(0);
}

void AvoidanceSolver::Locate(Agent& agent, const glm::vec3& position) const {
    agent.position = position;
    if (!mesh_) {
        agent.polygon = 0;
        agent.onMesh = false;
        return;
    }
    // An agent the last movement left where it stands keeps its polygon.
    if (agent.onMesh && mesh_->isValidPolyRef(agent.polygon) &&
        Distance2D(position, agent.spot) < kOnMesh) {
        agent.spot = {position.x, agent.spot.y, position.z};
        agent.onMesh = true;
        return;
    }
    const float reach = settings_.agentRadius + 1;
    const float extents[3] = {reach, settings_.agentHeight, reach};
    dtPolyRef polygon = 0;
    glm::vec3 nearest(0);
    query_->findNearestPoly(&position.x, extents, filter_.get(), &polygon, &nearest.x);
    agent.polygon = polygon;
    agent.spot = polygon ? nearest : position;
    agent.onMesh = polygon && Distance2D(position, nearest) < kOnMesh;
}

void AvoidanceSolver::Solve(float dt) {
    active_.clear();
    for (const auto& agent : agents_) {
        if (!agent)
            continue;
        AvoidanceAgent* component = agent->component.get();
        if (!component || !component->isActiveAndEnabled())
            continue;
        if (active_.size() == kMaxGridAgents)
            break;
        if (!agent->moved)
            agent->velocity = glm::vec3(0);
        agent->moved = false;
        const float radius = component->radius;
        agent->radius = std::isfinite(radius) ? std::clamp(radius, kMinRadius, kMaxRadius) : 0.4f;
        if (agent->radius != radius && !agent->warnedRadius) {
            engine::Log::Warning("NAV: agent '{}' has radius {}; using {}",
                                 component->gameObject().name, radius, agent->radius);
            agent->warnedRadius = true;
        }
        Locate(*agent, component->transform().position());

        const glm::vec3 toTarget = Level(component->target() - agent->position);
        const float distance = glm::length(toTarget);
        const float speed = std::min(component->desiredSpeed(), component->maxSpeed());
        agent->desired = component->hasTarget() && distance > 1e-4f && speed > 0
                             ? toTarget * (speed / distance)
                             : glm::vec3(0);
        active_.push_back(agent.get());
    }
    if (active_.empty() || !avoidance_)
        return;

    // Each agent is one item, in the cell of its centre: neighbours are found
    // by their centres, and no query meets the same agent twice.
    const int pool = static_cast<int>(active_.size());
    if (pool > gridPool_ || !grid_) {
        grid_.reset(dtAllocProximityGrid());
        if (!grid_ || !grid_->init(pool, std::max(0.5f, settings_.neighbourRange * 0.25f))) {
            grid_.reset();
            gridPool_ = 0;
            return;
        }
        gridPool_ = pool;
    }
    grid_->clear();
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const Agent& a = *active_[i];
        grid_->addItem(static_cast<unsigned short>(i), a.position.x, a.position.z, a.position.x,
                       a.position.z);
    }
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Agent& agent = *active_[i];
        FindNeighbours(agent, i);
        if (agent.polygon) {
            // Walls only change when the agent has gone some way or the mesh changed.
            const float refresh = settings_.neighbourRange * 0.25f;
            if (Distance2D(agent.spot, glm::vec3(agent.boundary.getCenter()[0], 0,
                                                 agent.boundary.getCenter()[2])) > refresh ||
                !agent.boundary.isValid(query_.get(), filter_.get())) {
                agent.boundary.update(agent.polygon, &agent.spot.x, settings_.neighbourRange,
                                      query_.get(), filter_.get());
            }
        } else {
            agent.boundary.reset();
        }
    }
    for (Agent* agent : active_) {
        const glm::vec3 chosen = Avoid(*agent);
        const AvoidanceAgent* component = agent->component.get();
        const float accel = component->maxAcceleration;
        const float maxChange = std::isfinite(accel) && accel > 0 ? accel * dt : 0;
        glm::vec3 change = chosen - agent->velocity;
        const float size = glm::length(change);
        if (size > maxChange)
            change *= maxChange / size;
        agent->next = agent->velocity + change;
    }
    for (Agent* agent : active_)
        agent->velocity = agent->next;
}

void AvoidanceSolver::FindNeighbours(Agent& agent, std::size_t self) {
    const int wanted = std::min(settings_.maxNeighbours, kMaxNeighbours);
    std::array<unsigned short, kMaxNeighbours> ids{};
    std::array<float, kMaxNeighbours> distances{};
    // In a crowd the nearest neighbours are close by: a search of half the
    // range that finds enough of them is cheaper and misses fewer of them
    // than one over the whole range, which a box of many agents overflows.
    for (const float reach : {settings_.neighbourRange * 0.5f, settings_.neighbourRange}) {
        const int found = grid_->queryItems(agent.position.x - reach, agent.position.z - reach,
                                            agent.position.x + reach, agent.position.z + reach,
                                            ids.data(), kMaxNeighbours);
        agent.neighbourCount = 0;
        for (int k = 0; k < found; ++k) {
            const unsigned short id = ids[static_cast<std::size_t>(k)];
            if (id == self)
                continue;
            Agent* other = active_[id];
            // Agents on another floor are no concern.
            if (std::abs(other->position.y - agent.position.y) >= settings_.agentHeight)
                continue;
            const float distance = Distance2D(other->position, agent.position);
            if (distance > reach)
                continue;
            // Keep the nearest, sorted by distance.
            int at = agent.neighbourCount;
            while (at > 0 && distances[static_cast<std::size_t>(at - 1)] > distance)
                --at;
            if (at >= wanted)
                continue;
            const int last = std::min(agent.neighbourCount, wanted - 1);
            for (int m = last; m > at; --m) {
                agent.neighbours[static_cast<std::size_t>(m)] =
                    agent.neighbours[static_cast<std::size_t>(m - 1)];
                distances[static_cast<std::size_t>(m)] = distances[static_cast<std::size_t>(m - 1)];
            }
            agent.neighbours[static_cast<std::size_t>(at)] = other;
            distances[static_cast<std::size_t>(at)] = distance;
            agent.neighbourCount = std::min(agent.neighbourCount + 1, wanted);
        }
        if (agent.neighbourCount == wanted)
            return;
    }
}

glm::vec3 AvoidanceSolver::Avoid(const Agent& agent) {
    const AvoidanceAgent& component = *agent.component.get();
    if (agent.desired == glm::vec3(0))
        return glm::vec3(0);
    avoidance_->reset();
    for (int k = 0; k < agent.neighbourCount; ++k) {
        const Agent& other = *agent.neighbours[static_cast<std::size_t>(k)];
        avoidance_->addCircle(&other.position.x, other.radius, &other.velocity.x, &other.desired.x);
    }
    const glm::vec3 target = component.target();
    for (int k = 0; k < agent.boundary.getSegmentCount(); ++k) {
        const float* segment = agent.boundary.getSegment(k);
        // A wall the agent stands behind cannot be walked into.
        if (dtTriArea2D(&agent.position.x, segment, segment + 3) < 0.0f)
            continue;
        // The mesh already keeps the agent's centre a radius from every wall,
        // so a target at the mesh's edge lies right on such a segment: keeping
        // clear of it there would stop the agent short of its target for good.
        float along = 0;
        if (dtDistancePtSegSqr2D(&target.x, segment, segment + 3, along) <
            agent.radius * agent.radius)
            continue;
        avoidance_->addSegment(segment, segment + 3);
    }
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.4f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = settings_.avoidanceHorizon;
    params.gridSize = 33;
    params.adaptiveDivs = static_cast<unsigned char>(settings_.avoidanceDivisions);
    params.adaptiveRings = static_cast<unsigned char>(settings_.avoidanceRings);
    params.adaptiveDepth = static_cast<unsigned char>(settings_.avoidanceDepth);
    glm::vec3 chosen(0);
    avoidance_->sampleVelocityAdaptive(&agent.position.x, agent.radius, component.maxSpeed(),
                                       &agent.velocity.x, &agent.desired.x, &chosen.x, &params);
    return Level(chosen);
}

glm::vec3 AvoidanceSolver::Movement(int slot, const glm::vec3& position, const glm::vec3& target,
                                    float dt) {
    Agent* agent = Find(slot);
    if (!agent || !(dt > 0) || !std::isfinite(dt))
        return glm::vec3(0);
    if (Distance2D(position, agent->position) > kOnMesh)
        Locate(*agent, position);

    glm::vec3 step = agent->velocity * dt;
    const glm::vec3 toTarget = Level(target - position);
    if (glm::length(step) > glm::length(toTarget))
        step = toTarget;

    if (agent->onMesh) {
        const glm::vec3 end = agent->spot + step;
        glm::vec3 result(0);
        std::array<dtPolyRef, kMaxVisited> visited{};
        int visitedCount = 0;
        if (dtStatusSucceed(query_->moveAlongSurface(agent->polygon, &agent->spot.x, &end.x,
                                                     filter_.get(), &result.x, visited.data(),
                                                     &visitedCount, kMaxVisited)) &&
            visitedCount > 0) {
            agent->polygon = visited[static_cast<std::size_t>(visitedCount - 1)];
            step = Level(result - agent->spot);
            agent->spot = result;
        }
    }
    agent->position = position + step;
    agent->velocity = step / dt;
    agent->moved = true;
    return step;
}

}  // namespace nav
