#include "economy/GameManager.h"

#include <glm/geometric.hpp>

#include "economy/SaveManager.h"
#include "economy/SavedCounter.h"
#include "economy/ThrowArc.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "presentation/EffectManagerFly.h"
#include "presentation/MultiHaptic.h"

namespace shopfloor {

engine::Ref<GameManager> GameManager::instance;

void GameManager::Awake() {
    instance = this;
    scene().time.targetFrameRate = 120;
    Invoke("ShowColl", 0.2f, [this] { ShowColl(); });
    if (!engine::Prefs::HasKey("cashh"))
        engine::Prefs::SetInt("cashh", 0);
    StartRoutine(SpMo());
}

void GameManager::Update() {
    // Debug key: one extra bundle on the pile, not counted in "cashh".
    if (!debugKeys || !scene().input.GetKeyDown(engine::KeyCode::W))
        return;
    if (engine::GameObject* bundle = NewBundle(PilePosition()))
        moneys.emplace_back(bundle);
}

glm::vec3 GameManager::GetNearCashRegPos(const glm::vec3& aipos) const {
    glm::vec3 result(0);
    float best = 10000;
    for (const auto& point : cashregisterPos) {
        if (!point)
            continue;
        const float distance = glm::distance(aipos, point->position());
        if (distance < best) {
            result = point->position();
            best = distance;
        }
    }
    return result;
}

void GameManager::ShowColl() {
    for (const auto& collider : door) {
        if (collider)
            collider->SetEnabled(true);
    }
}

glm::vec3 GameManager::PilePosition() const {
    return mopos ? mopos->position() : glm::vec3(0);
}

engine::GameObject* GameManager::NewBundle(const glm::vec3& position) {
    engine::GameObject* bundle = scene().Instantiate(moneyTemplate, cashPool.get());
    if (!bundle)
        return nullptr;
    bundle->transform().SetPosition(position);
    engine::Random& random = scene().random;
    const float x = static_cast<float>(random.Int(0, 179));
    const float y = static_cast<float>(random.Int(0, 179));
    const float z = static_cast<float>(random.Int(0, 179));
    bundle->transform().SetEulerAngles({x, y, z});
    return bundle;
}

void GameManager::GiveCash(float t, const glm::vec3& pos) {
    StartRoutine(FlyCash(t, pos, true));
}

engine::Routine GameManager::FlyCash(float t, glm::vec3 pos, bool save) {
    for (int i = 0; i < 付款数量; ++i) {
        engine::GameObject* bundle = NewBundle(pos);
        if (bundle) {
            bundle->transform().SetLocalScale(glm::vec3(2));
            ThrowAnim(*bundle, PilePosition());
            moneys.emplace_back(bundle);
            if (save)
                AddToCounter("cashh", 1);
        }
        co_await engine::Wait(t / static_cast<float>(付款数量));
    }
}

void GameManager::ThrowAnim(engine::GameObject& money, const glm::vec3& ta) {
    const glm::vec3 p1 = money.transform().position();
    engine::Transform* flying = &money.transform();
    // Bound to the bundle: a bundle collected mid-throw stops its throw.
    scene()
        .System<engine::TweenSystem>()
        .Float(money, 0, 1, 0.1f,
               [flying, p1, ta](float v) { flying->SetPosition(Throw(p1, ta, 1.5f, v)); })
        .SetEase(engine::Ease::Linear);
}

void GameManager::GetAllCashToWallet() {
    if (!lockit)
        StartRoutine(ShowRealFun());
}

engine::Routine GameManager::ShowRealFun() {
    lockit = true;
    int effects = 0;
    // The pile is re-read at every step: bundles thrown meanwhile are collected too.
    for (std::size_t i = 0; i < moneys.size(); ++i) {
        if (effects < 300 && moneys[i])
            ShowCollected(*moneys[i]);
        ++effects;
        {
            // The bundle leaves the pile and enters the wallet in one commit:
            // a kill between the two must not lose its worth.
            engine::Prefs::Batch transfer;
            AddToCounter("cashh", -1);
            if (SaveManager::instance)
                SaveManager::instance->UpdateMoney(kBundleValue);
        }
        MultiHaptic::HapTic(1);
        co_await engine::Wait(0.01f);
    }
    // All go in this one step; newest first, so each leaves the pile's child list from its end.
    for (auto bundle = moneys.rbegin(); bundle != moneys.rend(); ++bundle) {
        if (*bundle)
            scene().Destroy(**bundle);
    }
    moneys.clear();
    lockit = false;
}

void GameManager::ShowCollected(engine::GameObject& bundle) {
    bundle.SetActive(false);
    const engine::Camera* camera = scene().mainCamera();
    if (!camera || !effectManagerFly)
        return;
    const glm::vec3 screenPoint = camera->WorldToScreenPoint(bundle.transform().position());
    const glm::vec3 target = endtarhet ? endtarhet->position() : glm::vec3(0);
    effectManagerFly->ShowAwardEffect(screenPoint, target, parentt.get(), "FlyCash", -1, 1,
                                      nullptr);
}

engine::Routine GameManager::SpMo() {
    // The saved count is read once: a collection running meanwhile lowers
    // "cashh" for each bundle it takes and a payment raises it for each one it
    // throws, and neither changes how many bundles the last game left.
    const int saved = engine::Prefs::GetInt("cashh");
    for (int i = 0; i < saved; ++i) {
        if (engine::GameObject* bundle = NewBundle(PilePosition()))
            moneys.emplace_back(bundle);
        co_await engine::Wait(0.01f);
    }
}

}  // namespace shopfloor
