/*
 * Turns level floor rectangles into a tiled navmesh and carves boxes out of it while it is in use.
 * Init does the one-time part: floors become triangles, each tile is rasterised into height
 * layers, the tile cache takes the layers, and navmesh tiles are built from them. From then on
 * AddObstacle and RemoveObstacle change just the lists kept here. Update drives the rest: HandOver
 * passes waiting removals and pieces to the cache as requests, and the cache rebuilds tiles from
 * the stored layers. A piece's ref links the two sides: 0 while it waits, the cache's handle
 * afterwards.
 */
#include "nav/TileCacheMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/Log.h"
#include "nav/WorkerPool.h"

namespace nav {
namespace {

// Height layers one tile column may hold (floors stacked above each other).
constexpr int kLayersPerTile = 4;
// Upper bound on the layers taken from one tile column; any beyond it are left out without an
// error. The 4 above sizes a pool shared by all columns, so one column may hold more than 4 while
// others hold fewer.
constexpr int kMaxLayers = 32;
// dtPolyRef has 32 bits and the navmesh keeps at least 10 of them for salt.
constexpr int kTileAndPolyBits = 22;
// 14 bits give 16384 tile slots, or 4096 columns at 4 layers each, and leave 22 - 14 = 8 bits, 256
// polygons, for each tile.
constexpr int kMaxTileBits = 14;
constexpr unsigned short kWalkableFlag = 1;
// A rotated piece's bounds in the tile cache reach 1.41 x its longest half side.
constexpr float kRotatedBoundsFactor = 1.42f;
// Widest obstacle piece as a share of a tile, with room for the cache's rounding.
constexpr float kPieceToTile = 0.9f;

// The layers are a few kilobytes each and stay in memory uncompressed: the
// cache gains nothing from a compressor on a floor this small.
struct PassThroughCompressor : dtTileCacheCompressor {
    // Equal to the input size because a plain copy never grows; a smaller answer would make Copy
    // refuse the layer.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }

    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        return Copy(buffer, bufferSize, compressed, maxCompressedSize, compressedSize);
    }

    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
        return Copy(compressed, compressedSize, buffer, maxBufferSize, bufferSize);
    }

    // Both directions are the same copy. It keeps no state, which lets Init's lanes share one
    // compressor while they rasterise.
    static dtStatus Copy(const unsigned char* from, int size, unsigned char* to, int room,
                         int* copied) {
        if (size > room)
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(to, from, static_cast<std::size_t>(size));
        *copied = size;
        return DT_SUCCESS;
    }
};

// The query filters pass only polygons with a flag set, so every walkable
// polygon gets one.
struct WalkableFlags : dtTileCacheMeshProcess {
    // The tile cache calls this for each navmesh tile it builds, after carving as well as in the
    // first build, so rebuilt polygons keep their flag. The walkable area id becomes area 0; other
    // ids stay as they are.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA)
                polyAreas[i] = 0;
            polyFlags[i] = kWalkableFlag;
        }
    }
};

// Triangle soup in Recast's layout: three floats to a vertex, three vertex indices to a triangle.
// Floors share no vertices, so each adds 4 vertices and 2 triangles.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    float bmin[3];
    float bmax[3];

    int vertCount() const { return static_cast<int>(verts.size() / 3); }
    int triCount() const { return static_cast<int>(tris.size() / 3); }
};

