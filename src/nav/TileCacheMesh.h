#pragma once
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "nav/NavBuildSettings.h"

class dtNavMesh;
class dtTileCache;

namespace nav {

/// A walkable floor rectangle, level and axis-aligned, in world space.
struct FloorRect {
    glm::vec3 center{0};
    /// Width along x and depth along z.
    glm::vec2 size{0};
};

/// A solid box in world space, turned about the vertical axis by `yaw` radians
/// (the convention of a transform's heading: 90 degrees turns +z to +x).
struct ObstacleBox {
    glm::vec3 center{0};
    glm::vec3 halfExtents{0};
    float yaw = 0;
};

/// The navmesh of the navigation services as a tile cache: the floors are
/// rasterised once into height layers, and box obstacles carve the tiles they
/// touch whenever they come or go. Internal to src/nav.
class TileCacheMesh {
public:
    /// The mesh over `floors`, or null (with one log line) when there is
    /// nothing to walk on or Recast fails. `settings` must be in range.
    static std::unique_ptr<TileCacheMesh> Build(const NavBuildSettings& settings,
                                                const std::vector<FloorRect>& floors);
    ~TileCacheMesh();
    TileCacheMesh(const TileCacheMesh&) = delete;
    TileCacheMesh& operator=(const TileCacheMesh&) = delete;

    /// Queues carving `box`, grown by the agent radius; returns its id (never 0).
    int AddObstacle(const ObstacleBox& box);
    /// Queues freeing the area of obstacle `id`; unknown ids are ignored.
    void RemoveObstacle(int id);
    /// Hands queued obstacle changes to the tile cache and rebuilds at most
    /// `maxRebuilds` tiles; true when the navmesh changed.
    bool Update(int maxRebuilds);

    const dtNavMesh& navMesh() const { return *navMesh_; }
    dtNavMesh& navMesh() { return *navMesh_; }
    const NavBuildSettings& settings() const { return settings_; }

private:
    struct Piece {
        ObstacleBox box;
        // 0 until the tile cache took the piece.
        unsigned ref = 0;
    };
    // What the tile cache calls back: compressor, allocator, polygon flags.
    struct Hooks;

    explicit TileCacheMesh(const NavBuildSettings& settings);
    bool Init(const std::vector<FloorRect>& floors);
    std::vector<Piece> Split(const ObstacleBox& box) const;
    // False when the tile cache could take no more requests this round.
    bool HandOver();

    NavBuildSettings settings_;
    std::unique_ptr<Hooks> hooks_;
    dtTileCache* tileCache_ = nullptr;
    dtNavMesh* navMesh_ = nullptr;
    std::map<int, std::vector<Piece>> obstacles_;
    std::vector<unsigned> removals_;
    int nextId_ = 1;
    // Some piece still waits for the tile cache to take it.
    bool pendingAdds_ = false;
    // The tile cache holds requests or tiles it has not rebuilt yet.
    bool work_ = false;
    bool warnedFull_ = false;
};

}  // namespace nav
