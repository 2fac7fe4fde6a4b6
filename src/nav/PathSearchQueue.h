#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "nav/NavBuildSettings.h"
#include "nav/PathAnswer.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace nav {

/// Path searches waiting for an answer, run a slice at a time so that one
/// frame never spends more than its budget of search steps. Internal to src/nav.
class PathSearchQueue {
public:
    PathSearchQueue();
    ~PathSearchQueue();
    PathSearchQueue(const PathSearchQueue&) = delete;
    PathSearchQueue& operator=(const PathSearchQueue&) = delete;

    /// Searches from now on run on `mesh` (null: every search fails); a
    /// search under way starts over.
    void Attach(const dtNavMesh* mesh, const NavBuildSettings& settings);
    /// The navmesh changed under the searches: the one under way starts over.
    void MeshChanged() { started_ = false; }

    void Push(const glm::vec3& from, const glm::vec3& to, engine::Ref<engine::Component> caller,
              PathCallback callback);
    /// Runs searches queued before this call, oldest first, until the budget
    /// of search steps is spent, and hands each finished answer to its caller
    /// while the caller is present.
    void Run(int stepBudget);
    std::size_t size() const { return requests_.size() - head_; }

    /// The nearest walkable spot within the snap extents of `point`, if any.
    std::optional<glm::vec3> Snap(const glm::vec3& point, unsigned* polygon = nullptr) const;

private:
    struct Request {
        glm::vec3 from;
        glm::vec3 to;
        engine::Ref<engine::Component> caller;
        PathCallback callback;
    };

    // False when no search could start: the answer is an error.
    bool Start(const Request& request);
    /// Fills `answer_` with the finished search's path, or an error.
    void Finish(const Request& request);
    void Fail(const Request& request);
    void Deliver(Request& request, const PathAnswer& answer);

    NavBuildSettings settings_;
    const dtNavMesh* mesh_ = nullptr;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    // Oldest first from head_ on; the ones before it are answered. Kept in
    // one list, with the answer's points, so that searching allocates nothing
    // once the lists have grown to the crowd's size.
    std::vector<Request> requests_;
    std::size_t head_ = 0;
    PathAnswer answer_;
    std::vector<unsigned> polygons_;
    std::vector<float> corners_;
    // The search at the front of the queue is under way.
    bool started_ = false;
    glm::vec3 startSpot_{0};
    glm::vec3 endSpot_{0};
    unsigned endPolygon_ = 0;
};

}  // namespace nav
