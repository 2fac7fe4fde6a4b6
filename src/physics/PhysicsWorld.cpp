#include "physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Transform.h"
#include "physics/BodyMotion.h"
#include "physics/Rigidbody.h"
#include "physics/TriggerTracker.h"
#include "physics/WorldRecords.h"

namespace physics {
namespace {

// Bullet misbehaves with shapes of no extent; anything smaller is this small.
constexpr float kMinExtent = 1e-4f;
// Rays longer than this are cut to it, so that the far end stays finite.
constexpr float kMaxRayLength = 1e6f;
// Up to this many solid colliders, a ray looks at each of them instead of
// walking the broadphase, which also holds every trigger figure of a crowd.
constexpr std::size_t kDirectRaySolids = 128;

btVector3 ToBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const glm::quat& q) {
    return Finite(glm::vec3(q.x, q.y, q.z)) && std::isfinite(q.w);
}

btTransform ToBullet(const Placement& placement) {
    const glm::quat& q = placement.rotation;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(placement.position));
}

const ColliderRecord* RecordOfProxy(const btBroadphaseProxy* proxy) {
    return RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

/// For each layer, the layers its colliders make trigger contacts with.
using LayerContacts = std::array<LayerMask, 32>;

/// Whether two colliders raise trigger events while they overlap.
bool MayTouch(const ColliderRecord& a, const ColliderRecord& b, const LayerContacts& layers) {
    return (a.trigger || b.trigger) && (a.body != nullptr || b.body != nullptr) &&
           a.body != b.body && (layers[static_cast<std::size_t>(a.layer)] & LayerBit(b.layer)) != 0;
}

/// Whether a trigger's layer is one of `passive`, whose triggers ask for no contacts.
bool Passive(const ColliderRecord& record, LayerMask passive) {
    return record.trigger && (LayerBit(record.layer) & passive) != 0;
}

/// Whether the shapes of two colliders overlap (touching is not enough).
bool ShapesOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* shapeA = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* shapeB = static_cast<const btConvexShape*>(b.getCollisionShape());
    // GJK alone, on the shapes without their margins (a sphere's margin is
    // its radius), is all an overlap test needs; no penetration depth.
    btGjkEpaSolver2::sResults result;
    if (btGjkEpaSolver2::Distance(shapeA, a.getWorldTransform(), shapeB, b.getWorldTransform(),
                                  btVector3(1, 0, 0), result)) {
        return result.distance < shapeA->getMargin() + shapeB->getMargin();
    }
    return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

/// Every collider whose shape overlaps one trigger's and that makes events with it.
struct TriggerQuery : btBroadphaseAabbCallback {
    TriggerQuery(const ColliderRecord& trigger, const LayerContacts& layers, LayerMask passive,
                 std::vector<Contact>& contacts)
        : trigger(trigger), layers(layers), passive(passive), contacts(contacts) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const ColliderRecord* other = RecordOfProxy(proxy);
        if (!other || other == &trigger || !other->live || !MayTouch(trigger, *other, layers))
            return true;
        // Two triggers that both ask find each other: the earlier one keeps
        // the pair. One that does not ask leaves its pairs to the other.
        if (other->trigger && other->order < trigger.order && !Passive(*other, passive))
            return true;
        if (!ShapesOverlap(*trigger.object, *other->object))
            return true;
        const bool first = trigger.order < other->order;
        const ColliderRecord& a = first ? trigger : *other;
        const ColliderRecord& b = first ? *other : trigger;
        contacts.push_back({a.order, b.order, Side(a), Side(b)});
        return true;
    }

    static ContactSide Side(const ColliderRecord& record) {
        ContactSide side{record.collider, nullptr};
        engine::GameObject& bodyObject =
            record.body ? record.body->body->gameObject() : record.collider->gameObject();
        if (&bodyObject != &record.collider->gameObject())
            side.bodyObject = &bodyObject;
        return side;
    }

    const ColliderRecord& trigger;
    const LayerContacts& layers;
    LayerMask passive;
    std::vector<Contact>& contacts;
};

bool RayMayHit(const ColliderRecord& record, LayerMask mask) {
    return record.live && !record.trigger &&
           (LayerBit(record.collider->gameObject().layer) & mask) != 0;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, LayerMask mask)
        : ClosestRayResultCallback(from, to), mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderRecord* record = RecordOfProxy(proxy);
        return record != nullptr && RayMayHit(*record, mask);
    }

    LayerMask mask;
};