Geometry FloorGeometry(const std::vector<FloorRect>& floors, float agentHeight) {
    Geometry g;
    // The first floor replaces both infinities. With no floors the bounds would stay infinite,
    // which is why Init returns on an empty list before calling this.
    constexpr float inf = std::numeric_limits<float>::infinity();
    glm::vec3 lo(inf);
    glm::vec3 hi(-inf);
    for (const FloorRect& floor : floors) {
        // The y of a floor's size is its depth along z.
        const glm::vec2 half = floor.size * 0.5f;
        const float x0 = floor.center.x - half.x;
        const float x1 = floor.center.x + half.x;
        const float z0 = floor.center.z - half.y;
        const float z1 = floor.center.z + half.y;
        const float y = floor.center.y;
        const int base = g.vertCount();
        // Counter-clockwise seen from above, so Recast finds the faces pointing up.
        for (const auto& [x, z] : {std::pair{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}}) {
            g.verts.insert(g.verts.end(), {x, y, z});
        }
        g.tris.insert(g.tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        lo = glm::min(lo, glm::vec3(x0, y, z0));
        hi = glm::max(hi, glm::vec3(x1, y, z1));
    }
    g.bmin[0] = lo.x;
    // Level floors have no height of their own, so the bounds get a margin: one unit below the
    // lowest floor, and an agent's height plus one unit above the highest.
    g.bmin[1] = lo.y - 1;
    g.bmin[2] = lo.z;
    g.bmax[0] = hi.x;
    g.bmax[1] = hi.y + agentHeight + 1;
    g.bmax[2] = hi.z;
    return g;
}

struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompactHeightfield {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeLayerSet {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// dtBuildTileCacheLayer allocates with dtAlloc, so the data has to go back through dtFree rather
// than delete.
struct FreeLayer {
    void operator()(unsigned char* data) const { dtFree(data); }
};

/// One height layer of a tile as the tile cache takes it.
struct Layer {
    // Owned here until the tile cache accepts it; AddTileLayers then lets go of it.
    std::unique_ptr<unsigned char, FreeLayer> data;
    int size = 0;
};

/// The height layers of one tile; `built` is false when Recast failed.
struct TileLayers {
    bool built = false;
    std::vector<Layer> layers;
};

// Rasterises the floors under tile (tx, ty) with its border into its height
// layers. Touches nothing shared, so tiles can be rasterised side by side.
TileLayers RasteriseTile(const rcConfig& cfg, int tx, int ty, const Geometry& geometry,
                         dtTileCacheCompressor& compressor) {
    rcContext ctx(false);
    rcConfig tcfg = cfg;
    const float tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The tile's bounds grow by the border on each side and must span exactly tcfg.width cells.
    // With 48 cells of 0.25 units and a border of 5 cells, tile 1 covers 12 to 24 from the origin
    // and is rasterised from 10.75 to 25.25: 14.5 units, or 58 cells. Height bounds stay those of
    // the whole floor.
    tcfg.bmin[0] = cfg.bmin[0] + static_cast<float>(tx) * tileWidth - border;
    tcfg.bmin[2] = cfg.bmin[2] + static_cast<float>(ty) * tileWidth - border;
    tcfg.bmax[0] = cfg.bmin[0] + static_cast<float>(tx + 1) * tileWidth + border;
    tcfg.bmax[2] = cfg.bmin[2] + static_cast<float>(ty + 1) * tileWidth + border;

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax,
                                       tcfg.cs, tcfg.ch)) {
        return {};
    }
    // Zero means not walkable; the next call marks the triangles whose slope is within the limit.
    // The list is local because each lane writes its own.
    std::vector<unsigned char> areas(static_cast<std::size_t>(geometry.triCount()), 0);
    rcMarkWalkableTriangles(&ctx, tcfg.walkableSlopeAngle, geometry.verts.data(),
                            geometry.vertCount(), geometry.tris.data(), geometry.triCount(),
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, geometry.verts.data(), geometry.vertCount(),
                              geometry.tris.data(), areas.data(), geometry.triCount(), *solid,
                              tcfg.walkableClimb)) {
        return {};
    }
    // The order matters: this filter can turn spans walkable, while the next two take walkability
    // away at ledges and under low ceilings. Run last, it could bring back spans they had ruled
    // out.
    rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompactHeightfield> compact(
        rcAllocCompactHeightfield());
    // Erosion keeps the agent's centre a radius away from floor edges and must come before the
    // layers are cut, since they copy the eroded areas. Cutting them also drops the border, so a
    // finished layer covers just the tile itself.
    std::unique_ptr<rcHeightfieldLayerSet, FreeLayerSet> layers(rcAllocHeightfieldLayerSet());
    if (!compact || !layers ||
        !rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *solid,
                                   *compact) ||
        !rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *compact) ||
        !rcBuildHeightfieldLayers(&ctx, *compact, tcfg.borderSize, tcfg.walkableHeight, *layers)) {
        return {};
    }

    TileLayers tile;
    for (int i = 0; i < std::min(layers->nlayers, kMaxLayers); ++i) {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header keeps these cell counts in single bytes, so a tile side must not exceed 255
        // cells.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &size))) {
            return {};
        }
        tile.layers.push_back({std::unique_ptr<unsigned char, FreeLayer>(data), size});
    }
    // A tile with no floor under it is also built: it has an empty layer list, which Init must be
    // able to tell from a failure.
    tile.built = true;
    return tile;
}

