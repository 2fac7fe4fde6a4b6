#include "player/UnlockManager.h"

#include <algorithm>
#include <limits>

#include "economy/GameManager.h"
#include "economy/MoneyAmount.h"
#include "economy/SaveManager.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "player/UnlockUI.h"
#include "presentation/MultiHaptic.h"

namespace shopfloor {
namespace {

std::int64_t SaturatingSubtract(std::int64_t a, std::int64_t b) {
    std::int64_t difference;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b < 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

// Truncation toward zero, held inside the 64-bit range: a float step of a
// huge price may lie just beyond it.
std::int64_t TruncateToMoney(float value) {
    constexpr float kLimit = 9.223372036854775808e18f;  // 2^63
    if (value >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace

void UnlockManager::Awake() {
    if (!engine::Prefs::HasKey(SaveKey()))
        WriteMoney(SaveKey(), 0);
    if (解锁次数 < 1) {
        engine::Log::Error("UNLOCK: zone \"{}\" has {} unlock steps; it takes the price in one",
                           savestr, 解锁次数);
        解锁次数 = 1;
    }
}

void UnlockManager::Start() {
    if (engine::GameObject* root = scene().FindWithTag("UIRoot2")) {
        uiTrans = root->transform();
    } else {
        engine::Log::Error("UNLOCK: zone \"{}\" finds no interface root tagged \"UIRoot2\"",
                           savestr);
    }
    if (uiTrans) {
        if (engine::GameObject* widget = scene().Instantiate(unlockuiTemplate, uiTrans.get())) {
            unlockUI = widget->GetComponent<UnlockUI>();
            if (unlockUI) {
                unlockUI->Init(transform());
            } else {
                engine::Log::Error("UNLOCK: zone \"{}\" widget \"{}\" has no UnlockUI", savestr,
                                   widget->name);
            }
        }
    }
    saveManager = SaveManager::instance;
    if (blockcell)
        blockcell->SetActive(false);
    CheckIfUnlockOk(true);
    UpdateGroundText();
}

void UnlockManager::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    currentNeedValue = Rest();
    unlocking = true;
}

void UnlockManager::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        unlocking = false;
}

void UnlockManager::Update() {
    if (!unlocking || !saveManager || !saveManager->HaveMoney())
        return;
    curUnSpeed += scene().time.deltaTime;
    if (curUnSpeed < unSpeed)
        return;
    curUnSpeed = 0;

    const std::int64_t p = StepPayment(saveManager->MyMoney());
    {
        // Out of the wallet and into the zone in one commit.
        engine::Prefs::Batch transfer;
        saveManager->UpdateMoney(-p);
        // An unreadable amount is kept as it is until a real payment replaces it.
        if (p != 0 || MoneyReadable(SaveKey()))
            WriteMoney(SaveKey(), SaturatingAdd(Paid(), p));
    }
    currentNeedValue = Rest();

    MultiHaptic::HapTic(2);
    UpdateGroundText();
    CheckIfUnlockOk(false);
    ShakeCashAnim();
}

std::int64_t UnlockManager::StepPayment(std::int64_t m) const {
    const float step = static_cast<float>(needVale) / static_cast<float>(解锁次数);
    const std::int64_t s = TruncateToMoney(step);
    std::int64_t p = 0;
    if (m < currentNeedValue) {
        // A wallet smaller than one step is emptied at once.
        p = step >= static_cast<float>(m) ? m : s;
    } else {
        // The last step pays exactly the rest.
        p = static_cast<float>(currentNeedValue) < step ? currentNeedValue : s;
    }
    // Only a damaged store holds a wallet or a rest below zero; nothing is paid back from it.
    return std::max<std::int64_t>(p, 0);
}

void UnlockManager::CheckIfUnlockOk(bool init) {
    if (Paid() < needVale)
        return;
    if (engine::GameObject* built = scene().Instantiate(desk)) {
        // Placed before the desk sets up, so restored devices fly onto its slots where it stands.
        engine::Transform& placement = built->transform();
        placement.SetEulerAngles(transform().eulerAngles());
        placement.SetPosition(transform().position());
        placement.SetParent(transform().parent(), true);
        // A zone may sell another fixture than a desk (a cash register): only a desk sets up.
        if (Desk* made = built->GetComponent<Desk>())
            made->Init(savestr);
        if (!init)
            PopIn(*built);
    }
    if (!init) {
        ShowEffect();
        if (saveManager)
            saveManager->UpdateAllHelpers();
    }
    scene().Destroy(gameObject());
    if (unlockUI)
        unlockUI->gameObject().SetActive(false);
    if (GameManager::instance && GameManager::instance->customerManager)
        GameManager::instance->customerManager->canSpawnCus = true;
}

void UnlockManager::PopIn(engine::GameObject& built) {
    auto& tweens = scene().System<engine::TweenSystem>();
    built.transform().SetLocalScale(glm::vec3(0));
    tweens.NewSequence()
        .Append(tweens.Scale(built, 1.1f, 0.2f))
        .Append(tweens.Scale(built, 1.0f, 0.2f));
}

void UnlockManager::ShowEffect() {
    engine::GameObject* effect = scene().Instantiate(unlockEfx);
    if (!effect)
        return;
    effect->transform().SetPosition(transform().position());
    effect->transform().SetEulerAngles(transform().eulerAngles());
    effect->transform().SetLocalScale(glm::vec3(1.6f));
    scene().Destroy(*effect, 2);
}

void UnlockManager::UpdateGroundText() {
    if (!unlockUI)
        return;
    const std::int64_t paid = Paid();
    if (unlockUI->textMesh)
        unlockUI->textMesh->text = SaveManager::PriceText(SaturatingSubtract(needVale, paid), 2);
    if (unlockUI->fill) {
        // A free zone counts as paid; a damaged store never shows more than a full ring.
        unlockUI->fill->fillAmount =
            needVale > 0
                ? std::clamp(static_cast<float>(paid) / static_cast<float>(needVale), 0.0f, 1.0f)
                : 1.0f;
    }
}

void UnlockManager::ShakeCashAnim() {
    if (!unlockUI || !unlockUI->cashObj)
        return;
    engine::GameObject& icon = *unlockUI->cashObj;
    auto& tweens = scene().System<engine::TweenSystem>();
    tweens.NewSequence()
        .Append(tweens.Scale(icon, 1.2f, 0.08f))
        .Append(tweens.Scale(icon, 1.0f, 0.08f));
}

std::int64_t UnlockManager::Paid() const {
    return ReadMoney(SaveKey());
}

std::int64_t UnlockManager::Rest() const {
    return SaturatingSubtract(needVale, Paid());
}

}  // namespace shopfloor