/// The same test as the broadphase's ray walk makes of each leaf it meets.
void RayTestDirectly(const std::vector<ColliderRecord*>& solids, RayCallback& ray) {
    const btTransform from(btQuaternion::getIdentity(), ray.m_rayFromWorld);
    const btTransform to(btQuaternion::getIdentity(), ray.m_rayToWorld);
    for (ColliderRecord* record : solids) {
        if (!RayMayHit(*record, ray.mask))
            continue;
        btCollisionObject& object = *record->object;
        const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
        btScalar entry = ray.m_closestHitFraction;
        btVector3 normal;
        if (!btRayAabb(ray.m_rayFromWorld, ray.m_rayToWorld, proxy.m_aabbMin, proxy.m_aabbMax,
                       entry, normal))
            continue;
        btCollisionWorld::rayTestSingle(from, to, &object, object.getCollisionShape(),
                                        object.getWorldTransform(), ray);
    }
}

struct WorldPose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
};

std::uint64_t HandleId(const engine::Object& object) {
    return (std::uint64_t{object.handleIndex()} << 32) | object.handleGeneration();
}

using Ancestry = std::vector<ColliderRecord::Ancestor>;

/// The world placement and (lossy) scale of `transform`, composed from the
/// local ones up the parent chain. Updates `ancestry` and tells whether
/// another transform is in it.
bool WorldPoseOf(const engine::Transform& transform, Ancestry& ancestry, WorldPose& pose) {
    pose = {transform.localPosition(), transform.localRotation(), transform.localScale()};
    bool changed = false;
    std::size_t depth = 0;
    for (const engine::Transform* parent = transform.parent(); parent; parent = parent->parent()) {
        const glm::vec3 scale = parent->localScale();
        const glm::quat rotation = parent->localRotation();
        pose.position = parent->localPosition() + rotation * (scale * pose.position);
        pose.rotation = rotation * pose.rotation;
        pose.scale = scale * pose.scale;
        const ColliderRecord::Ancestor seen{HandleId(*parent), parent->placementVersion()};
        if (depth >= ancestry.size()) {
            ancestry.push_back(seen);
            changed = true;
        } else {
            changed |= ancestry[depth].id != seen.id;
            ancestry[depth] = seen;
        }
        ++depth;
    }
    if (depth != ancestry.size()) {
        ancestry.resize(depth);
        changed = true;
    }
    return changed;
}

/// Whether `transform` and every one above it are those `ancestry` holds,
/// with the placement counts they had.
bool SamePlacement(const engine::Transform& transform, std::uint64_t placementVersion,
                   const Ancestry& ancestry) {
    if (transform.placementVersion() != placementVersion)
        return false;
    std::size_t depth = 0;
    for (const engine::Transform* parent = transform.parent(); parent; parent = parent->parent()) {
        if (depth >= ancestry.size() || ancestry[depth].id != HandleId(*parent) ||
            ancestry[depth].placementVersion != parent->placementVersion())
            return false;
        ++depth;
    }
    return depth == ancestry.size();
}

/// A size made safe for Bullet: finite, not negative, not vanishing.
float SafeExtent(float value, bool& corrected) {
    if (!std::isfinite(value) || value < 0)
        corrected = true;
    const float safe = std::isfinite(value) ? std::abs(value) : 0.0f;
    return std::max(safe, kMinExtent);
}

/// The shape of `desc` under `scale`, in world units and made safe.
ShapeDesc ScaledShape(const ShapeDesc& desc, const glm::vec3& scale, bool& corrected) {
    const glm::vec3 s = glm::abs(scale);
    ShapeDesc scaled{desc.kind, glm::vec3(0)};
    switch (desc.kind) {
        case ShapeKind::Box:
            scaled.size = {SafeExtent(desc.size.x * s.x, corrected),
                           SafeExtent(desc.size.y * s.y, corrected),
                           SafeExtent(desc.size.z * s.z, corrected)};
            break;
        case ShapeKind::Sphere:
            scaled.size.x = SafeExtent(desc.size.x * std::max({s.x, s.y, s.z}), corrected);
            break;
        case ShapeKind::Capsule:
            scaled.size.x = SafeExtent(desc.size.x * std::max(s.x, s.z), corrected);
            scaled.size.y = SafeExtent(desc.size.y * s.y, corrected);
            break;
    }
    return scaled;
}