// Hands a tile's layers to the tile cache, which frees each one it took.
bool AddTileLayers(TileLayers& tile, dtTileCache& tileCache) {
    for (Layer& layer : tile.layers) {
        // DT_COMPRESSEDTILE_FREE_DATA makes the cache the owner once the call succeeds. After a
        // failure the unique_ptr still owns the data, so release() has to wait until the status is
        // known.
        if (dtStatusFailed(tileCache.addTile(layer.data.get(), layer.size,
                                             DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            return false;
        }
        layer.data.release();
    }
    return true;
}

// The smallest number of bits that can count `value` things: 1 gives 0, 4 gives 2, 5 gives 3.
int Log2Ceil(int value) {
    int bits = 0;
    while ((1 << bits) < value)
        ++bits;
    return bits;
}

}  // namespace

// The tile cache keeps pointers to these three, so they must stay in place for as long as it
// lives. The heap allocation behind hooks_ sees to that.
struct TileCacheMesh::Hooks {
    PassThroughCompressor compressor;
    dtTileCacheAlloc alloc;
    WalkableFlags flags;
};

TileCacheMesh::TileCacheMesh(const NavBuildSettings& settings)
    : settings_(settings), hooks_(std::make_unique<Hooks>()) {}

// Runs before the members are destroyed, so the cache goes while its hooks still exist. Both calls
// accept null, which covers a mesh whose Init stopped early.
TileCacheMesh::~TileCacheMesh() {
    dtFreeTileCache(tileCache_);
    dtFreeNavMesh(navMesh_);
}

// A mesh whose Init failed is destroyed here and never handed out, so the public methods can rely
// on tileCache_ and navMesh_ being set.
std::unique_ptr<TileCacheMesh> TileCacheMesh::Build(const NavBuildSettings& settings,
                                                    const std::vector<FloorRect>& floors) {
    std::unique_ptr<TileCacheMesh> mesh(new TileCacheMesh(settings));
    if (!mesh->Init(floors))
        return nullptr;
    return mesh;
}

bool TileCacheMesh::Init(const std::vector<FloorRect>& floors) {
    if (floors.empty()) {
        engine::Log::Warning("NAV: no walkable surface in the scene; every path search fails");
        return false;
    }
    const NavBuildSettings& s = settings_;
    const Geometry geometry = FloorGeometry(floors, s.agentHeight);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding leans to the careful side: height and radius up, climb down. With cells 0.5 high,
    // an agent of 1.9 needs 4 cells of headroom, and a climb of 0.9 allows a step of 1 cell.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.tileSize = s.tileSize;
    // Enough border that erosion and region edges inside the tile see their neighbours.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    rcVcopy(cfg.bmin, geometry.bmin);
    rcVcopy(cfg.bmax, geometry.bmax);

    int gridWidth = 0;
    int gridHeight = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridWidth, &gridHeight);
    // Rounds up so that a partly filled last tile counts: 100 cells in tiles of 48 give 147 / 48 =
    // 3 tiles. A floor narrower than a cell still gets one.
    const int tilesX = std::max(1, (gridWidth + cfg.tileSize - 1) / cfg.tileSize);
    const int tilesZ = std::max(1, (gridHeight + cfg.tileSize - 1) / cfg.tileSize);
    // Slots are a power of two because the tile index takes whole bits of a polygon reference. For
    // 3 x 2 tiles, 24 layers need 5 bits: 32 slots, with 17 bits left for polygons.
    const int tileBits = Log2Ceil(tilesX * tilesZ * kLayersPerTile);
    if (tileBits > kMaxTileBits) {
        engine::Log::Error(
            "NAV: the floors need {} x {} tiles, too many for one navmesh; raise cellSize or "
            "tileSize",
            tilesX, tilesZ);
        return false;
    }

    // The cache takes agent sizes in world units, unlike rcConfig above, which counts cells.
    // Origin, cell size and tile size must match the navmesh parameters below, or the carved tiles
    // would not line up.
    dtTileCacheParams cacheParams{};
    rcVcopy(cacheParams.orig, cfg.bmin);
    cacheParams.cs = s.cellSize;
    cacheParams.ch = s.cellHeight;
    cacheParams.width = s.tileSize;
    cacheParams.height = s.tileSize;
    cacheParams.walkableHeight = s.agentHeight;
    cacheParams.walkableRadius = s.agentRadius;
    cacheParams.walkableClimb = s.agentMaxClimb;
    cacheParams.maxSimplificationError = s.edgeMaxError;
    cacheParams.maxTiles = tilesX * tilesZ * kLayersPerTile;
    cacheParams.maxObstacles = s.maxObstacles;

    dtNavMeshParams meshParams{};
    rcVcopy(meshParams.orig, cfg.bmin);
    meshParams.tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
    meshParams.tileHeight = meshParams.tileWidth;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << (kTileAndPolyBits - tileBits);

    tileCache_ = dtAllocTileCache();
    navMesh_ = dtAllocNavMesh();
    if (!tileCache_ || !navMesh_ ||
        dtStatusFailed(
            tileCache_->init(&cacheParams, &hooks_->alloc, &hooks_->compressor, &hooks_->flags)) ||
        dtStatusFailed(navMesh_->init(&meshParams))) {
        engine::Log::Error("NAV: could not set up the navmesh ({} x {} tiles)", tilesX, tilesZ);
        return false;
    }

    // Rasterising is nearly all of a build and each tile's is its own, so the
    // tiles are shared among the lanes; the cache takes them in tile order.
    std::vector<TileLayers> tiles(static_cast<std::size_t>(tilesX * tilesZ));
    // Each call writes just its own slot of `tiles`, so no lock is needed. Indices run row by row:
    // with 3 tiles across, index 7 is tile (1, 2).
    auto rasterise = [&](int, std::size_t i) {
        const int tile = static_cast<int>(i);
        tiles[i] = RasteriseTile(cfg, tile % tilesX, tile / tilesX, geometry, hooks_->compressor);
    };
    // No more threads than tiles: a small floor starts none.
    WorkerPool(std::min(s.avoidanceThreads, tilesX * tilesZ) - 1).Run(tiles.size(), rasterise, 1);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i].built || !AddTileLayers(tiles[i], *tileCache_)) {
            engine::Log::Error("NAV: rasterising navmesh tile ({}, {}) failed",
                               static_cast<int>(i) % tilesX, static_cast<int>(i) / tilesX);
            return false;
        }
    }
    for (int ty = 0; ty < tilesZ; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (dtStatusFailed(tileCache_->buildNavMeshTilesAt(tx, ty, navMesh_))) {
                engine::Log::Error("NAV: building navmesh tile ({}, {}) failed", tx, ty);
                return false;
            }
        }
    }
    return true;
}

