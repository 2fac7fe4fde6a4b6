/*
 * Casts rays into small scenes of boxes and checks which collider is met, where, and from which
 * moment a change to it counts. Most tests send a ray from the origin down +x through Cast, so the
 * expected distance is simply the x of the face that is met. Changes to transforms and box shapes
 * reach the ray after a physics step, while switching a collider on or off shows in the next cast.
 * The log line counts show that broken input is reported once and not at every step.
 */
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/Scene.h"

namespace {

using physics::kAllLayers;
using physics::LayerBit;
using physics_testing::PhysicsFixture;

class RaycastTest : public PhysicsFixture {
protected:
    /// Two crates down the +x axis: "Near" on layer 3 (face at x = 4.5),
    /// "Far" on layer 5 (face at x = 9.5).
    void BuildCrates() {
        nearCrate = &Box("Near", {5, 0, 0}, {1, 1, 1});
        nearCrate->layer = 3;
        Box("Far", {10, 0, 0}, {1, 1, 1}).layer = 5;
    }

    std::optional<physics::RaycastHit> Cast(physics::LayerMask mask, float maxDistance = 100) {
        return world().Raycast({0, 0, 0}, {1, 0, 0}, maxDistance, mask);
    }

    // A hit whose collider is null reads "gone", which keeps it apart from a miss in a failed
    // comparison.
    static std::string NameOf(const std::optional<physics::RaycastHit>& hit) {
        if (!hit)
            return "none";
        return hit->collider ? hit->collider->gameObject().name : "gone";
    }