std::unique_ptr<btConvexShape> MakeShape(const ShapeDesc& scaled) {
    switch (scaled.kind) {
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(scaled.size.x);
        case ShapeKind::Capsule: {
            // Bullet's capsule height is the straight part between the caps.
            const float radius = scaled.size.x;
            return std::make_unique<btCapsuleShape>(radius,
                                                    std::max(0.0f, scaled.size.y - 2 * radius));
        }
        case ShapeKind::Box:
            break;
    }
    return std::make_unique<btBoxShape>(ToBullet(scaled.size * 0.5f));
}

/// The collider's object's layer; one outside 0–31 counts as layer 0.
int LayerOf(const PhysicsCollider& collider) {
    const int layer = collider.gameObject().layer;
    return layer >= 0 && layer < 32 ? layer : 0;
}

bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.size == b.size;
}

/// Where the record numbered `order` is in `records` (sorted by number), or end.
template <class Record>
auto PlaceOf(std::vector<std::unique_ptr<Record>>& records, std::uint64_t order) {
    auto it =
        std::lower_bound(records.begin(), records.end(), order,
                         [](const auto& record, std::uint64_t o) { return record->order < o; });
    return it != records.end() && (*it)->order == order ? it : records.end();
}

template <class Record>
Record* FindByOrder(std::vector<std::unique_ptr<Record>>& records, std::uint64_t order) {
    auto it = PlaceOf(records, order);
    return it != records.end() ? it->get() : nullptr;
}

}  // namespace

ColliderRecord::ColliderRecord() = default;
ColliderRecord::~ColliderRecord() = default;

ColliderRecord* RecordOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderRecord*>(object->getUserPointer()) : nullptr;
}

struct PhysicsWorld::Impl {
    Impl() {
        // Contacts come from each trigger's own query, so the broadphase
        // keeps no pairs and never looks for them: moving colliders only
        // update their leaves.
        broadphase.m_deferedcollide = true;
        // A moving collider's leaf reaches one half-size ahead along its
        // motion, so that walking figures are not re-filed every step.
        broadphase.m_prediction = 1.0f;
    }

    ColliderRecord* FindCollider(std::uint64_t order);
    BodyRecord* FindBody(std::uint64_t order);
    BodyRecord* ResolveBody(const ColliderRecord& record);
    void Resolve(ColliderRecord& record);
    void Place(ColliderRecord& record, bool force);
    /// Takes a live collider's trigger switch and its object's layer.
    void TakeSwitches(ColliderRecord& record);
    /// Puts kinematic bodies where they were asked to go, and lists the
    /// dynamic bodies that move in this step.
    void PutKinematicBodies();
    /// Places every live collider, and lists the triggers and the layers
    /// that hold solid colliders for this step's contacts.
    void PlaceColliders();
    void RebuildBodyLists();
    void MoveBodies(float dt, const glm::vec3& gravity);
    LayerMask PassiveLayers() const;
    void CollectContacts();
    const std::vector<ColliderRecord*>& Solids();

    // Both in creation order. Declared before the Bullet world so that they
    // outlive it: the world lets go of any object still in it when it goes.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btNullPairCache noPairs;
    btDbvtBroadphase broadphase{&noPairs};
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::uint64_t nextOrder = 1;
    // A body came, went or was switched: every collider's body may be another.
    bool bodiesChanged = false;
    // Which colliders move with which body must be worked out again.
    bool listsDirty = false;
    // The solid colliders switched on, in creation order; kept apart because
    // rays hit only these.
    std::vector<ColliderRecord*> solids;
    bool solidsDirty = false;

    // What one step finds out on its way and uses later in it; kept so
    // that a step allocates nothing.
    std::vector<BodyRecord*> moving;
    struct LiveTrigger {
        int layer;
        ColliderRecord* record;
    };
    std::vector<LiveTrigger> liveTriggers;
    LayerMask solidLayers = 0;

    TriggerTracker triggers;
    std::vector<Contact> contacts;
    LayerContacts layerContacts = Every();

    static LayerContacts Every() {
        LayerContacts every;
        every.fill(kAllLayers);
        return every;
    }
};

ColliderRecord* PhysicsWorld::Impl::FindCollider(std::uint64_t order) {
    return FindByOrder(colliders, order);
}

BodyRecord* PhysicsWorld::Impl::FindBody(std::uint64_t order) {
    return FindByOrder(bodies, order);
}

