#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "floor/Device.h"

namespace shopfloor {
class Desk;
class PickManager;
class WareHouse;
}  // namespace shopfloor

namespace shopfloor::shop {

/// Plays the shop by itself through the joystick, as a player would: buy
/// desks at their unlock zones, fetch boxes for a desk with free slots,
/// shelve them, and collect the money pile whenever money lies there. For demos and long unattended
/// runs.
class AutoplayDriver : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    enum class Errand { None, Unlock, Fetch, Shelve, Collect };

    void ChooseErrand();
    bool ChooseStocking();
    bool ChooseUnlock();
    void Begin(Errand errand, glm::vec3 destination);
    /// Steers along the route; true once the figure stands at its end.
    bool Walk();
    /// Whether the errand at the destination is done (or has waited long enough).
    bool Finished() const;
    Desk* DeskOf(DeviceKind kind) const;
    WareHouse* PileOf(DeviceKind kind) const;
    int Carried(DeviceKind kind) const;
    PickManager* Hands() const;

    Errand errand_ = Errand::None;
    DeviceKind kind_ = DeviceKind::iphone;
    std::vector<glm::vec3> route_;
    std::vector<engine::Ref<WareHouse>> piles_;
    float standing_ = 0;
    int nextKind_ = 0;
};

/// Lets the shop in `scene` play itself from the next frame on.
void StartAutoplay(engine::Scene& scene);

}  // namespace shopfloor::shop
