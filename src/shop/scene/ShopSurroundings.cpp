/*
 * Dresses the outside of the shop with plain shapes, working from the layout's floor size, walls
 * and entrance. The floor is centred on the origin, so the front lies at z = -halfZ, and the
 * street is laid out from there toward smaller z. Nearly everything flat goes through one box
 * helper, and the surfaces have slightly different top heights, which keeps neighbouring ground
 * from sharing a plane. The door frame is fitted to whatever gap the front wall pieces leave
 * around the entrance.
 */
#include "shop/scene/ShopSurroundings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "shop/looks/Palette.h"
#include "shop/looks/Shapes.h"

namespace shopfloor::shop {
namespace {

// How far the ground reaches past the shop on every side.
constexpr float kGroundReach = 60;
constexpr float kPavementDepth = 4;
constexpr float kRoadDepth = 8;
// Low enough not to hide the entrance from the camera.
constexpr float kDoorHeight = 1.5f;

// Takes two opposite corners, with `low` the smaller on every axis, and turns them into a centre
// and a size. The shape has to be added before the tile size is set, because the renderer is
// fetched from the slab without a null check.
engine::GameObject& Slab(engine::Scene& scene, const char* name, glm::vec3 low, glm::vec3 high,
                         engine::Color color, float tileSize = 0) {
    engine::GameObject& slab = scene.CreateObject(name);
    slab.transform().SetPosition((low + high) / 2.0f);
    AddShape(slab, engine::MeshShape::Box, high - low, {0, 0, 0}, color);
    slab.GetComponent<engine::MeshRenderer>()->tileSize = tileSize;
    return slab;
}

// The variant picks the leaf colour by its remainder, so it must not be a negative odd number: -1
// % 2 is -1 in C++. The street passes its even x positions, which all give 0.
void AddTree(engine::Scene& scene, glm::vec3 at, int variant) {
    engine::GameObject& tree = scene.CreateObject("Tree");
    tree.transform().SetPosition(at);
    AddShape(tree, engine::MeshShape::Cylinder, {0.35f, 1.4f, 0.35f}, {0, 0.7f, 0}, kTrunk);
    const engine::Color leaves = kLeaves[variant % 2];
    AddShape(tree, engine::MeshShape::Sphere, glm::vec3(2.0f), {0, 2.2f, 0}, leaves);
    AddShape(tree, engine::MeshShape::Sphere, glm::vec3(1.3f), {0.5f, 3.1f, -0.2f}, leaves);
}

// Works outward from the front wall. With the front at z = -10 the pavement ends at -14, the road
// at -22, and the verge runs on to -82. The curb takes the first 0.3 of the road's depth, so the
// two meet without overlapping.
void BuildStreet(engine::Scene& scene, float front) {
    const float pavementEnd = front - kPavementDepth;
    const float roadEnd = pavementEnd - kRoadDepth;
    Slab(scene, "Pavement", {-kGroundReach, -0.2f, pavementEnd}, {kGroundReach, -0.02f, front},
         kPavement, 1.5f);
    Slab(scene, "Curb", {-kGroundReach, -0.2f, pavementEnd - 0.3f},
         {kGroundReach, -0.01f, pavementEnd}, kCurb);
    Slab(scene, "Road", {-kGroundReach, -0.3f, roadEnd}, {kGroundReach, -0.12f, pavementEnd - 0.3f},
         kRoad);
    const float middle = (pavementEnd + roadEnd) / 2;
    // Dashes 2.5 long with gaps of 2.5, from x = -58 up to the last at 57, which ends at 59.5 and
    // so stays on the road.
    for (float x = -kGroundReach + 2; x < kGroundReach; x += 5) {
        Slab(scene, "RoadLine", {x, -0.12f, middle - 0.15f}, {x + 2.5f, -0.11f, middle + 0.15f},
             kRoadLine);
    }
    Slab(scene, "Verge", {-kGroundReach, -0.3f, roadEnd - kGroundReach},
         {kGroundReach, -0.1f, roadEnd}, kGrass);
    for (const float x : {-22.0f, -12.0f, 12.0f, 22.0f})
        AddTree(scene, {x, 0, pavementEnd + 0.9f}, static_cast<int>(x));
}

// The gap in the front wall around x = `through`: from the nearest front
// piece's end on the left to the nearest start on the right.
std::pair<float, float> DoorGap(const ShopLayout& layout, float front, float through) {
    // Without a matching wall piece the gap is the whole width of the floor. Pieces from -10 to -2
    // and from 2 to 10 around x = 0 narrow it to -2 and 2.
    float left = -layout.floorSize.x / 2;
    float right = layout.floorSize.x / 2;
    for (const WallPiece& wall : layout.walls) {
        if (std::abs(wall.center.z - front) > wall.size.z / 2 + 0.5f)
            continue;
        const float start = wall.center.x - wall.size.x / 2;
        const float end = wall.center.x + wall.size.x / 2;
        // A piece that spans `through` passes neither test and leaves the gap as it was.
        if (end <= through)
            left = std::max(left, end);
        if (start >= through)
            right = std::min(right, start);
    }
    return {left, right};
}

void BuildEntrance(engine::Scene& scene, const ShopLayout& layout, float front) {
    const auto [left, right] = DoorGap(layout, front, layout.entrance.x);
    const float middle = (left + right) / 2;
    // The extra 0.2 is half a post's width, so the posts' inner faces meet the wall ends: a gap
    // from -2 to 2 puts the posts at -2.4 to -2 and 2 to 2.4.
    const float half = (right - left) / 2 + 0.2f;
    for (const float side : {-1.0f, 1.0f}) {
        Slab(scene, "DoorPost", {middle + side * half - 0.2f, 0, front - 0.25f},
             {middle + side * half + 0.2f, kDoorHeight, front + 0.25f}, kWindowFrame);
    }
    // A lamp on each post, warm against the street.
    for (const float side : {-1.0f, 1.0f}) {
        AddShape(Child(scene.CreateObject("DoorLamp"), "Globe",
                       {side * half, kDoorHeight + 0.25f, front}),
                 engine::MeshShape::Sphere, glm::vec3(0.5f), {0, 0, 0}, kLamp);
    }
    // A doormat just inside.
    Slab(scene, "DoorMat", {middle - half + 0.4f, 0, front + 0.3f},
         {middle + half - 0.4f, 0.015f, front + 1.6f}, kDoorMat);
}

}  // namespace

void BuildSurroundings(engine::Scene& scene, const ShopLayout& layout) {
    const float halfX = layout.floorSize.x / 2;
    const float halfZ = layout.floorSize.z / 2;
    const float front = -halfZ;
    // Grass beside and behind the shop, a little under its floor.
    Slab(scene, "Grass", {-kGroundReach, -0.3f, front}, {kGroundReach, -0.05f, kGroundReach},
         kGrass);
    BuildStreet(scene, front);
    BuildEntrance(scene, layout, front);
    for (const float side : {-1.0f, 1.0f}) {
        AddTree(scene, {side * (halfX + 4), 0, -4}, 1);
        AddTree(scene, {side * (halfX + 5), 0, 9}, 0);
    }
}

}  // namespace shopfloor::shop