BodyRecord* PhysicsWorld::Impl::ResolveBody(const ColliderRecord& record) {
    for (engine::Transform* t = &record.collider->transform(); t; t = t->parent()) {
        Rigidbody* body = t->gameObject().GetComponent<Rigidbody>();
        if (body && body->order_ != 0 && body->isActiveAndEnabled())
            return FindBody(body->order_);
    }
    return nullptr;
}

void PhysicsWorld::Impl::Resolve(ColliderRecord& record) {
    BodyRecord* body = ResolveBody(record);
    if (body == record.body)
        return;
    record.body = body;
    listsDirty = true;
}

void PhysicsWorld::Impl::Place(ColliderRecord& record, bool force) {
    PhysicsCollider& collider = *record.collider;
    const ShapeDesc described = collider.Describe();
    // A crowd's standing figures (and every wall and desk) are where they
    // were: their poses, shapes and boxes are not worked out again.
    if (!force && !record.placementRefused && collider.center == record.center &&
        SameShape(described, record.described) &&
        SamePlacement(collider.transform(), record.placementVersion, record.ancestry)) {
        TakeSwitches(record);
        return;
    }
    record.placementVersion = collider.transform().placementVersion();
    record.center = collider.center;
    record.described = described;
    WorldPose pose;
    const bool reparented = WorldPoseOf(collider.transform(), record.ancestry, pose);
    const Placement placement{pose.position + pose.rotation * (pose.scale * collider.center),
                              glm::normalize(pose.rotation)};
    if (!Finite(placement.position) || !Finite(placement.rotation)) {
        // Keep the last good placement rather than hand Bullet a broken one.
        if (!record.placementRefused) {
            engine::Log::Warning(
                "PHYSICS: collider on '{}' has an invalid placement; it stays "
                "where it was",
                collider.gameObject().name);
        }
        record.placementRefused = true;
        if (force)
            record.object->setWorldTransform(ToBullet(record.placed));
        return;
    }
    record.placementRefused = false;

    bool corrected = false;
    const ShapeDesc shape = ScaledShape(described, pose.scale, corrected);
    const bool reshaped = !SameShape(shape, record.built);
    if (reshaped) {
        if (corrected) {
            engine::Log::Warning(
                "PHYSICS: collider on '{}' has a negative or invalid size; "
                "using its safe size",
                collider.gameObject().name);
        }
        record.shape = MakeShape(shape);
        record.object->setCollisionShape(record.shape.get());
        record.built = shape;
    }

    const bool placed = force || reshaped || placement.position != record.placed.position ||
                        placement.rotation != record.placed.rotation;
    if (placed) {
        record.placed = placement;
        record.object->setWorldTransform(ToBullet(placement));
        if (record.live)
            world.updateSingleAabb(record.object.get());
    }
    if (record.live && reparented)
        Resolve(record);
    TakeSwitches(record);
}

void PhysicsWorld::Impl::TakeSwitches(ColliderRecord& record) {
    if (!record.live)
        return;
    const PhysicsCollider& collider = *record.collider;
    if (collider.isTrigger != record.trigger) {
        record.trigger = collider.isTrigger;
        listsDirty = true;
        solidsDirty = true;
    }
    record.layer = LayerOf(collider);
}

void PhysicsWorld::Impl::RebuildBodyLists() {
    for (const auto& body : bodies)
        body->colliders.clear();
    for (const auto& record : colliders) {
        if (record->live && record->body)
            record->body->colliders.push_back(record.get());
    }
    listsDirty = false;
}

void PhysicsWorld::Impl::PutKinematicBodies() {
    moving.clear();
    // A crowd's bodies lie all over the heap: each is asked for a few places ahead.
    constexpr std::size_t kRecordsAhead = 8;
    constexpr std::size_t kBodiesAhead = 4;
    const std::size_t count = bodies.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kRecordsAhead < count)
            __builtin_prefetch(bodies[i + kRecordsAhead].get());
        if (i + kBodiesAhead < count)
            __builtin_prefetch(bodies[i + kBodiesAhead]->body);
        Rigidbody& body = *bodies[i]->body;
        if (!body.isActiveAndEnabled())
            continue;
        if (!body.isKinematic) {
            moving.push_back(bodies[i].get());
        } else if (body.pendingMove_) {
            body.transform().SetPosition(*body.pendingMove_);
            body.pendingMove_.reset();
        }
    }
}

