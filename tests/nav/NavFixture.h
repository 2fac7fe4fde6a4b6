#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "SceneFixture.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "nav/NavMeshSystem.h"
#include "nav/NavObstacle.h"
#include "nav/NavSurface.h"
#include "nav/PathAnswer.h"

namespace nav_testing {

/// A component with no behaviour, to own path requests.
struct Caller : engine::Component {};

/// Answers as they arrive.
struct Answers {
    std::vector<nav::PathAnswer> answers;
};

/// A scene with navigation: floors, obstacles and path requests in one call each.
class NavFixture : public testing_support::SceneFixture {
protected:
    nav::NavMeshSystem& nav() { return scene.System<nav::NavMeshSystem>(); }

    engine::GameObject& Floor(const glm::vec3& center, const glm::vec2& size) {
        engine::GameObject& object = scene.CreateObject("Floor");
        object.transform().SetPosition(center);
        object.AddComponent<nav::NavSurface>().size = size;
        return object;
    }

    engine::GameObject& Obstacle(const glm::vec3& center, const glm::vec3& size,
                                 float headingDegrees = 0) {
        engine::GameObject& object = scene.CreateObject("Desk");
        object.transform().SetPosition(center);
        object.transform().SetEulerAngles({0, headingDegrees, 0});
        object.AddComponent<nav::NavObstacle>().size = size;
        return object;
    }

    /// Requests a path owned by a fresh caller object; the answers land in the result.
    std::shared_ptr<Answers> Request(const glm::vec3& from, const glm::vec3& to,
                                     engine::GameObject** callerObject = nullptr) {
        auto answers = std::make_shared<Answers>();
        engine::GameObject& object = scene.CreateObject("Caller");
        Caller& caller = object.AddComponent<Caller>();
        if (callerObject)
            *callerObject = &object;
        nav().RequestPath(from, to, caller, [answers](const nav::PathAnswer& answer) {
            answers->answers.push_back(answer);
        });
        return answers;
    }

    /// The answer to one request, stepping one frame for it.
    nav::PathAnswer PathNow(const glm::vec3& from, const glm::vec3& to) {
        const auto answers = Request(from, to);
        StepFrames(1);
        EXPECT_EQ(answers->answers.size(), 1u);
        return answers->answers.empty() ? nav::PathAnswer{} : answers->answers.front();
    }

    /// True when `point` stands on the mesh (its nearest walkable spot is under it).
    bool Walkable(const glm::vec3& point) {
        const std::optional<glm::vec3> nearest = nav().NearestPoint(point);
        return nearest && glm::distance(glm::vec2(nearest->x, nearest->z),
                                        glm::vec2(point.x, point.z)) < 0.05f;
    }
};

}  // namespace nav_testing
