/*
 * Moves a body's colliders through a Bullet collision world, stopping at and sliding along the
 * solid ones that block it. MoveDynamicBody first has Recover push the body out of overlaps, then
 * Slide sweeps the displacement from that spot, and finally the sum is written to the placements,
 * objects and broadphase bounds. Until then the shift exists as an offset added to each collider's
 * unchanged `placed`.
 */
#include "physics/BodyMotion.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "physics/WorldRecords.h"

namespace physics {
namespace {

// A moved body stops this far short of what it hits, so that the next
// step's sweep starts apart from it rather than in contact.
constexpr float kSkin = 0.005f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr float kMinMove = 1e-6f;

btVector3 ToBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

btTransform BulletPlacement(const Placement& placement, const glm::vec3& offset) {
    const glm::quat& q = placement.rotation;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(placement.position + offset));
}

const ColliderRecord* RecordOfProxy(const btBroadphaseProxy* proxy) {
    return RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

/// The deepest overlap of one collider with the solid colliders that block its body.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const btCollisionObject& self, const BodyRecord& mover)
        : self(&self), mover(&mover) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Takes the place of Bullet's group and mask test: Blocks decides, and objects without a
        // record are ignored.
        const ColliderRecord* record = RecordOfProxy(proxy);
        return record != nullptr && Blocks(*record, mover);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                             int, const btCollisionObjectWrapper*, int, int) override {
        // Bullet reports overlap as a negative distance, so -0.02 is a depth of 0.02. Contacts
        // that only touch or are still apart never exceed the initial 0.
        const btScalar depth = -point.getDistance();
        if (depth <= deepest)
            return 0;
        deepest = depth;
        // The normal points from the second object to the first.
        const bool selfFirst = wrap0->getCollisionObject() == self;
        pushOut = point.m_normalWorldOnB * (selfFirst ? btScalar(1) : btScalar(-1));
        return 0;
    }

    const btCollisionObject* self;
    const BodyRecord* mover;
    btScalar deepest = 0;
    btVector3 pushOut{0, 0, 0};
};

/// The first solid collider in the way of a swept collider.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    explicit SweepCallback(const BodyRecord& mover) : mover(&mover) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderRecord* record = RecordOfProxy(proxy);
        return record != nullptr && Blocks(*record, mover);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        const btVector3 hitNormal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                     result.m_hitNormalLocal;
        // Lowering the stored fraction makes Bullet pass over farther hits, so the normal kept at
        // the end belongs to the nearest one.
        m_closestHitFraction = result.m_hitFraction;
        normal = hitNormal;
        return result.m_hitFraction;
    }

    const BodyRecord* mover;
    btVector3 normal{0, 0, 0};
};

// Each round resolves only the deepest overlap of all colliders and then tests again, since one
// push can clear or create others. After the last round some overlap may remain.
glm::vec3 Recover(btCollisionWorld& world, BodyRecord& body) {
    glm::vec3 moved(0);
    for (int i = 0; i < kRecoverIterations; ++i) {
        float deepest = 0;
        glm::vec3 pushOut(0);
        for (ColliderRecord* record : body.colliders) {
            if (record->trigger)
                continue;
            // contactTest reads the object's own transform, so the object is moved to the trial
            // position; MoveDynamicBody sets the final one.
            record->object->setWorldTransform(BulletPlacement(record->placed, moved));
            PenetrationCallback overlap(*record->object, body);
            world.contactTest(record->object.get(), overlap);
            if (overlap.deepest > deepest) {
                deepest = overlap.deepest;
                pushOut = ToGlm(overlap.pushOut);
            }
        }
        if (deepest <= 0)
            break;
        moved += pushOut * (deepest + kSkin);
    }
    return moved;
}

glm::vec3 Slide(btCollisionWorld& world, BodyRecord& body, const glm::vec3& start,
                const glm::vec3& displacement, glm::vec3& velocity) {
    glm::vec3 moved = start;
    glm::vec3 remaining = displacement;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(remaining);
        // Written as a negation so that a NaN length ends the loop too.
        if (!(length > kMinMove))
            break;
        float fraction = 1;
        glm::vec3 normal(0);
        for (const ColliderRecord* record : body.colliders) {
            if (record->trigger)
                continue;
            SweepCallback sweep(body);
            world.convexSweepTest(record->shape.get(), BulletPlacement(record->placed, moved),
                                  BulletPlacement(record->placed, moved + remaining), sweep);
            if (sweep.hasHit() && sweep.m_closestHitFraction < fraction) {
                fraction = sweep.m_closestHitFraction;
                normal = glm::normalize(ToGlm(sweep.normal));
            }
        }
        if (fraction >= 1) {
            moved += remaining;
            break;
        }
        // For a length of 0.5 and a hit at 0.4, this is 0.4 - 0.01 = 0.39: the body moves 0.195
        // and stops 0.005 before the contact. The lower limit keeps a hit closer than the skin
        // from moving it backwards.
        const float safe = std::max(0.0f, fraction - kSkin / length);
        moved += remaining * safe;
        remaining *= 1 - safe;
        // Drops the part of the rest that points along the normal: on level ground (0.3, -0.2, 0)
        // becomes (0.3, 0, 0), which the next round sweeps.
        remaining -= normal * glm::dot(remaining, normal);
        const float into = glm::dot(velocity, normal);
        // Only speed into the surface is removed; a body already moving away keeps its velocity.
        if (into < 0)
            velocity -= normal * into;
    }
    return moved;
}

}  // namespace

glm::vec3 MoveDynamicBody(btCollisionWorld& world, BodyRecord& body, const glm::vec3& displacement,
                          glm::vec3& velocity) {
    const glm::vec3 recovered = Recover(world, body);
    const glm::vec3 moved = Slide(world, body, recovered, displacement, velocity);
    // Triggers were skipped in both tests but move along here, so the body's colliders keep their
    // arrangement.
    for (ColliderRecord* record : body.colliders) {
        record->placed.position += moved;
        record->object->setWorldTransform(BulletPlacement(record->placed, glm::vec3(0)));
        // Without new bounds in the broadphase, later queries would look for the collider at its
        // old place.
        world.updateSingleAabb(record->object.get());
    }
    return moved;
}

}  // namespace physics