void PhysicsWorld::Impl::PlaceColliders() {
    liveTriggers.clear();
    solidLayers = 0;
    // A crowd's colliders lie all over the heap: each record is asked for a
    // few places ahead, then what it points at, then what that points at,
    // which hides most of the wait for each.
    constexpr std::size_t kRecordsAhead = 8;
    constexpr std::size_t kCollidersAhead = 4;
    constexpr std::size_t kTransformsAhead = 2;
    const std::size_t count = colliders.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kRecordsAhead < count)
            __builtin_prefetch(colliders[i + kRecordsAhead].get());
        if (i + kCollidersAhead < count) {
            const ColliderRecord& ahead = *colliders[i + kCollidersAhead];
            __builtin_prefetch(ahead.collider);
            __builtin_prefetch(ahead.object.get());
        }
        if (i + kTransformsAhead < count) {
            const ColliderRecord& ahead = *colliders[i + kTransformsAhead];
            __builtin_prefetch(&ahead.collider->transform());
            __builtin_prefetch(ahead.object->getBroadphaseHandle());
        }
        ColliderRecord& record = *colliders[i];
        if (!record.live)
            continue;
        Place(record, false);
        if (record.trigger) {
            liveTriggers.push_back({record.layer, &record});
        } else {
            solidLayers |= LayerBit(record.layer);
        }
    }
}

void PhysicsWorld::Impl::MoveBodies(float dt, const glm::vec3& gravity) {
    for (BodyRecord* record : moving) {
        Rigidbody& body = *record->body;
        if (!Finite(body.velocity)) {
            engine::Log::Warning("PHYSICS: body '{}' had an invalid velocity; stopped it",
                                 body.gameObject().name);
            body.velocity = glm::vec3(0);
        }
        if (body.useGravity)
            body.velocity += gravity * dt;
        engine::Transform& transform = body.transform();
        const glm::vec3 start = transform.position();
        // Its colliders refuse such a placement too (and say so).
        if (!Finite(start))
            continue;
        glm::vec3 displacement = body.velocity * dt;
        if (body.pendingMove_)
            displacement += *body.pendingMove_ - start;
        body.pendingMove_.reset();
        const glm::vec3 moved = MoveDynamicBody(world, *record, displacement, body.velocity);
        transform.SetPosition(start + moved);
    }
}

LayerMask PhysicsWorld::Impl::PassiveLayers() const {
    // A trigger whose layer meets only layers without solid colliders meets
    // only triggers; when none of those layers can be passive itself, their
    // triggers all ask, and they find its contacts for it. A crowd of trigger
    // figures that meet a few volumes costs a query per volume instead of
    // one per figure.
    LayerMask candidates = 0;
    for (int layer = 0; layer < 32; ++layer) {
        if ((layerContacts[static_cast<std::size_t>(layer)] & solidLayers) == 0)
            candidates |= LayerBit(layer);
    }
    LayerMask passive = 0;
    for (int layer = 0; layer < 32; ++layer) {
        if ((candidates & LayerBit(layer)) != 0 &&
            (layerContacts[static_cast<std::size_t>(layer)] & candidates) == 0)
            passive |= LayerBit(layer);
    }
    return passive;
}

const std::vector<ColliderRecord*>& PhysicsWorld::Impl::Solids() {
    if (solidsDirty) {
        solidsDirty = false;
        solids.clear();
        for (const auto& record : colliders) {
            if (record->live && !record->trigger)
                solids.push_back(record.get());
        }
    }
    return solids;
}

void PhysicsWorld::Impl::CollectContacts() {
    // Every pair that makes events holds a trigger, so asking each trigger
    // (but the passive ones) what its box touches finds them all.
    contacts.clear();
    const LayerMask passive = PassiveLayers();
    for (const LiveTrigger& trigger : liveTriggers) {
        if ((LayerBit(trigger.layer) & passive) != 0)
            continue;
        const ColliderRecord& record = *trigger.record;
        const btBroadphaseProxy& proxy = *record.object->getBroadphaseHandle();
        TriggerQuery query(record, layerContacts, passive, contacts);
        broadphase.aabbTest(proxy.m_aabbMin, proxy.m_aabbMax, query);
    }
    std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) {
        return std::tie(x.first, x.second) < std::tie(y.first, y.second);
    });
}