    engine::GameObject* nearCrate = nullptr;
};

TEST_F(RaycastTest, ClosestHitOnTheLayersOfTheMask) {
    BuildCrates();
    struct Case {
        physics::LayerMask mask;
        float maxDistance;
        const char* hit;
    };
    // The short distances stop just before a face: 4 ends ahead of Near at 4.5, and 9 ends ahead
    // of Far at 9.5. With the mask of layer 5 the ray passes through Near to reach Far.
    for (const Case& c :
         {Case{kAllLayers, 100, "Near"}, Case{LayerBit(3), 100, "Near"},
          Case{LayerBit(5), 100, "Far"}, Case{LayerBit(3) | LayerBit(5), 100, "Near"},
          Case{LayerBit(0) | LayerBit(7), 100, "none"}, Case{kAllLayers, 4, "none"},
          Case{LayerBit(5), 9, "none"}}) {
        EXPECT_EQ(NameOf(Cast(c.mask, c.maxDistance)), c.hit)
            << "mask " << c.mask << ", distance " << c.maxDistance;
    }
}

TEST_F(RaycastTest, HitGivesPointNormalAndDistance) {
    BuildCrates();
    // The direction has length 2 on purpose: the distance must come out as 4.5 in world units, not
    // as 2.25 direction lengths. The normal points back against the ray.
    const auto hit = world().Raycast({0, 0.2f, 0}, {2, 0, 0}, 100, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 0.2f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 0, 1e-3f);
}

TEST_F(RaycastTest, TriggersAndSwitchedOffCollidersAreNotHit) {
    BuildCrates();
    // The gate spans x = 1.5 to 2.5, in front of Near, so it would be the closest hit if triggers
    // counted.
    Box("Gate", {2, 0, 0}, {1, 1, 1}, true);
    EXPECT_EQ(NameOf(Cast(kAllLayers)), "Near");

    // No step runs between the switch and the cast, so enabling and disabling must take effect at
    // once.
    nearCrate->GetComponent<physics::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(NameOf(Cast(kAllLayers)), "Far");
    nearCrate->GetComponent<physics::BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(NameOf(Cast(kAllLayers)), "Near");
}

TEST_F(RaycastTest, CollidersAreSeenWhereTheLastStepPutThem) {
    engine::GameObject& shelf = Object("Shelf", {0, 0, 0});
    engine::GameObject& crate = scene.CreateObject("Crate", &shelf.transform());
    crate.transform().SetLocalPosition({5, 0, 0});
    // The collider keeps its default settings, and the hit at 4.5 holds it to a box one unit wide
    // around x = 5.
    crate.AddComponent<physics::BoxCollider>();
    EXPECT_NEAR(Cast(kAllLayers)->distance, 4.5f, 1e-3f);

    // Moving the parent and scaling the crate carry the collider once a step has run.
    shelf.transform().SetPosition({2, 0, 0});
    crate.transform().SetLocalScale({3, 1, 1});
    EXPECT_NEAR(Cast(kAllLayers)->distance, 4.5f, 1e-3f);
    // After the step the centre is at 2 + 5 = 7 and the half width is 1.5, so the face is at 5.5.
    // The cast before it still has to meet the old face.
    StepPhysics(1);
    EXPECT_NEAR(Cast(kAllLayers)->distance, 5.5f, 1e-3f);
}

TEST_F(RaycastTest, AColliderLeftAloneStaysAndFollowsEveryKindOfChangeAtTheNextStep) {
    // A crate in a shelf in a room, its near face 4.5 down the ray; each case
    // changes one thing after steps in which nothing changed.
    struct Case {
        const char* name;
        std::function<void(engine::GameObject& room, engine::GameObject& shelf,
                           engine::GameObject& crate)>
            change;
        // Where the ray meets the crate afterwards; none when it misses.
        std::optional<float> distance;
    };
    using engine::GameObject;
    // Each distance is the new centre minus the new half width. With the parent grown to 2 the
    // centre goes to 10 and the half width to 1, giving 9. With the parent turned by 180 degrees
    // the crate lands at x = -5, behind the ray, so nothing is hit.
    const std::vector<Case> cases = {
        {"teleported",
         [](GameObject&, GameObject&, GameObject& c) {
             c.transform().SetPosition({7, 0, 0});
         },
         6.5f},
        {"its parent moved",
         [](GameObject&, GameObject& s, GameObject&) {
             s.transform().SetLocalPosition({2, 0, 0});
         },
         6.5f},
        {"the room moved",
         [](GameObject& r, GameObject&, GameObject&) {
             r.transform().SetPosition({1, 0, 0});
         },
         5.5f},
        {"its parent grown",
         [](GameObject&, GameObject& s, GameObject&) {
             s.transform().SetLocalScale({2, 2, 2});
         },
         9.0f},
        {"its parent turned away",
         [](GameObject&, GameObject& s, GameObject&) {
             s.transform().SetLocalEulerAngles({0, 180, 0});
         },
         std::nullopt},
        {"grown itself",
         [](GameObject&, GameObject&, GameObject& c) {
             c.transform().SetLocalScale({3, 1, 1});
         },
         3.5f},
        {"its centre moved",
         [](GameObject&, GameObject&, GameObject& c) {
             c.GetComponent<physics::BoxCollider>()->center = {1, 0, 0};
         },
         5.5f},
        {"its box made longer",
         [](GameObject&, GameObject&, GameObject& c) {
             c.GetComponent<physics::BoxCollider>()->size = {3, 1, 1};
         },
         3.5f},
        {"moved under another",
         [this](GameObject& r, GameObject&, GameObject& c) {
             GameObject& other = scene.CreateObject("Other", &r.transform());
             other.transform().SetLocalPosition({2, 0, 0});
             // With false the crate keeps its local x of 5 under the new parent at 2, so its
             // centre goes to 7. Had it kept its world place, the distance would still be 4.5 and
             // the case would prove nothing.
             c.transform().SetParent(&other.transform(), false);
         },
         6.5f},
    };
    for (const Case& c : cases) {
        GameObject& room = Object("Room", {0, 0, 0});
        GameObject& shelf = scene.CreateObject("Shelf", &room.transform());
        GameObject& crate = scene.CreateObject("Crate", &shelf.transform());
        crate.transform().SetLocalPosition({5, 0, 0});
        crate.AddComponent<physics::BoxCollider>();
        StepPhysics(3);
        ASSERT_NEAR(Cast(kAllLayers)->distance, 4.5f, 1e-3f) << c.name;
        c.change(room, shelf, crate);
        StepPhysics(1);
        const std::optional<physics::RaycastHit> hit = Cast(kAllLayers);
        // Both must be hits or both misses before the values are compared, so `*c.distance` is
        // read only when it holds a value.
        ASSERT_EQ(hit.has_value(), c.distance.has_value()) << c.name;
        if (hit) {
            EXPECT_NEAR(hit->distance, *c.distance, 1e-3f) << c.name;
        }
        // The cases share one scene, and a crate left over from "grown itself" at 3.5 would be hit
        // before the next case's crate at 4.5.
        scene.Destroy(room);
        StepPhysics(1);
    }
}

TEST_F(RaycastTest, BrokenSizesAndPlacementsAreMadeSafeWithOneLogLineEach) {
    // A width of -2 acts as 2: the face is at 5 - 1 = 4.
    engine::GameObject& crate = Box("Crate", {5, 0, 0}, {-2, 1, 1});
    EXPECT_NEAR(Cast(kAllLayers)->distance, 4, 1e-3f);

    crate.transform().SetPosition({NAN, 0, 0});
    // The crate stays at its last valid place. NaN is unequal even to itself, so several steps are
    // run to show that the same bad position is not logged anew each time; the two lines are one
    // for the size and one for the position.
    StepPhysics(3);
    EXPECT_NEAR(Cast(kAllLayers)->distance, 4, 1e-3f);
    EXPECT_EQ(log.lines().size(), 2u);
}

// A shop of a few solids is searched collider by collider; a world of many
// through the broadphase. Both must find the same hits.
TEST_F(RaycastTest, ManySolidsAreSearchedAlikeThroughTheBroadphase) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40}).layer = 1;
    // The crates stand at x = -10, -6, up to 10, at three heights, on layers 3 and 4 in turn, so
    // the mask of layer 3 sees every second one.
    for (int i = 0; i < 6; ++i) {
        const float x = -10.0f + 4.0f * static_cast<float>(i);
        Box("Crate" + std::to_string(i), {x, 0.5f * static_cast<float>(i % 3), 3}, {3, 1, 1})
            .layer = 3 + i % 2;
    }
    // Gate and Off lie between the ray origins at z = -2 and the crates at z = 3, so a search that
    // failed to leave them out would report them first.
    Box("Gate", {0, 0.5f, 1}, {20, 1, 0.2f}, true);
    Box("Off", {-2, 0.5f, 1.5f}, {1, 1, 1}).GetComponent<physics::BoxCollider>()->SetEnabled(false);

    const auto castAll = [&] {
        std::vector<std::string> hits;
        for (int i = 0; i < 24; ++i) {
            const glm::vec3 origin{-12.0f + static_cast<float>(i), 0.3f, -2};
            for (const glm::vec3& direction :
                 {glm::vec3(0, 0, 1), glm::vec3(0.3f, -0.2f, 1), glm::vec3(0, -1, 0)}) {
                for (physics::LayerMask mask : {kAllLayers, LayerBit(1), LayerBit(3)}) {
                    const auto hit = world().Raycast(origin, direction, 30, mask);
                    std::string seenHit = NameOf(hit);
                    // The distance goes into the text with the six decimals of std::to_string, so
                    // the two searches must agree on it and not just on the name.
                    if (hit)
                        seenHit.append(" ").append(std::to_string(hit->distance));
                    hits.push_back(seenHit);
                }
            }
        }
        return hits;
    };
    const std::vector<std::string> fewSolids = castAll();
    // Rays start at x = 11 at most and reach 30 units, so boxes from x = 1000 on raise the number
    // of solids without changing a single answer.
    for (int i = 0; i < 200; ++i)
        Box("Far" + std::to_string(i), {1000.0f + 2.0f * static_cast<float>(i), 0, 0}, {1, 1, 1});
    EXPECT_EQ(castAll(), fewSolids);

    const auto hitsOn = [&](const std::string& name) {
        return std::count_if(fewSolids.begin(), fewSolids.end(),
                             [&](const std::string& hit) { return hit.starts_with(name); });
    };
    // Two equal lists of misses would also pass the comparison, so the rays must be shown to meet
    // floor, crates and empty space.
    EXPECT_GT(hitsOn("Floor"), 10);
    EXPECT_GT(hitsOn("Crate"), 10);
    EXPECT_GT(hitsOn("none"), 0);
    EXPECT_EQ(hitsOn("Gate") + hitsOn("Off"), 0);
}

TEST_F(RaycastTest, InvalidRayHitsNothingWithOneLogLine) {
    BuildCrates();
    // A zero direction has no heading and a negative distance no reach. Both give an empty result,
    // and the two calls log one line apiece.
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 0}, 100, kAllLayers));
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {1, 0, 0}, -1, kAllLayers));
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
