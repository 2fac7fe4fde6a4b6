#include "economy/GameManager.h"

#include <glm/geometric.hpp>

#include "engine/PrefsStore.h"
#include "engine/Scene.h"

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
    if (!scene().input.GetKeyDown(engine::KeyCode::W))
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

engine::Routine GameManager::SpMo() {
    for (int i = 0; i < engine::Prefs::GetInt("cashh"); ++i) {
        if (engine::GameObject* bundle = NewBundle(PilePosition()))
            moneys.emplace_back(bundle);
        co_await engine::Wait(0.01f);
    }
}

}  // namespace shopfloor