PhysicsWorld::PhysicsWorld(engine::Scene& scene)
    : SceneSystem(scene), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *impl_;
    w.PutKinematicBodies();
    if (w.bodiesChanged) {
        w.bodiesChanged = false;
        for (const auto& record : w.colliders) {
            if (record->live)
                w.Resolve(*record);
        }
    }
    w.PlaceColliders();
    if (w.listsDirty)
        w.RebuildBodyLists();
    w.MoveBodies(dt, gravity);
    w.CollectContacts();
    w.triggers.Step(w.contacts);
}

void PhysicsWorld::IgnoreLayerContacts(int a, int b, bool ignore) {
    if (LayerBit(a) == 0 || LayerBit(b) == 0) {
        engine::Log::Warning("PHYSICS: no layers {} and {} to set contacts for; nothing changed", a,
                             b);
        return;
    }
    LayerContacts& layers = impl_->layerContacts;
    auto& ofA = layers[static_cast<std::size_t>(a)];
    auto& ofB = layers[static_cast<std::size_t>(b)];
    ofA = ignore ? ofA & ~LayerBit(b) : ofA | LayerBit(b);
    ofB = ignore ? ofB & ~LayerBit(a) : ofB | LayerBit(a);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask layerMask) const {
    const glm::vec3 unit = engine::math::Normalized(direction);
    if (!Finite(origin) || !Finite(unit) || unit == glm::vec3(0) || !(maxDistance > 0)) {
        engine::Log::Warning(
            "PHYSICS: ray test with an invalid origin, direction or distance; "
            "no hit");
        return std::nullopt;
    }
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * length);
    RayCallback ray(from, to, layerMask);
    if (const auto& solids = impl_->Solids(); solids.size() <= kDirectRaySolids)
        RayTestDirectly(solids, ray);
    else
        impl_->world.rayTest(from, to, ray);
    if (!ray.hasHit())
        return std::nullopt;
    const ColliderRecord* record = RecordOf(ray.m_collisionObject);
    return RaycastHit{ToGlm(ray.m_hitPointWorld),
                      engine::math::Normalized(ToGlm(ray.m_hitNormalWorld)),
                      length * ray.m_closestHitFraction, record->collider};
}

void PhysicsWorld::AddCollider(PhysicsCollider& collider) {
    Impl& w = *impl_;
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->order = w.nextOrder++;
    record->object = std::make_unique<btCollisionObject>();
    record->object->setUserPointer(record.get());
    record->object->setActivationState(DISABLE_DEACTIVATION);
    collider.order_ = record->order;
    w.colliders.push_back(std::move(record));
}

void PhysicsWorld::SetColliderLive(PhysicsCollider& collider, bool live) {
    Impl& w = *impl_;
    ColliderRecord* record = w.FindCollider(collider.order_);
    if (!record || record->live == live)
        return;
    w.listsDirty = true;
    if (live) {
        w.Place(*record, true);
        record->trigger = collider.isTrigger;
        record->layer = LayerOf(collider);
        record->body = w.ResolveBody(*record);
        record->live = true;
        w.solidsDirty |= !record->trigger;
        w.world.addCollisionObject(record->object.get());
        return;
    }
    record->live = false;
    w.solidsDirty |= !record->trigger;
    w.world.removeCollisionObject(record->object.get());
    w.triggers.EndContactsOf(record->order);
}

void PhysicsWorld::RemoveCollider(PhysicsCollider& collider) {
    SetColliderLive(collider, false);
    Impl& w = *impl_;
    // Exit hooks ran meanwhile and may have changed the list: look again.
    if (auto it = PlaceOf(w.colliders, collider.order_); it != w.colliders.end())
        w.colliders.erase(it);
    collider.order_ = 0;
    w.listsDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    Impl& w = *impl_;
    auto record = std::make_unique<BodyRecord>();
    record->body = &body;
    record->order = w.nextOrder++;
    body.order_ = record->order;
    w.bodies.push_back(std::move(record));
    w.bodiesChanged = true;
}

void PhysicsWorld::BodyChanged() {
    impl_->bodiesChanged = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    Impl& w = *impl_;
    auto it = PlaceOf(w.bodies, body.order_);
    if (it == w.bodies.end())
        return;
    const BodyRecord* gone = it->get();
    // No collider may point at the body once it is freed; the next step
    // finds each collider's body again.
    for (const auto& record : w.colliders) {
        if (record->body == gone)
            record->body = nullptr;
    }
    w.bodies.erase(it);
    body.order_ = 0;
    w.bodiesChanged = true;
    w.listsDirty = true;
}

}  // namespace physics
