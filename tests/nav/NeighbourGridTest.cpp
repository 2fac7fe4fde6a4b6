#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "nav/NeighbourGrid.h"

namespace {

constexpr float kCell = 1.2f;

std::int32_t CellOf(float value) {
    const float cell = std::floor(value * (1 / kCell));
    return static_cast<std::int32_t>(std::clamp(cell, -32767.0f, 32767.0f));
}

/// What a query over the box must give, found by looking at every item: the
/// touched cells row by row, and in each cell its items by index.
std::vector<std::uint32_t> Expected(const std::vector<glm::vec3>& positions, float minX, float minZ,
                                    float maxX, float maxZ) {
    std::vector<std::uint32_t> found;
    for (std::int32_t z = CellOf(minZ); z <= CellOf(maxZ); ++z) {
        for (std::int32_t x = CellOf(minX); x <= CellOf(maxX); ++x) {
            for (std::uint32_t i = 0; i < positions.size(); ++i) {
                if (CellOf(positions[i].x) == x && CellOf(positions[i].z) == z)
                    found.push_back(i);
            }
        }
    }
    return found;
}

std::vector<glm::vec3> Crowd(std::size_t count, float halfWidth, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> across(-halfWidth, halfWidth);
    std::vector<glm::vec3> positions;
    for (std::size_t i = 0; i < count; ++i)
        positions.push_back({across(random), 0, across(random)});
    return positions;
}

TEST(NeighbourGridTest, AQueryGivesTheTouchedCellsItemsInOrderForCrowdsDenseSparseAndFarOut) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> positions;
    };
    std::vector<glm::vec3> farOut = Crowd(200, 6, 3);
    // Beyond the outermost cell on both sides, and on a cell's very edge.
    farOut.insert(farOut.end(), {{1e6f, 0, -1e6f}, {-1e6f, 0, 1e6f}, {2.4f, 0, -2.4f}});
    // Cells 256 apart along z share the low byte of their row, taken in turns.
    std::vector<glm::vec3> rows;
    for (int round = 0; round < 3; ++round) {
        for (const int row : {1, 257, 513, -255})
            rows.push_back({0.5f, 0, kCell * (static_cast<float>(row) + 0.5f)});
    }
    const Case cases[] = {
        {"rows 256 cells apart", rows},
        {"a packed crowd", Crowd(3000, 8, 1)},
        {"a sparse few", Crowd(40, 20, 2)},
        {"far out", farOut},
        {"nobody", {}},
    };
    const float boxes[][4] = {{-2, -2, 2, 2},
                              {-8, -8, 8, 8},
                              {3.1f, -7, 4, 1},
                              {-2e6f, 9e5f, -9e5f, 2e6f},
                              {0, -400, 1, 700}};
    nav::NeighbourGrid grid;
    for (const Case& c : cases) {
        // One grid for all, as the solver keeps it from frame to frame.
        grid.Build(c.positions, kCell);
        for (const auto& box : boxes) {
            std::vector<std::uint32_t> found;
            grid.Query(box[0], box[1], box[2], box[3], [&](const nav::NeighbourGrid::Item& item) {
                found.push_back(item.index);
                EXPECT_EQ(item.position, c.positions[item.index]) << c.name;
            });
            EXPECT_EQ(found, Expected(c.positions, box[0], box[1], box[2], box[3]))
                << c.name << ", box from " << box[0] << " " << box[1];
        }
    }
}

}  // namespace