int TileCacheMesh::AddObstacle(const ObstacleBox& box) {
    const int id = nextId_++;
    // Split once and kept, because pieces may wait over several updates before the cache has room
    // for them.
    obstacles_[id] = Split(box);
    pendingAdds_ = true;
    return id;
}

void TileCacheMesh::RemoveObstacle(int id) {
    const auto found = obstacles_.find(id);
    if (found == obstacles_.end())
        return;
    // Pieces the cache has taken need a removal request. Those still waiting vanish with the map
    // entry and never reach it.
    for (const Piece& piece : found->second) {
        if (piece.ref)
            removals_.push_back(piece.ref);
    }
    obstacles_.erase(found);
}

std::vector<TileCacheMesh::Piece> TileCacheMesh::Split(const ObstacleBox& box) const {
    // Works in three steps: snap quarter turns, grow the box, then cut it into a grid of equal
    // pieces that share its yaw and height range.
    glm::vec3 half = box.halfExtents;
    float yaw = box.yaw;
    // Quarter turns are carved as plain boxes, which fit the cells exactly.
    const float quarters = yaw / glm::half_pi<float>();
    const float nearest = std::round(quarters);
    // The tolerance is a ten-thousandth of a quarter turn. An odd number of quarters swaps width
    // and depth; testing the remainder against 0 also catches negative turns, where -1 % 2 is -1.
    const bool axisAligned = std::abs(quarters - nearest) < 1e-4f;
    if (axisAligned) {
        if (static_cast<long>(nearest) % 2 != 0)
            std::swap(half.x, half.z);
        yaw = 0;
    }

    // The stored layers were eroded around the floors alone, so an obstacle has to bring the
    // agent's radius with it. Height is not grown here; the agent's height is added below instead.
    half.x += settings_.agentRadius;
    half.z += settings_.agentRadius;
    // Anything lower than an agent's head blocks the floor under it.
    const float bottom = box.center.y - half.y - settings_.agentHeight;
    const float top = box.center.y + half.y;

    // The tile cache tracks at most 8 touched tiles per piece; a piece whose
    // bounds are narrower than a tile touches at most 2 x 2 tile columns.
    const float tileWidth =
        kPieceToTile * static_cast<float>(settings_.tileSize) * settings_.cellSize;
    // With 48 cells of 0.25 units a tile is 12 wide and a piece at most 10.8, or about 7.6 when
    // turned. A grown side of 20 then becomes 2 pieces, or 3 when turned.
    const float maxSide = axisAligned ? tileWidth : tileWidth / kRotatedBoundsFactor;
    const int countX = std::max(1, static_cast<int>(std::ceil(2 * half.x / maxSide)));
    const int countZ = std::max(1, static_cast<int>(std::ceil(2 * half.z / maxSide)));
    const glm::vec2 pieceHalf(half.x / static_cast<float>(countX),
                              half.z / static_cast<float>(countZ));
    // The box's own x and z axes on the ground, with a vec2's y standing for world z. They must
    // turn the same way as the yaw passed to the cache, or the pieces would not join up into the
    // box.
    const glm::vec2 right(std::cos(yaw), -std::sin(yaw));
    const glm::vec2 forward(std::sin(yaw), std::cos(yaw));

    std::vector<Piece> pieces;
    for (int i = 0; i < countX; ++i) {
        for (int k = 0; k < countZ; ++k) {
            // Centre of piece i along the box: a half side of 10 cut in 2 has piece halves of 5
            // and centres at -5 and 5.
            const float along = -half.x + pieceHalf.x * static_cast<float>(2 * i + 1);
            const float across = -half.z + pieceHalf.y * static_cast<float>(2 * k + 1);
            const glm::vec2 offset = right * along + forward * across;
            Piece piece;
            piece.box.center = {box.center.x + offset.x, 0.5f * (bottom + top),
                                box.center.z + offset.y};
            piece.box.halfExtents = {pieceHalf.x, 0.5f * (top - bottom), pieceHalf.y};
            piece.box.yaw = yaw;
            pieces.push_back(piece);
        }
    }
    return pieces;
}

