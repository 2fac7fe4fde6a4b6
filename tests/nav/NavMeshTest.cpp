/*
 * Checks which spots of floor the navigation mesh leaves walkable as floors and obstacles come,
 * move, switch off and go. A test places objects through the fixture, steps a frame so that the
 * mesh takes in the change, then asks Walkable about points on the floor; where the expected edge
 * depends on the agent radius, it is computed from the settings in use. Other tests call Build
 * directly, to compare the raw tile bytes across lane counts, to feed it bad settings, or to run
 * it with no floor at all.
 */
#include <DetourNavMesh.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include "NavFixture.h"
#include "engine/Scene.h"
#include "nav/TileCacheMesh.h"

namespace {

using nav_testing::NavFixture;

class NavMeshTest : public NavFixture {};

TEST_F(NavMeshTest, ObstaclesCarveTheirTurnedScaledBoxGrownByTheAgentRadius) {
    struct Case {
        const char* what;
        float heading;
        glm::vec3 scale;
        glm::vec3 center;
    };
    // A desk 4 long (local x) and 1 deep (local z) before scaling.
    const glm::vec3 size(4, 1, 1);
    Floor({0, 0, 0}, {20, 20});
    // The box is 1 high and its centre sits at 0.5, so it spans heights 0 to 1 and rests on the
    // floor in every case.
    for (const Case& c : {Case{"plain", 0, {1, 1, 1}, {0, 0.5f, 0}},
                          Case{"quarter turn", 90, {1, 1, 1}, {0, 0.5f, 0}},
                          Case{"turned 30 degrees", 30, {1, 1, 1}, {0, 0.5f, 0}},
                          Case{"turned -45 degrees", -45, {1, 1, 1}, {0, 0.5f, 0}},
                          Case{"scaled", 0, {1.5f, 1, 2}, {0, 0.5f, 0}},
                          Case{"centre offset", 30, {1, 1, 1}, {1, 0.5f, 0}}}) {
        engine::GameObject& desk = Obstacle({2, 0, 1}, size, c.heading);
        desk.transform().SetLocalScale(c.scale);
        desk.GetComponent<nav::NavObstacle>()->center = c.center;
        StepFrames(1);

        const engine::Transform& t = desk.transform();
        const float r = nav().settings().agentRadius;
        // Half extents in world units: the scaled case gives 4 * 1.5 / 2 = 3 along x and 1 * 2 / 2
        // = 1 along z.
        const glm::vec3 half = size * c.scale * 0.5f;
        const glm::vec3 boxCenter = t.TransformPoint(c.center);
        // A point given in the box's own axes, in world units, on the floor.
        const auto at = [&](float x, float z) {
            // Only the rotation is applied here, because half already holds the scale;
            // TransformPoint would scale the offsets twice.
            const glm::vec3 p = boxCenter + t.rotation() * glm::vec3(x, 0, z);
            return glm::vec3(p.x, 0, p.z);
        };
        // Inside the box, and inside the ring the agent radius adds around it.
        for (const auto& [x, z] : {std::pair{0.0f, 0.0f},
                                   {half.x * 0.8f, 0.0f},
                                   {-half.x * 0.8f, 0.0f},
                                   {half.x + r * 0.6f, 0.0f},
                                   {0.0f, half.z + r * 0.6f},
                                   {0.0f, -half.z - r * 0.6f}}) {
            EXPECT_FALSE(Walkable(at(x, z))) << c.what << " at local (" << x << ", " << z << ")";
        }
        // Clear of the grown box.
        for (const auto& [x, z] : {std::pair{half.x + r + 0.3f, 0.0f},
                                   {0.0f, half.z + r + 0.3f},
                                   {0.0f, -half.z - r - 0.3f}}) {
            EXPECT_TRUE(Walkable(at(x, z))) << c.what << " at local (" << x << ", " << z << ")";
        }
        // The carved hole has to close before the next case, or its clear points could fall in the
        // old one.
        scene.Destroy(desk);
        StepFrames(1);
    }
}

TEST_F(NavMeshTest, AnObstacleFollowsItsObjectAndFreesTheMeshWhenSwitchedOff) {
    Floor({0, 0, 0}, {20, 20});
    engine::GameObject& desk = Obstacle({-3, 0.5f, 0}, {2, 1, 2});
    StepFrames(1);
    EXPECT_FALSE(Walkable({-3, 0, 0}));

    desk.transform().SetPosition({3, 0.5f, 0});
    StepFrames(1);
    // One frame must both free the old place and carve the new one.
    EXPECT_TRUE(Walkable({-3, 0, 0}));
    EXPECT_FALSE(Walkable({3, 0, 0}));

    desk.SetActive(false);
    StepFrames(1);
    EXPECT_TRUE(Walkable({3, 0, 0}));
    desk.SetActive(true);
    StepFrames(1);
    EXPECT_FALSE(Walkable({3, 0, 0}));
}

TEST_F(NavMeshTest, ObstaclesAboveHeadHeightOrUnderTheFloorBlockNothing) {
    Floor({0, 0, 0}, {20, 20});
    // The three boxes span heights 2 to 3, -1.5 to -0.5 and 1 to 2, so the agent's height has to
    // lie between the undersides of the first and the last.
    Obstacle({-4, 2.5f, 0}, {2, 1, 2});
    Obstacle({4, -1, 0}, {2, 1, 2});
    Obstacle({0, 1.5f, 4}, {2, 1, 2});
    StepFrames(1);
    EXPECT_TRUE(Walkable({-4, 0, 0}));
    EXPECT_TRUE(Walkable({4, 0, 0}));
    // Hanging lower than an agent's head: it blocks.
    EXPECT_FALSE(Walkable({0, 0, 4}));
}

TEST_F(NavMeshTest, AnObstacleLongerThanManyTilesCarvesItsWholeLength) {
    Floor({0, 0, 0}, {40, 30});
    Obstacle({0, 0.5f, 0}, {36, 1, 1}, 20);
    StepFrames(1);
    // The box's local x axis after a 20 degree turn about y, roughly (0.94, 0, -0.34). The wall
    // reaches 18 each way from its middle, so samples up to 17 stay inside its ends.
    const glm::vec3 along(std::cos(glm::radians(20.0f)), 0, -std::sin(glm::radians(20.0f)));
    for (float d = -17; d <= 17; d += 1) {
        EXPECT_FALSE(Walkable(along * d)) << "at " << d << " along the wall";
    }
}

TEST_F(NavMeshTest, FloorsAreEdgedByTheAgentRadiusAndAFloorAddedLaterJoinsTheMesh) {
    Floor({0, 0, 0}, {10, 10});
    const float r = nav().settings().agentRadius;
    EXPECT_TRUE(Walkable({5 - r - 0.2f, 0, 0}));
    // The floor ends at x = 5, and half a radius inside that edge is still within the border kept
    // free of mesh.
    EXPECT_FALSE(Walkable({5 - r * 0.5f, 0, 0}));
    EXPECT_FALSE(Walkable({12, 0, 0}));

    Floor({10, 0, 0}, {10, 10});
    StepFrames(1);
    EXPECT_TRUE(Walkable({12, 0, 0}));
    // The new floor spans x from 5 to 15, so the old edge is now a seam inside the joined mesh and
    // loses its border.
    EXPECT_TRUE(Walkable({5, 0, 0}));
}

/// Every tile of the navmesh, byte for byte, in the mesh's order.
std::vector<std::vector<unsigned char>> MeshBytes(const dtNavMesh& mesh) {
    std::vector<std::vector<unsigned char>> tiles;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // getMaxTiles counts slots, and a slot without a header holds no tile. The bytes are
        // copied so that they can still be compared after the next Build.
        if (tile && tile->header)
            tiles.emplace_back(tile->data, tile->data + tile->dataSize);
    }
    return tiles;
}

