#pragma once
#include <array>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "floor/CustumerAI.h"

namespace shopfloor::shop {

/// The little speech bubble over a customer: the device it is after while it
/// shops (once it has picked a slot), nothing while it carries its buy to the
/// register, and a tick once it has paid and leaves, when its payment also
/// rises over it as "+$". The bubble always faces the camera's side of the
/// shop.
class CustomerBubble : public engine::Component {
public:
    engine::Ref<CustumerAI> customer;
    /// The bubble itself, and inside it one device per kind, in kind order.
    engine::Ref<engine::GameObject> bubble;
    std::array<engine::Ref<engine::GameObject>, 3> wants;
    engine::Ref<engine::GameObject> paid;

    void LateUpdate() override;

private:
    void ShowPayment() const;
    /// Switches the bubble `shown` and its parts to show `kind` (-1: none) or the tick.
    void Show(engine::GameObject& shown, bool visible, int kind, bool leaving);

    /// The kind of the slot `who` is walking to or buying from; -1 for none.
    static int WantedKind(const CustumerAI& who);

    bool leaving_ = false;
    // What the parts show now; -2 before the first LateUpdate set them.
    int shownKind_ = -2;
    bool shownLeaving_ = false;
};

}  // namespace shopfloor::shop
