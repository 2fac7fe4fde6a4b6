/*
 * Builds one tween sequence per award: each icon's scatter and flight are placed on a shared
 * timeline, and the callback is appended behind them. The icons run side by side with their own
 * random times, and each flight destroys its own icon on arrival.
 */
#include "presentation/EffectManagerFly.h"

#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "presentation/MultiHaptic.h"

namespace shopfloor {

engine::Ref<EffectManagerFly> EffectManagerFly::_instance;

// The scene passed in counts only when there is no instance yet; otherwise the existing one is
// returned, whichever scene it was made in.
EffectManagerFly& EffectManagerFly::Instance(engine::Scene& scene) {
    if (!_instance)
        _instance = scene.CreateObject("EffectManagerFly").AddComponent<EffectManagerFly>();
    return *_instance;
}

void EffectManagerFly::ShowAwardEffect(const glm::vec3& _startPos, const glm::vec3& _targetPos,
                                       engine::Transform* _parent, const std::string& _templateName,
                                       int _siblingIndex, int _num,
                                       std::function<void()> _callback) {
    engine::Scene& world = scene();
    const engine::GameObject* root = world.FindWithTag("UIRoot");
    // Leaving here makes no icon and does not run the callback.
    if (!world.mainCamera() || !root || !root->GetComponent<engine::Canvas>())
        return;

    auto& tweens = world.System<engine::TweenSystem>();
    engine::Sequence& sequence = tweens.NewSequence();
    const engine::Prefab icon = world.resources.Load(_templateName);
    // With a count of 0 or a template that did not load, the sequence holds only the callback.
    for (int i = 0; i < _num && icon; ++i) {
        engine::GameObject* copy = world.Instantiate(icon, _parent);
        if (!copy)
            break;
        if (_siblingIndex != -1)
            copy->transform().SetSiblingIndex(_siblingIndex);
        const float scatterTime = world.random.Float(0.8f, 1.5f);
        copy->transform().SetPosition(_startPos);
        if (auto* animator = copy->GetComponentInChildren<engine::Animator>()) {
            animator->SetTrigger("jump");
        }
        MultiHaptic::HapTic(1);

        const glm::vec3 scatterPoint = _startPos + world.random.InsideUnitSphere() * 20.0f;
        sequence.Insert(0, tweens.Move(*copy, scatterPoint, scatterTime));
        sequence.SetEase(engine::Ease::OutSine);

        const float flightTime = world.random.Float(0.8f, 1.4f);
        // A Ref rather than the raw pointer, because the icon may be gone before its flight ends.
        engine::Ref<engine::GameObject> flying(copy);
        engine::Tween& flight = tweens.Move(*copy, _targetPos, flightTime);
        flight.SetEase(engine::Ease::InOutSine).OnComplete([flying, &world] {
            if (flying)
                world.Destroy(*flying);
        });
        // Placed where this icon's scatter ends: a 1.0 s scatter and a 1.2 s flight end at 2.2 s
        // on the timeline.
        sequence.Insert(scatterTime, flight);
    }
    sequence.AppendCallback([callback = std::move(_callback)] {
        if (callback)
            callback();
    });
}

}  // namespace shopfloor