TEST_F(NavMeshTest, TheMeshIsTheSameWhicheverLaneRasterisedATile) {
    // Floors that overlap, meet at an angle of tiles and stand above each
    // other (several layers in one tile column), with desks carving them.
    Floor({0, 0, 0}, {23, 17});
    Floor({14, 0, 3}, {9, 5});
    Floor({-4, 2.5f, -2}, {6, 6});
    Obstacle({3, 0.5f, 2}, {2, 1, 1}, 30);
    Obstacle({-8, 0.5f, -6}, {1, 1, 7});
    std::vector<std::vector<std::vector<unsigned char>>> meshes;
    for (const int lanes : {1, 2, 7}) {
        nav::NavBuildSettings settings;
        settings.avoidanceThreads = lanes;
        ASSERT_TRUE(nav().Build(settings));
        meshes.push_back(MeshBytes(nav().mesh()->navMesh()));
    }
    // Guards against a hollow pass, since empty meshes would compare equal too.
    ASSERT_GT(meshes[0].size(), 20u);
    EXPECT_TRUE(meshes[1] == meshes[0]) << "2 lanes";
    EXPECT_TRUE(meshes[2] == meshes[0]) << "7 lanes";
}

TEST_F(NavMeshTest, SettingsOutOfRangeAreReplacedByTheirDefaultsWithOneLineEach) {
    Floor({0, 0, 0}, {10, 10});
    nav::NavBuildSettings settings;
    settings.cellSize = -1;
    settings.tileSize = 100000;
    // Comparing with NaN is false both ways, so a plain below-or-above range check would let this
    // one through.
    settings.agentRadius = std::nanf("");
    EXPECT_TRUE(nav().Build(settings));
    const nav::NavBuildSettings defaults;
    EXPECT_EQ(nav().settings().cellSize, defaults.cellSize);
    EXPECT_EQ(nav().settings().tileSize, defaults.tileSize);
    EXPECT_EQ(nav().settings().agentRadius, defaults.agentRadius);
    int warnings = 0;
    for (const engine::LogLine& line : log.lines()) {
        // rfind with position 0 matches only at the start of the text, so this counts warnings
        // that begin with the prefix.
        if (line.level == engine::LogLevel::Warning && line.text.rfind("NAV: ", 0) == 0) {
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 3);
    EXPECT_TRUE(Walkable({0, 0, 0}));
}

TEST_F(NavMeshTest, WithoutAFloorNothingIsWalkableAndSearchesFail) {
    EXPECT_FALSE(nav().Build());
    EXPECT_FALSE(Walkable({0, 0, 0}));
    // The failure still has to arrive as an answer within one frame: PathNow itself expects
    // exactly one.
    const nav::PathAnswer answer = PathNow({0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(answer.error);
}

}  // namespace
