#include "nav/NeighbourGrid.h"

#include <algorithm>
#include <array>
#include <bit>

namespace nav {
namespace {

/// An item's cell (16 bits per axis) above its index: sorting the keys files
/// the items cell by cell, each cell's by index.
std::uint64_t Key(std::int32_t x, std::int32_t z, std::uint32_t index) {
    const std::uint64_t cell = (static_cast<std::uint64_t>(static_cast<std::uint16_t>(z)) << 16) |
                               static_cast<std::uint16_t>(x);
    return (cell << 32) | index;
}

}  // namespace

std::size_t NeighbourGrid::Hash(std::int32_t x, std::int32_t z) const {
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uz = static_cast<std::uint32_t>(z);
    return ((ux * 73856093u) ^ (uz * 19349663u)) & (buckets_.size() - 1);
}

const NeighbourGrid::Bucket* NeighbourGrid::Lookup(std::int32_t x, std::int32_t z) const {
    for (std::size_t at = Hash(x, z);; at = (at + 1) & (buckets_.size() - 1)) {
        const Bucket& bucket = buckets_[at];
        if (bucket.end == 0)
            return nullptr;
        if (bucket.x == x && bucket.z == z)
            return &bucket;
    }
}

void NeighbourGrid::SortKeys() {
    // The keys come in index order, so a stable sort by cell alone, a byte at
    // a time, files them by cell and then by index, as a full sort does, in
    // time linear in the crowd.
    scratch_.resize(keys_.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        for (const std::uint64_t key : keys_)
            ++starts[((key >> shift) & 0xFF) + 1];
        // A byte all keys share leaves their order as it is.
        if (std::find(starts.begin(), starts.end(), keys_.size()) != starts.end())
            continue;
        for (std::size_t byte = 1; byte < starts.size(); ++byte)
            starts[byte] += starts[byte - 1];
        for (const std::uint64_t key : keys_)
            scratch_[starts[(key >> shift) & 0xFF]++] = key;
        keys_.swap(scratch_);
    }
}

void NeighbourGrid::Build(const std::vector<glm::vec3>& positions, float cellSize) {
    inverseCell_ = 1 / cellSize;
    keys_.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        keys_[i] = Key(Cell(positions[i].x), Cell(positions[i].z), static_cast<std::uint32_t>(i));
    SortKeys();

    items_.resize(positions.size());
    std::size_t cells = 0;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const auto index = static_cast<std::uint32_t>(keys_[i]);
        items_[i] = {positions[index], index};
        if (i == 0 || keys_[i] >> 32 != keys_[i - 1] >> 32)
            ++cells;
    }
    // At most half the buckets in use keeps the probes short. A crowd packs
    // many agents to a cell, so the table follows the cells in use; it has
    // room for one cell per agent, so that no frame asks the heap for more.
    const auto bucketsFor = [](std::size_t count) {
        return std::bit_ceil(std::max<std::size_t>(2 * count, 16));
    };
    buckets_.reserve(bucketsFor(positions.size()));
    buckets_.assign(bucketsFor(cells), Bucket{});
    for (std::size_t begin = 0; begin < keys_.size();) {
        const std::uint64_t cell = keys_[begin] >> 32;
        std::size_t end = begin;
        while (end < keys_.size() && keys_[end] >> 32 == cell)
            ++end;
        const std::int32_t x = Cell(items_[begin].position.x);
        const std::int32_t z = Cell(items_[begin].position.z);
        std::size_t at = Hash(x, z);
        while (buckets_[at].end != 0)
            at = (at + 1) & (buckets_.size() - 1);
        buckets_[at] = {x, z, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
        begin = end;
    }
}

}  // namespace nav
