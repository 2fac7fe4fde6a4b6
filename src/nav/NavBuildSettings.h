#pragma once
#include <algorithm>

#include <glm/vec3.hpp>

#include "nav/UsableCores.h"

namespace nav {

/// How the navmesh is built and how the navigation services run. Values out of
/// range are replaced by their default, with one log line, when a build starts.
struct NavBuildSettings {
    // The mesh.

    /// Horizontal size of one voxel, units. Smaller follows obstacles more
    /// closely and costs more to build. [Limits: 0.02 <= value <= 1]
    float cellSize = 0.1f;
    /// Vertical size of one voxel, units. [Limits: 0.02 <= value <= 1]
    float cellHeight = 0.1f;
    /// Clearance kept between walking agents' centres and walls, floor edges
    /// and obstacles, units. [Limits: 0 <= value <= 5]
    float agentRadius = 0.4f;
    /// Free height an agent needs above the floor, units. [Limits: 0.1 <= value <= 10]
    float agentHeight = 1.8f;
    /// Highest step an agent walks up, units. [Limits: 0 <= value <= agentHeight]
    float agentMaxClimb = 0.3f;
    /// Steepest walkable slope, degrees. [Limits: 0 <= value <= 89]
    float agentMaxSlope = 45;
    /// Longest distance a simplified mesh edge strays from the voxel outline, in
    /// cells. [Limits: 0.1 <= value <= 5]
    float edgeMaxError = 1.3f;
    /// Side of one tile, in cells: an obstacle change rebuilds the tiles it
    /// touches. [Limits: 16 <= value <= 200]
    int tileSize = 48;
    /// Obstacle pieces the tile cache holds at once; a large obstacle takes one
    /// piece per tile-sized part. [Limits: 1 <= value <= 65535]
    int maxObstacles = 1024;
    /// Tiles rebuilt after obstacle changes in one frame; the rest wait for the
    /// next frame. [Limits: 1 <= value <= 4096]
    int maxTileRebuildsPerFrame = 64;

    // The path search.

    /// Half size of the box around a point searched for the nearest walkable
    /// spot when the point is off the mesh, units. [Limits: each > 0]
    glm::vec3 snapExtents{3, 4, 3};
    /// Search nodes of one path search. [Limits: 64 <= value <= 65535]
    int searchNodes = 4096;
    /// Search steps run per frame over all pending path searches.
    /// [Limits: 1 <= value <= 1000000]
    int searchStepsPerFrame = 4096;
    /// Most polygons along one path; a target farther than that counts as not
    /// reachable. [Limits: 8 <= value <= 4096]
    int maxPathPolygons = 512;

    // Local avoidance.

    /// Distance within which other agents and walls are taken into account,
    /// units. [Limits: 0.1 <= value <= 50]
    float neighbourRange = 4.8f;
    /// Nearest other agents each agent avoids. [Limits: 1 <= value <= 32]
    int maxNeighbours = 6;
    /// Seconds ahead that collisions are foreseen. [Limits: 0.1 <= value <= 10]
    float avoidanceHorizon = 2.5f;
    /// Directions, rings and refinement passes of the adaptive velocity sampling:
    /// more costs more and steers more precisely.
    /// [Limits: 1 <= divisions <= 32, 1 <= rings <= 4, 1 <= depth <= 8]
    int avoidanceDivisions = 7;
    int avoidanceRings = 2;
    int avoidanceDepth = 3;
    /// Threads a large crowd is solved on, the frame's own included; the
    /// result is the same on any number. By default from the cores this
    /// process can use (AvoidanceThreadsFor). [Limits: 1 <= value <= 16]
    int avoidanceThreads = DefaultAvoidanceThreads();
    /// Agents from which a crowd is shared among those threads; a smaller one
    /// is solved on the frame thread alone. Below about 500 the whole shop's
    /// frame on one lane is under 0.8 ms, and lanes would take off less than
    /// 0.2 ms of it for 20 to 30 % more processor time (and on a busy
    /// machine, make the slow frames far slower). [Limits: 1 <= value <= 1000000]
    int avoidanceSharedFrom = 500;

    /// Lanes for `cores` usable cores: both of a two-core machine; half of a
    /// larger one, whose other cores draw the picture and run the rest of the
    /// game; at most 8, past which waking them costs more than they solve.
    static constexpr int AvoidanceThreadsFor(int cores) {
        return cores <= 2 ? std::max(cores, 1) : std::clamp(cores / 2, 2, 8);
    }
    /// For this process's usable cores, found once.
    static int DefaultAvoidanceThreads() {
        static const int threads = AvoidanceThreadsFor(UsableCores::Count());
        return threads;
    }
};

}  // namespace nav
