#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "floor/Device.h"

namespace engine {
class Button;
}
namespace nav {
struct PathAnswer;
}
namespace shopfloor {
class Desk;
class PickManager;
class UnlockManager;
class WareHouse;
}  // namespace shopfloor

namespace shopfloor::shop {

/// Plays the shop by itself through the joystick and the staff panel's
/// buttons, as a good player would. Each errand is chosen afresh, first that
/// applies:
///
/// - Unlock: the wallet pays the cheapest purchase and it is a zone; done
///   when the zone is gone or the wallet is empty.
/// - Staff: the wallet pays the cheapest purchase and it is on the staff
///   panel (a speed or carrying level counts at twice its price, since
///   desks and hands pay first); done when its button is pressed.
/// - Collect: the money pile would make that purchase affordable, or holds
///   a lot; done when the pile is empty.
/// - Fetch: the desks of a kind have free slots; done with enough boxes in
///   hand for them, then Shelve.
/// - Shelve: boxes of that kind in hand; done when the hands are empty or
///   the desks of the kind are full.
/// - Collect, last: money lies on the pile and nothing else is to do.
///
/// It walks along navmesh paths, steering with the stick in the camera's view.
/// For demos, long unattended runs and the balance report.
class AutoplayDriver : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    enum class Errand { None, Unlock, Staff, Collect, Fetch, Shelve };
    /// Something money buys: a zone, or a staff panel button.
    struct Purchase {
        std::int64_t price = 0;
        engine::Ref<UnlockManager> zone;
        int button = -1;
    };

    void ChooseErrand();
    bool ChoosePurchase();
    bool ChooseStocking();
    bool ChooseCollect(bool anyAmount);
    /// The cheapest purchase on offer; price 0 when nothing is left to buy.
    Purchase CheapestPurchase() const;
    void Begin(Errand errand, glm::vec3 destination);
    void OnPath(const nav::PathAnswer& answer);
    /// Steers along the route; true once the figure stands at its end.
    bool Walk();
    /// Pushes the stick toward `way`, a level direction in the world.
    void Steer(glm::vec3 way);
    /// Whether the errand at the destination is done (or has waited long enough).
    bool Finished();
    void Arrived();
    void Shelve(Desk& desk);
    /// The desk of `kind` with the most free slots; null when all are full.
    Desk* DeskToStock(DeviceKind kind) const;
    int FreeSlots(DeviceKind kind) const;
    WareHouse* PileOf(DeviceKind kind) const;
    int Carried(DeviceKind kind) const;
    PickManager* Hands() const;
    engine::Button* PanelButton(int index) const;
    std::int64_t PileMoney() const;

    Errand errand_ = Errand::None;
    DeviceKind kind_ = DeviceKind::iphone;
    Purchase purchase_;
    engine::Ref<Desk> desk_;
    glm::vec3 destination_{0};
    std::vector<glm::vec3> route_;
    bool waitingForPath_ = false;
    std::vector<engine::Ref<WareHouse>> piles_;
    engine::Ref<engine::Transform> staffZone_;
    float standing_ = 0;
    float sinceProgress_ = 0;
    float closest_ = 0;
    float backingOff_ = 0;
    glm::vec3 backWay_{0};
    float side_ = 1;
    int nextKind_ = 0;
};

/// Lets the shop in `scene` play itself from the next frame on.
void StartAutoplay(engine::Scene& scene);

}  // namespace shopfloor::shop
