#include "nav/PathSearchQueue.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <type_traits>

#include <glm/geometric.hpp>

#include "engine/Log.h"

namespace nav {
namespace {

static_assert(std::is_same_v<dtPolyRef, unsigned>, "polygon ids cross headers as unsigned");

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

PathAnswer ErrorAnswer(const glm::vec3& start) {
    PathAnswer answer;
    answer.error = true;
    answer.start = start;
    return answer;
}

}  // namespace

PathSearchQueue::PathSearchQueue()
    : query_(dtAllocNavMeshQuery(), dtFreeNavMeshQuery),
      filter_(std::make_unique<dtQueryFilter>()) {}

PathSearchQueue::~PathSearchQueue() = default;

void PathSearchQueue::Attach(const dtNavMesh* mesh, const NavBuildSettings& settings) {
    settings_ = settings;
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
    const dtStatus status = query_->findNearestPoly(&point.x, &settings_.snapExtents.x,
                                                    filter_.get(), &ref, &nearest.x);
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
    startSpot_ = *start;
    endSpot_ = *end;
    if (dtStatusFailed(query_->initSlicedFindPath(startPolygon, endPolygon_, &startSpot_.x,
                                                  &endSpot_.x, filter_.get()))) {
        return false;
    }
    started_ = true;
    return true;
}

PathAnswer PathSearchQueue::Finish(const Request& request) {
    int count = 0;
    const dtStatus status = query_->finalizeSlicedFindPath(polygons_.data(), &count,
                                                           static_cast<int>(polygons_.size()));
    // A search that stops short of the target's polygon (partial result, or a
    // path through more polygons than the buffer holds) is no path.
    if (dtStatusFailed(status) || count == 0 || polygons_[count - 1] != endPolygon_) {
        return ErrorAnswer(request.from);
    }
    int cornerCount = 0;
    const int maxCorners = static_cast<int>(corners_.size() / 3);
    if (dtStatusFailed(query_->findStraightPath(&startSpot_.x, &endSpot_.x, polygons_.data(), count,
                                                corners_.data(), nullptr, nullptr, &cornerCount,
                                                maxCorners)) ||
        cornerCount == 0) {
        return ErrorAnswer(request.from);
    }
    PathAnswer answer;
    answer.start = request.from;
    answer.points.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        const float* corner = &corners_[static_cast<std::size_t>(3 * i)];
        answer.points.emplace_back(corner[0], corner[1], corner[2]);
        if (i > 0)
            answer.totalLength += glm::distance(answer.points[i - 1], answer.points[i]);
    }
    return answer;
}

void PathSearchQueue::Deliver(Request& request, const PathAnswer& answer) {
    if (!request.caller || !request.callback)
        return;
    try {
        request.callback(answer);
    } catch (const std::exception& e) {
        engine::Log::Error("NAV: a path answer handler failed: {}", e.what());
    }
}

void PathSearchQueue::Run(int stepBudget) {
    // Searches asked for by answer handlers wait for the next frame.
    std::size_t waiting = requests_.size();
    int budget = stepBudget;
    while (waiting > 0 && budget > 0) {
        if (!requests_.front().caller) {
            requests_.pop_front();
            --waiting;
            started_ = false;
            continue;
        }
        PathAnswer answer;
        if (!started_ && !Start(requests_.front())) {
            answer = ErrorAnswer(requests_.front().from);
            --budget;
        } else {
            int steps = 0;
            const dtStatus status = query_->updateSlicedFindPath(budget, &steps);
            // Every search costs at least a step, so a frame of trivial ones ends too.
            budget -= std::max(steps, 1);
            if (dtStatusInProgress(status))
                break;
            answer = Finish(requests_.front());
        }
        Request finished = std::move(requests_.front());
        requests_.pop_front();
        --waiting;
        started_ = false;
        Deliver(finished, answer);
    }
}

}  // namespace nav
