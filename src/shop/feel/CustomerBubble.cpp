#include "shop/feel/CustomerBubble.h"

#include <string>

#include "economy/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "floor/Desk.h"
#include "floor/Putter.h"
#include "shop/feel/RisingText.h"
#include "shop/looks/Palette.h"

namespace shopfloor::shop {

void CustomerBubble::LateUpdate() {
    // Each handle is looked up once: in a crowd every look-up is a wait.
    const CustumerAI* who = customer.get();
    engine::GameObject* shown = bubble.get();
    if (!who || !shown)
        return;
    const bool leaving = who->state == CustumerAI::State::goout;
    if (leaving && !leaving_)
        ShowPayment();
    leaving_ = leaving;
    const int kind = who->state == CustumerAI::State::gotobuy ? WantedKind(*who) : -1;
    const bool visible = leaving || kind >= 0;
    // A crowd's bubbles mostly stay as they are: switching parts only when
    // the picture changes keeps a large crowd's frame cheap.
    if (kind != shownKind_ || leaving != shownLeaving_)
        Show(*shown, visible, kind, leaving);
    // Unturned in the world, the bubble's face looks at the camera.
    if (visible)
        shown->transform().SetRotation(glm::quat(1, 0, 0, 0));
}

void CustomerBubble::Show(engine::GameObject& shown, bool visible, int kind, bool leaving) {
    shownKind_ = kind;
    shownLeaving_ = leaving;
    shown.SetActive(visible);
    for (std::size_t i = 0; i < wants.size(); ++i) {
        if (wants[i])
            wants[i]->SetActive(static_cast<int>(i) == kind);
    }
    if (paid)
        paid->SetActive(leaving);
}

void CustomerBubble::ShowPayment() const {
    engine::GameObject* layer = scene().FindWithTag("UIRoot2");
    const GameManager* manager = GameManager::instance.get();
    if (!layer || !manager)
        return;
    RisingText::Show(layer->transform(), transform().position() + glm::vec3(0, 2.7f, 0),
                     "+$" + std::to_string(manager->付款数量 * kBundleValue), kPaymentText);
}

int CustomerBubble::WantedKind(const CustumerAI& who) {
    const Putter* slot = who.curPutter.get();
    const Desk* desk = slot ? slot->desk.get() : nullptr;
    return desk ? static_cast<int>(desk->type) : -1;
}

}  // namespace shopfloor::shop