bool TileCacheMesh::HandOver() {
    // Removals go first, so a full request list holds back new pieces rather than freed ones. An
    // entry leaves the list once the cache has accepted it; after a refusal it stays for the next
    // round.
    while (!removals_.empty()) {
        if (dtStatusDetail(tileCache_->removeObstacle(removals_.back()), DT_BUFFER_TOO_SMALL)) {
            return false;
        }
        removals_.pop_back();
        work_ = true;
    }
    if (!pendingAdds_)
        return true;
    for (auto& [id, pieces] : obstacles_) {
        for (Piece& piece : pieces) {
            // Already taken in an earlier round. This lets a pass that was cut short resume
            // without adding a piece twice.
            if (piece.ref)
                continue;
            const ObstacleBox& b = piece.box;
            dtObstacleRef ref = 0;
            dtStatus status;
            // An exact comparison is enough, since Split sets the yaw of quarter turns to 0. The
            // two overloads differ: this one takes opposite corners, the other a centre, half
            // extents and an angle.
            if (b.yaw == 0) {
                const glm::vec3 lo = b.center - b.halfExtents;
                const glm::vec3 hi = b.center + b.halfExtents;
                status = tileCache_->addBoxObstacle(&lo.x, &hi.x, &ref);
            } else {
                status = tileCache_->addBoxObstacle(&b.center.x, &b.halfExtents.x, b.yaw, &ref);
            }
            if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL))
                return false;
            // Any failure other than a full request list is treated as no obstacle slot left. It
            // returns true because rebuilding would not help this round; pendingAdds_ stays set,
            // so later updates try again once removals have freed slots. The error is logged once
            // per mesh.
            if (dtStatusFailed(status)) {
                if (!warnedFull_) {
                    engine::Log::Error("NAV: the navmesh holds no more than {} obstacle pieces",
                                       settings_.maxObstacles);
                    warnedFull_ = true;
                }
                return true;
            }
            piece.ref = ref;
            work_ = true;
        }
    }
    // Reached when no piece is left without a ref, so later calls can skip the walk over the
    // obstacles.
    pendingAdds_ = false;
    return true;
}

bool TileCacheMesh::Update(int maxRebuilds) {
    bool changed = false;
    int rebuilds = 0;
    // Alternates between filling the request list and working it off, because the cache may not
    // take everything at once. With a budget of 0 or less nothing is handed over and the result is
    // false.
    while (rebuilds < maxRebuilds) {
        const bool allHandedOver = HandOver();
        if (!work_)
            break;
        bool upToDate = false;
        while (!upToDate && rebuilds < maxRebuilds) {
            // One call rebuilds at most one tile, so counting calls keeps the budget. The cache
            // reads new requests when it has no tiles left to rebuild, and upToDate turns true
            // when both lists are empty.
            tileCache_->update(0, navMesh_, &upToDate);
            ++rebuilds;
            changed = true;
        }
        // If the budget ran out first, work_ stays set and the next Update carries on even when
        // nothing new was queued.
        if (upToDate)
            work_ = false;
        // Otherwise the request list was full and has now been worked off, so the loop hands over
        // the next batch if budget remains.
        if (allHandedOver)
            break;
    }
    return changed;
}

}  // namespace nav
