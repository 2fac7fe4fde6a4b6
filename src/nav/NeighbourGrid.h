#pragma once
// Internal to src/nav: where the agents stand, filed by grid cell.
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace nav {

/// The agents of one solve filed in square cells of the ground plane, each
/// cell's agents side by side with their positions, so that a search visits
/// only the cells its box touches and reads no agent it does not need.
/// Rebuilt every frame; keeps its memory from one frame to the next.
class NeighbourGrid {
public:
    struct Item {
        glm::vec3 position;
        std::uint32_t index;
    };

    /// Files `positions[i]` as item i in cells of `cellSize` units. [Limits: cellSize > 0]
    void Build(const std::vector<glm::vec3>& positions, float cellSize);

    /// Calls `visit(item)` for every item in a cell that the box from
    /// (minX, minZ) to (maxX, maxZ) touches: a superset of the items inside.
    /// Cells come row by row, items in each cell by index.
    template <class Visit>
    void Query(float minX, float minZ, float maxX, float maxZ, Visit&& visit) const {
        if (buckets_.empty())
            return;
        const std::int32_t x0 = Cell(minX), x1 = Cell(maxX);
        const std::int32_t z0 = Cell(minZ), z1 = Cell(maxZ);
        for (std::int32_t z = z0; z <= z1; ++z) {
            for (std::int32_t x = x0; x <= x1; ++x) {
                const Bucket* bucket = Lookup(x, z);
                if (!bucket)
                    continue;
                for (std::uint32_t i = bucket->begin; i < bucket->end; ++i)
                    visit(items_[i]);
            }
        }
    }

private:
    struct Bucket {
        std::int32_t x = 0;
        std::int32_t z = 0;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    /// The cell along one axis. Cells beyond +-32767 merge into the outermost
    /// one, which keeps every cell in 16 bits; searches check true distances.
    std::int32_t Cell(float value) const {
        const float cell = std::floor(value * inverseCell_);
        return cell >= -32767.0f && cell <= 32767.0f ? static_cast<std::int32_t>(cell)
               : cell > 0                            ? 32767
                                                     : -32767;
    }
    /// Sorts keys_, which hold the items in index order.
    void SortKeys();
    std::size_t Hash(std::int32_t x, std::int32_t z) const;
    const Bucket* Lookup(std::int32_t x, std::int32_t z) const;

    float inverseCell_ = 1;
    std::vector<Item> items_;
    // Each item's cell and index packed for sorting.
    std::vector<std::uint64_t> keys_;
    // The sort's second list, kept for the next frame.
    std::vector<std::uint64_t> scratch_;
    // Open addressing over the occupied cells; `end` 0 marks a free bucket.
    std::vector<Bucket> buckets_;
};

}  // namespace nav
