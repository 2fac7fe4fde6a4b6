/*
 * Answers path requests one at a time in the order they came, spreading long searches over several
 * frames. Run takes the request at `head_`, Start snaps its ends and opens a sliced Detour search,
 * and Finish turns the polygons found into corners in the shared `answer_`, which Deliver hands
 * over. The single query object holds one search's state, so `started_` must be true only while
 * that state belongs to the request at `head_`.
 */
#include "nav/PathSearchQueue.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include <glm/geometric.hpp>

#include "engine/Guarded.h"
#include "engine/Log.h"

namespace nav {
namespace {

static_assert(std::is_same_v<dtPolyRef, unsigned>, "polygon ids cross headers as unsigned");

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

PathSearchQueue::PathSearchQueue()
    : query_(dtAllocNavMeshQuery(), dtFreeNavMeshQuery),
      filter_(std::make_unique<dtQueryFilter>()) {}

PathSearchQueue::~PathSearchQueue() = default;

void PathSearchQueue::Attach(const dtNavMesh* mesh, const NavBuildSettings& settings) {
    settings_ = settings;
    // Cleared first, so a failed init leaves the queue without a mesh and its searches answer with
    // an error. Requests are kept, and clearing `started_` makes the front one start over.
    mesh_ = nullptr;
    started_ = false;
    if (mesh && query_ && dtStatusSucceed(query_->init(mesh, settings.searchNodes)))
        mesh_ = mesh;
    polygons_.assign(static_cast<std::size_t>(settings.maxPathPolygons), 0);
    // A straight path has at most one corner per portal, plus its two ends.
    corners_.assign(static_cast<std::size_t>(3 * (settings.maxPathPolygons + 2)), 0.0f);
}

void PathSearchQueue::Push(const glm::vec3& from, const glm::vec3& to,
                           engine::Ref<engine::Component> caller, PathCallback callback) {
    requests_.push_back({from, to, caller, std::move(callback)});
}

std::optional<glm::vec3> PathSearchQueue::Snap(const glm::vec3& point, unsigned* polygon) const {
    if (!mesh_ || !Finite(point))
        return std::nullopt;
    dtPolyRef ref = 0;
    glm::vec3 nearest(0);
    // Detour reads three floats from each address, relying on x, y and z lying side by side in the
    // vector.
    const dtStatus status = query_->findNearestPoly(&point.x, &settings_.snapExtents.x,
                                                    filter_.get(), &ref, &nearest.x);
    // Finding nothing within the extents still counts as success in Detour; only the polygon id 0
    // tells.
    if (dtStatusFailed(status) || ref == 0)
        return std::nullopt;
    if (polygon)
        *polygon = ref;
    return nearest;
}

bool PathSearchQueue::Start(const Request& request) {
    started_ = false;
    if (!Finite(request.from) || !Finite(request.to)) {
        engine::Log::Warning("NAV: a path search with a point that is not a number fails");
        return false;
    }
    dtPolyRef startPolygon = 0;
    const auto start = Snap(request.from, &startPolygon);
    const auto end = Snap(request.to, &endPolygon_);
    if (!start || !end)
        return false;
    // Kept as members because Finish needs the same spots, possibly several frames later.
    startSpot_ = *start;
    endSpot_ = *end;
    if (dtStatusFailed(query_->initSlicedFindPath(startPolygon, endPolygon_, &startSpot_.x,
                                                  &endSpot_.x, filter_.get()))) {
        return false;
    }
    started_ = true;
    return true;
}

void PathSearchQueue::Fail(const Request& request) {
    answer_.error = true;
    answer_.points.clear();
    answer_.totalLength = 0;
    answer_.start = request.from;
}

void PathSearchQueue::Finish(const Request& request) {
    int count = 0;
    const dtStatus status = query_->finalizeSlicedFindPath(polygons_.data(), &count,
                                                           static_cast<int>(polygons_.size()));
    // A search that stops short of the target's polygon (partial result, or a
    // path through more polygons than the buffer holds) is no path.
    if (dtStatusFailed(status) || count == 0 || polygons_[count - 1] != endPolygon_) {
        Fail(request);
        return;
    }
    int cornerCount = 0;
    // Three floats make a corner: at the default of 512 polygons the buffer holds 1542 floats, or
    // 514 corners.
    const int maxCorners = static_cast<int>(corners_.size() / 3);
    if (dtStatusFailed(query_->findStraightPath(&startSpot_.x, &endSpot_.x, polygons_.data(), count,
                                                corners_.data(), nullptr, nullptr, &cornerCount,
                                                maxCorners)) ||
        cornerCount == 0) {
        Fail(request);
        return;
    }
    answer_.error = false;
    answer_.start = request.from;
    answer_.totalLength = 0;
    answer_.points.clear();
    for (int i = 0; i < cornerCount; ++i) {
        const float* corner = &corners_[static_cast<std::size_t>(3 * i)];
        answer_.points.emplace_back(corner[0], corner[1], corner[2]);
        // The first corner has no predecessor. Corners (0,0,0), (3,0,0) and (3,0,4) add up to 3 +
        // 4 = 7.
        if (i > 0)
            answer_.totalLength += glm::distance(answer_.points[i - 1], answer_.points[i]);
    }
}

void PathSearchQueue::Deliver(Request& request, const PathAnswer& answer) {
    // The caller may have gone since it asked, and calling an empty std::function would throw.
    if (!request.caller || !request.callback)
        return;
    engine::Guarded("NAV: a path answer handler", [&] { request.callback(answer); });
}

void PathSearchQueue::Run(int stepBudget) {
    // Searches asked for by answer handlers wait for the next frame.
    std::size_t waiting = size();
    int budget = stepBudget;
    while (waiting > 0 && budget > 0) {
        // A request without its caller is dropped at no cost. Its search may be half done, so
        // `started_` is reset to keep the next request from continuing it.
        if (!requests_[head_].caller) {
            ++head_;
            --waiting;
            started_ = false;
            continue;
        }
        if (!started_ && !Start(requests_[head_])) {
            Fail(requests_[head_]);
            // A failed start costs a step as well, so a long run of bad requests cannot outlast
            // the budget.
            --budget;
        } else {
            int steps = 0;
            const dtStatus status = query_->updateSlicedFindPath(budget, &steps);
            // Every search costs at least a step, so a frame of trivial ones ends too.
            budget -= std::max(steps, 1);
            // The request stays at the front and resumes next frame. With 4096 steps and three
            // searches of 1500 each, two finish, the third gets 1096 and needs 404 more.
            if (dtStatusInProgress(status))
                break;
            Finish(requests_[head_]);
        }
        // Handlers may ask for more searches, which can move the list.
        Request finished = std::move(requests_[head_]);
        // The queue moves on before the handler runs, as the handler may call back into it.
        ++head_;
        --waiting;
        started_ = false;
        Deliver(finished, answer_);
    }
    // Answered requests are erased once per run, so the rest of the list shifts only once.
    requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
}

}  // namespace nav
