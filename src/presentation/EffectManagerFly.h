#pragma once
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {
class Scene;
}

namespace shopfloor {

/// Rewards flying across the interface: icons burst from a point, fly to a
/// target, vanish on arrival, and the requester hears when all are done.
class EffectManagerFly : public engine::Component {
public:
    /// The shared effect object of `scene`, created when there is none.
    static EffectManagerFly& Instance(engine::Scene& scene);

    /// Makes `_num` icons from the template at resource path `_templateName`
    /// under `_parent`, at `_startPos`; each scatters up to 20 units away in
    /// 0.8–1.5 s, then flies to `_targetPos` in 0.8–1.4 s and is destroyed.
    /// `_siblingIndex` -1 keeps each icon last among the parent's children.
    /// `_callback` (may be empty) runs once after the last arrival.
    void ShowAwardEffect(const glm::vec3& _startPos, const glm::vec3& _targetPos,
                         engine::Transform* _parent, const std::string& _templateName,
                         int _siblingIndex, int _num, std::function<void()> _callback);

private:
    static engine::Ref<EffectManagerFly> _instance;
};

}  // namespace shopfloor
