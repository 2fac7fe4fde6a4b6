#include "nav/AvoidanceSolver.h"

#include <DetourCommon.h>
#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Prefetch.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "nav/AvoidanceAgent.h"
#include "nav/WorkerPool.h"

namespace nav {
namespace {

constexpr int kMaxNeighbours = 32;
// Wall segments each agent avoids (what dtLocalBoundary keeps).
constexpr int kMaxSegments = 8;
constexpr int kMaxVisited = 16;
constexpr int kLocateNodes = 128;
// Closer than this to its spot on the mesh, an agent counts as standing on it.
constexpr float kOnMesh = 0.01f;
// The first neighbour search reaches this share of the neighbour range (in a
// crowd it mostly finds enough there); each next one reaches twice as far.
// The first two search a grid of cells as wide as the first reach (never
// narrower than kMinNeighbourCell): a dense crowd of 5,000 keeps about 47
// others within a unit of each agent, and cells twice as wide hand the
// search three times the candidates. The last two, which the agents of a
// sparse crowd need, search a grid of cells twice as wide: in the fine one
// the whole range spans four times the cells, nearly all of them empty.
constexpr float kFirstReach = 0.125f;
constexpr float kMinNeighbourCell = 0.25f;
constexpr int kNearSearches = 2;
// Closer than this, two agents stand on one spot.
constexpr float kSameSpot = 0.001f;
constexpr float kMinRadius = 0.05f;
constexpr float kMaxRadius = 5.0f;
// From this many agents on a crowd samples each velocity only now and then.
constexpr std::size_t kSampledFrom = 128;
// Walkers mostly ask for their movements in the order they were made, which
// is their slots' order: the record and the component's handle of the agent
// this many slots on are fetched meanwhile, and the component itself, which
// its walker reads before asking, of the one half as far on.
constexpr int kMovementAhead = 8;
// The gather reads each agent's record (its first four cache lines), the
// slot of its component's handle, the component and its transform, which it
// fetches in that order for the agents this many, half, a quarter and an
// eighth as many slots on.
constexpr int kGatherAhead = 16;
// Seconds between two samplings of one agent's velocity in such a crowd: a
// figure walking at 5 units per second goes a sixth of a unit meanwhile.
constexpr float kSampleInterval = 1.0f / 30;
// How much the sampling weighs a foreseen collision: in the open, strongly, so
// that two figures turn aside early and pass clear of each other; in a crowd,
// about as much as keeping to the desired velocity. There every heading meets
// someone within the horizon, and the strong weight makes standing still look
// better than any walk: the whole crowd froze into a lattice at a fifth of its
// speed, nobody ever making room. With the light weight a figure walks into a
// gap that stays open for a few tenths of a second; shoulders brush and the
// parting push keeps them from sinking into each other.
constexpr float kOpenCollisionWeight = 2.5f;
constexpr float kCrowdCollisionWeight = 0.5f;
// Neighbours nearer than this many times the sum of two radii crowd an agent;
// with this many or fewer it is in the open, with kCrowded or more in a crowd.
constexpr float kCrowdReach = 2.0f;
constexpr int kOpen = 1;
constexpr int kCrowded = 4;

float Distance2D(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

float SquaredDistance2D(const glm::vec3& a, const glm::vec3& b) {
    const float x = a.x - b.x;
    const float z = a.z - b.z;
    return x * x + z * z;
}

glm::vec3 Level(const glm::vec3& v) {
    return {v.x, 0, v.z};
}

/// Whether `a` and `b` hold the very same bits: a turn is taken from the lanes
/// only for the very inputs it was worked out from (0 and -0 differ).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Walks `step` from `start` on polygon `from` along the mesh; false when the
/// mesh gives no way.
bool WalkOnMesh(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef from,
                const glm::vec3& start, const glm::vec3& step, dtPolyRef& reached,
                glm::vec3& result) {
    const glm::vec3 end = start + step;
    std::array<dtPolyRef, kMaxVisited> visited{};
    int visitedCount = 0;
    if (!dtStatusSucceed(query.moveAlongSurface(from, &start.x, &end.x, &filter, &result.x,
                                                visited.data(), &visitedCount, kMaxVisited)) ||
        visitedCount == 0) {
        return false;
    }
    reached = visited[static_cast<std::size_t>(visitedCount - 1)];
    return true;
}

}  // namespace

glm::quat TurnedToward(const glm::quat& from, const glm::vec3& step, float share) {
    // Agents move on the level floor only, so "up" is the world's.
    return glm::slerp(from, engine::math::LookRotation(step, {0, 1, 0}), share);
}

// What Movement and then Turned read comes first, in the record's first three
// cache lines.
struct AvoidanceSolver::Agent {
    engine::Ref<AvoidanceAgent> component;
    // Where the agent stands this frame, and its nearest spot on the mesh.
    glm::vec3 position{0};
    glm::vec3 spot{0};
    dtPolyRef polygon = 0;
    bool onMesh = false;
    // Movement ran since the last solve; an agent that did not move stood still.
    bool moved = false;
    float radius = 0.4f;
    // The component's radius, which `radius` keeps within limits.
    float askedRadius = 0.4f;
    glm::vec3 velocity{0};
    // The walk along the mesh that Movement will most likely take, found on
    // the lanes: from `spot` on `polygon` by the solved velocity's step.
    struct Walk {
        // The solve it was found in; 0 for none.
        std::uint64_t solve = 0;
        dtPolyRef from = 0;
        glm::vec3 start{0};
        glm::vec3 step{0};
        bool found = false;
        dtPolyRef reached = 0;
        glm::vec3 result{0};
    } walk;
    // The turn Turned will most likely be asked for, worked out on the lanes
    // from the figure's rotation as the frame began.
    struct Turn {
        // The solve it was worked out in; 0 for none.
        std::uint64_t solve = 0;
        glm::quat from{1, 0, 0, 0};
        glm::vec3 step{0};
        float share = 0;
        glm::quat turned{1, 0, 0, 0};
    } turn;
    // The component's turn rate, and its figure's rotation, as the frame began.
    float turnRate = 0;
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 desired{0};
    // The component's steering as the frame began: the solve reads no
    // component, so that it can run on other threads.
    glm::vec3 target{0};
    float maxSpeed = 0;
    float maxAcceleration = 0;
    glm::vec3 next{0};
    // The velocity the last sampling chose, steered toward between samplings.
    glm::vec3 chosen{0};
    int slot = 0;
    bool warnedRadius = false;
    dtLocalBoundary boundary;
    std::array<Agent*, kMaxNeighbours> neighbours{};
    int neighbourCount = 0;
};

AvoidanceSolver::AvoidanceSolver() : filter_(std::make_unique<dtQueryFilter>()) {
    lanes_.push_back(MakeLane());
}

AvoidanceSolver::~AvoidanceSolver() = default;

AvoidanceSolver::Lane AvoidanceSolver::MakeLane() const {
    // Detour's init does not free what an earlier init allocated, so each
    // configuration gets fresh objects.
    Lane lane{{dtAllocNavMeshQuery(), dtFreeNavMeshQuery},
              {dtAllocObstacleAvoidanceQuery(), dtFreeObstacleAvoidanceQuery}};
    if (lane.query && mesh_ && !dtStatusSucceed(lane.query->init(mesh_, kLocateNodes)))
        lane.query.reset();
    if (lane.avoidance && !lane.avoidance->init(settings_.maxNeighbours, kMaxSegments))
        lane.avoidance.reset();
    return lane;
}

void AvoidanceSolver::Attach(const dtNavMesh* mesh, const NavBuildSettings& settings) {
    settings_ = settings;
    mesh_ = mesh;
    lanes_.clear();
    workers_.reset();
    lanes_.push_back(MakeLane());
    if (!lanes_[0].query)
        mesh_ = nullptr;
    for (const auto& agent : agents_) {
        if (!agent)
            continue;
        agent->polygon = 0;
        agent->onMesh = false;
        agent->boundary.reset();
        agent->walk.solve = 0;
        agent->turn.solve = 0;
    }
}

bool AvoidanceSolver::Shared(std::size_t crowd) const {
    return crowd >= static_cast<std::size_t>(settings_.avoidanceSharedFrom);
}

void AvoidanceSolver::PrepareLanes(std::size_t crowd) {
    const int wanted = Shared(crowd) ? settings_.avoidanceThreads : 1;
    if (workers_ || wanted <= 1)
        return;
    for (int lane = 1; lane < wanted; ++lane) {
        lanes_.push_back(MakeLane());
        if (!lanes_.back().avoidance || (mesh_ && !lanes_.back().query)) {
            lanes_.erase(lanes_.begin() + 1, lanes_.end());
            return;
        }
    }
    workers_ = std::make_unique<WorkerPool>(wanted - 1);
}

int AvoidanceSolver::Add(AvoidanceAgent& component) {
    auto agent = std::make_unique<Agent>();
    agent->component = component;
    agent->position = component.transform().position();
    if (!freeSlots_.empty()) {
        const int slot = freeSlots_.back();
        freeSlots_.pop_back();
        agent->slot = slot;
        agents_[static_cast<std::size_t>(slot)] = std::move(agent);
        return slot;
    }
    agent->slot = static_cast<int>(agents_.size());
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

void AvoidanceSolver::Locate(const Lane& lane, Agent& agent, const glm::vec3& position) const {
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
    lane.query->findNearestPoly(&position.x, extents, filter_.get(), &polygon, &nearest.x);
    agent.polygon = polygon;
    agent.spot = polygon ? nearest : position;
    agent.onMesh = polygon && Distance2D(position, nearest) < kOnMesh;
}

bool AvoidanceSolver::Take(const Lane& lane, Agent& agent) const {
    const AvoidanceAgent* component = agent.component.get();
    if (!component || !component->isActiveAndEnabled())
        return false;
    if (!agent.moved)
        agent.velocity = glm::vec3(0);
    agent.moved = false;
    agent.askedRadius = component->radius;
    const float radius = agent.askedRadius;
    agent.radius = std::isfinite(radius) ? std::clamp(radius, kMinRadius, kMaxRadius) : 0.4f;
    Locate(lane, agent, component->transform().position());

    agent.target = component->target();
    agent.maxSpeed = component->maxSpeed();
    agent.maxAcceleration = component->maxAcceleration;
    agent.turnRate = component->turnRate;
    if (agent.turnRate > 0)
        agent.rotation = component->transform().rotation();
    const glm::vec3 toTarget = Level(agent.target - agent.position);
    const float distance = glm::length(toTarget);
    const float speed = std::min(component->desiredSpeed(), component->maxSpeed());
    agent.desired = component->hasTarget() && distance > 1e-4f && speed > 0
                        ? toTarget * (speed / distance)
                        : glm::vec3(0);
    return true;
}

void AvoidanceSolver::Gather() {
    // The frame thread reads the components, in slot order: they were last
    // written on it, and on the lanes every agent's record and component
    // would move between cores for a read that takes far less than the move.
    PrepareLanes(agents_.size() - freeSlots_.size());
    active_.clear();
    for (int slot = 0; slot < static_cast<int>(agents_.size()); ++slot) {
        FetchGatherAhead(slot);
        Agent* taken = Find(slot);
        if (!taken || !Take(lanes_[0], *taken))
            continue;
        Agent& agent = *taken;
        if (agent.radius != agent.askedRadius && !agent.warnedRadius) {
            engine::Log::Warning("NAV: agent '{}' has radius {}; using {}",
                                 agent.component->gameObject().name, agent.askedRadius,
                                 agent.radius);
            agent.warnedRadius = true;
        }
        active_.push_back(&agent);
    }
}

void AvoidanceSolver::Solve(float dt) {
    ++solves_;
    Gather();
    if (active_.empty() || !lanes_[0].avoidance)
        return;
    PrepareGrid();
    // A large crowd samples each agent's velocity about 30 times a second, a
    // share of the agents in each frame; in between an agent steers toward
    // the velocity it chose last. Smaller crowds sample every agent each frame.
    const int every = active_.size() >= kSampledFrom
                          ? std::max(1, static_cast<int>(std::floor(kSampleInterval / dt + 1e-3f)))
                          : 1;
    ++frames_;
    auto solveOne = [&](int lane, std::size_t i) {
        Agent& agent = *active_[i];
        const bool due = (frames_ + static_cast<std::uint64_t>(agent.slot)) %
                             static_cast<std::uint64_t>(every) ==
                         0;
        SolveOne(lanes_[static_cast<std::size_t>(lane)], agent, i, due, dt);
    };
    if (workers_ && Shared(active_.size()) && sharing_.Now()) {
        const WorkerPool::Timing timing = workers_->Run(active_.size(), solveOne);
        sharing_.Shared(timing.worked, timing.waited, timing.share);
    } else {
        for (std::size_t i = 0; i < active_.size(); ++i)
            solveOne(0, i);
    }
    for (Agent* agent : active_)
        agent->velocity = agent->next;
}

void AvoidanceSolver::PrepareGrid() {
    positions_.resize(active_.size());
    for (std::size_t i = 0; i < active_.size(); ++i)
        positions_[i] = active_[i]->position;
    nearGrid_.Build(positions_, NeighbourCell());
    farGrid_.Build(positions_, 2 * NeighbourCell());
}

void AvoidanceSolver::SolveOne(Lane& lane, Agent& agent, std::size_t self, bool sample,
                               float dt) const {
    // Only `agent` changes here; everybody else is read as the frame began.
    if (agent.desired == glm::vec3(0)) {
        agent.chosen = glm::vec3(0);
    } else if (sample || agent.chosen == glm::vec3(0)) {
        FindNeighbours(agent, self);
        UpdateBoundary(lane, agent);
        agent.chosen = Avoid(lane, agent);
    }
    const float accel = agent.maxAcceleration;
    const float maxChange = std::isfinite(accel) && accel > 0 ? accel * dt : 0;
    glm::vec3 change = agent.chosen - agent.velocity;
    const float size = glm::length(change);
    if (size > maxChange)
        change *= maxChange / size;
    agent.next = agent.velocity + change;
    PrepareWalk(lane, agent, dt);
    PrepareTurn(agent, dt);
}

void AvoidanceSolver::PrepareWalk(const Lane& lane, Agent& agent, float dt) const {
    // Movement walks the mesh on the frame thread, one agent after another;
    // the step it will most likely take is walked here, on the lanes, and
    // Movement takes the outcome when its step turns out the same.
    agent.walk.solve = 0;
    if (!agent.onMesh || !lane.query)
        return;
    Agent::Walk& walk = agent.walk;
    walk.solve = solves_;
    walk.from = agent.polygon;
    walk.start = agent.spot;
    walk.step = agent.next * dt;
    walk.found = WalkOnMesh(*lane.query, *filter_, walk.from, walk.start, walk.step, walk.reached,
                            walk.result);
}

void AvoidanceSolver::PrepareTurn(Agent& agent, float dt) const {
    // The turn (a look rotation and a spherical interpolation) is worked out
    // here with the walk; the frame thread only checks that the turn asked for
    // is this one.
    agent.turn.solve = 0;
    if (!(agent.turnRate > 0))
        return;
    const Agent::Walk& walk = agent.walk;
    const glm::vec3 step =
        walk.solve == solves_ && walk.found ? Level(walk.result - walk.start) : agent.next * dt;
    // A figure that stands is not turned.
    if (step == glm::vec3(0))
        return;
    Agent::Turn& turn = agent.turn;
    turn.solve = solves_;
    turn.from = agent.rotation;
    turn.step = step;
    turn.share = std::min(agent.turnRate * dt, 1.0f);
    turn.turned = TurnedToward(turn.from, turn.step, turn.share);
}

void AvoidanceSolver::UpdateBoundary(Lane& lane, Agent& agent) const {
    if (!agent.polygon || !lane.query) {
        agent.boundary.reset();
        return;
    }
    // Walls only change when the agent has gone some way or the mesh changed.
    const float refresh = settings_.neighbourRange * 0.25f;
    const float* center = agent.boundary.getCenter();
    if (Distance2D(agent.spot, glm::vec3(center[0], 0, center[2])) > refresh ||
        !agent.boundary.isValid(lane.query.get(), filter_.get())) {
        agent.boundary.update(agent.polygon, &agent.spot.x, settings_.neighbourRange,
                              lane.query.get(), filter_.get());
    }
}

float AvoidanceSolver::NeighbourCell() const {
    return std::max(kMinNeighbourCell, settings_.neighbourRange * kFirstReach);
}

void AvoidanceSolver::FindNeighbours(Agent& agent, std::size_t self) const {
    const int wanted = std::min(settings_.maxNeighbours, kMaxNeighbours);
    // Squared distances: the nearest are the same, and no square root is taken.
    std::array<float, kMaxNeighbours> distances{};
    // In a crowd the nearest neighbours are close by: a small search that
    // finds enough of them is cheaper than one over the whole range. Every
    // agent within a search's reach is seen, so what it keeps is nearer than
    // anything beyond. Each search doubles the reach of the one before.
    const float range = settings_.neighbourRange;
    const std::array<float, 4> reaches = {range * kFirstReach, range * kFirstReach * 2,
                                          range * kFirstReach * 4, range};
    for (std::size_t search = 0; search < reaches.size(); ++search) {
        const float reach = reaches[search];
        const float reachSquared = reach * reach;
        const NeighbourGrid& grid = search < kNearSearches ? nearGrid_ : farGrid_;
        agent.neighbourCount = 0;
        const auto keepNearest = [&](const NeighbourGrid::Item& item) {
            if (item.index == self)
                return;
            // Agents on another floor are no concern.
            if (std::abs(item.position.y - agent.position.y) >= settings_.agentHeight)
                return;
            const float distance = SquaredDistance2D(item.position, agent.position);
            if (distance > reachSquared)
                return;
            // Keep the nearest, sorted by distance.
            int at = agent.neighbourCount;
            while (at > 0 && distances[static_cast<std::size_t>(at - 1)] > distance)
                --at;
            if (at >= wanted)
                return;
            const int last = std::min(agent.neighbourCount, wanted - 1);
            for (int m = last; m > at; --m) {
                agent.neighbours[static_cast<std::size_t>(m)] =
                    agent.neighbours[static_cast<std::size_t>(m - 1)];
                distances[static_cast<std::size_t>(m)] = distances[static_cast<std::size_t>(m - 1)];
            }
            agent.neighbours[static_cast<std::size_t>(at)] = active_[item.index];
            distances[static_cast<std::size_t>(at)] = distance;
            agent.neighbourCount = std::min(agent.neighbourCount + 1, wanted);
        };
        grid.Query(agent.position.x - reach, agent.position.z - reach, agent.position.x + reach,
                   agent.position.z + reach, keepNearest);
        if (agent.neighbourCount == wanted)
            return;
    }
}

glm::vec3 AvoidanceSolver::Avoid(Lane& lane, const Agent& agent) const {
    if (agent.desired == glm::vec3(0))
        return glm::vec3(0);
    dtObstacleAvoidanceQuery& avoidance = *lane.avoidance;
    avoidance.reset();
    for (int k = 0; k < agent.neighbourCount; ++k) {
        const Agent& other = *agent.neighbours[static_cast<std::size_t>(k)];
        avoidance.addCircle(&other.position.x, other.radius, &other.velocity.x, &other.desired.x);
    }
    const glm::vec3& target = agent.target;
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
        avoidance.addSegment(segment, segment + 3);
    }
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.4f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = CollisionWeight(agent);
    params.horizTime = settings_.avoidanceHorizon;
    params.gridSize = 33;
    params.adaptiveDivs = static_cast<unsigned char>(settings_.avoidanceDivisions);
    params.adaptiveRings = static_cast<unsigned char>(settings_.avoidanceRings);
    params.adaptiveDepth = static_cast<unsigned char>(settings_.avoidanceDepth);
    glm::vec3 chosen(0);
    avoidance.sampleVelocityAdaptive(&agent.position.x, agent.radius, agent.maxSpeed,
                                     &agent.velocity.x, &agent.desired.x, &chosen.x, &params);
    const glm::vec3 velocity = Level(chosen) + PartingPush(agent);
    const float speed = glm::length(velocity);
    return speed > agent.maxSpeed ? velocity * (agent.maxSpeed / speed) : velocity;
}

float AvoidanceSolver::CollisionWeight(const Agent& agent) const {
    int crowding = 0;
    for (int k = 0; k < agent.neighbourCount; ++k) {
        const Agent& other = *agent.neighbours[static_cast<std::size_t>(k)];
        if (Distance2D(agent.position, other.position) <
            kCrowdReach * (agent.radius + other.radius))
            ++crowding;
    }
    const float crowd =
        std::clamp(static_cast<float>(crowding - kOpen) / (kCrowded - kOpen), 0.0f, 1.0f);
    return kOpenCollisionWeight + (kCrowdCollisionWeight - kOpenCollisionWeight) * crowd;
}

glm::vec3 AvoidanceSolver::PartingPush(const Agent& agent) const {
    // The sampling keeps agents from walking into each other but hardly
    // parts two that already overlap (made on one spot, squeezed in a
    // crowd): they would crawl apart for seconds, or stand for good on the
    // very same spot, where Detour sees no direction between them at all.
    // Each overlapping neighbour pushes the agent away, up to its top speed
    // when they coincide; two on one spot step aside to opposite sides.
    glm::vec3 push(0);
    for (int k = 0; k < agent.neighbourCount; ++k) {
        const Agent& other = *agent.neighbours[static_cast<std::size_t>(k)];
        const float reach = agent.radius + other.radius;
        const glm::vec3 apart = Level(agent.position - other.position);
        const float distance = glm::length(apart);
        if (distance >= reach)
            continue;
        const glm::vec3 aside = glm::normalize(glm::vec3(-agent.desired.z, 0, agent.desired.x)) *
                                (agent.slot < other.slot ? 1.0f : -1.0f);
        const glm::vec3 away = distance > kSameSpot ? apart / distance : aside;
        push += away * ((reach - distance) / reach);
    }
    return push * agent.maxSpeed;
}

glm::quat AvoidanceSolver::Turned(int slot, const glm::quat& from, const glm::vec3& step, float dt,
                                  float rate) const {
    const float share = std::min(rate * dt, 1.0f);
    const Agent* agent = Find(slot);
    if (agent && agent->turn.solve == solves_ && SameBits(agent->turn.from, from) &&
        SameBits(agent->turn.step, step) && SameBits(agent->turn.share, share)) {
        return agent->turn.turned;
    }
    return TurnedToward(from, step, share);
}

void AvoidanceSolver::FetchGatherAhead(int slot) const {
    // Each is fetched once what points to it has arrived.
    if (const Agent* record = Find(slot + kGatherAhead))
        engine::Prefetch(record, 4);
    if (const Agent* record = Find(slot + kGatherAhead / 2))
        record->component.Prefetch();
    if (const Agent* record = Find(slot + kGatherAhead / 4))
        engine::Prefetch(record->component.get(), 2);
    if (const Agent* record = Find(slot + kGatherAhead / 8)) {
        if (const AvoidanceAgent* component = record->component.get())
            engine::Prefetch(&component->transform(), 2);
    }
}

void AvoidanceSolver::FetchAhead(int slot) const {
    if (const Agent* far = Find(slot + kMovementAhead)) {
        engine::Prefetch(far, 3);
        far->component.Prefetch();
    }
    if (const Agent* near = Find(slot + kMovementAhead / 2))
        engine::Prefetch(near->component.get(), 2);
}

glm::vec3 AvoidanceSolver::Movement(int slot, const glm::vec3& position, const glm::vec3& target,
                                    float dt) {
    Agent* agent = Find(slot);
    if (!agent || !(dt > 0) || !std::isfinite(dt))
        return glm::vec3(0);
    FetchAhead(slot);
    if (Distance2D(position, agent->position) > kOnMesh)
        Locate(lanes_[0], *agent, position);

    glm::vec3 step = agent->velocity * dt;
    const glm::vec3 toTarget = Level(target - position);
    if (glm::length(step) > glm::length(toTarget))
        step = toTarget;

    if (agent->onMesh) {
        const Agent::Walk& walk = agent->walk;
        const bool prepared = walk.solve == solves_ && walk.from == agent->polygon &&
                              walk.start == agent->spot && walk.step == step;
        dtPolyRef reached = walk.reached;
        glm::vec3 result = walk.result;
        const bool found = prepared ? walk.found
                                    : WalkOnMesh(*lanes_[0].query, *filter_, agent->polygon,
                                                 agent->spot, step, reached, result);
        if (found) {
            agent->polygon = reached;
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
