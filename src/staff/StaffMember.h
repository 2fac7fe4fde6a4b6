#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "floor/Device.h"

namespace shopfloor {

class Desk;
class NavAgent;
class PickManager;
class WareHouse;

/// A hired staff member at work: it fetches boxes from the stock piles and
/// shelves them on the desks, with its own hands (a `PickManager` that does
/// not vibrate) and its own legs (a `NavAgent` on the navmesh), so every box
/// it moves goes through the same pile, carrying and desk steps as the
/// player's. It needs both on its object.
///
/// States, what moves each on, and where to:
/// - Resting: stands, looking for work twice a second. A bought desk has
///   free slots that no other member serves -> ToPile.
/// - ToPile: walks to its place at that kind's pile. Its legs report
///   arrival there -> Picking.
/// - Picking: its hands take boxes from the pile. Its share is in hand (at
///   most its carry limit) -> ToDesk; the desks filled meanwhile and its
///   hands are empty -> Resting.
/// - ToDesk: walks to the side of the desk of its kind with most room. Its
///   legs report arrival there -> Shelving.
/// - Shelving: its hands put boxes on the desk. Hands empty -> Resting; the
///   desk is full and another of its kind is not -> ToDesk.
///
/// An arrival short of the place it walked to (others in the way) walks on,
/// a few times at most. Its walking speed and stack limit follow the staff
/// levels, read afresh every frame, so a level bought in the panel shows at once.
class StaffMember : public engine::Component {
public:
    enum class State { Resting, ToPile, Picking, ToDesk, Shelving };

    State state = State::Resting;
    /// The kind it is fetching and shelving on this trip.
    DeviceKind kind = DeviceKind::iphone;
    engine::Ref<WareHouse> pile;
    engine::Ref<Desk> desk;
    /// Boxes it means to shelve on this trip; others leave those free slots to it.
    int claim = 0;
    /// Its number among the staff: where it starts and where it stands at piles and desks.
    int index = 0;

    /// Boxes a member carries at once: 2 + 2 × "helpercarry" (4 at level 1, 12 at level 5).
    static int CarryLimit();
    /// Walking speed, units per second: 2 + "helperspeed" (3 at level 1, 7 at level 5).
    static float WalkSpeed();

    /// Every member awake in any scene, kept by the members themselves, so a
    /// member sees what the others carry without a search of the scene.
    static const std::vector<engine::Ref<StaffMember>>& Members();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void LookForWork();
    void Picking();
    void Shelving();
    void WalkTo(glm::vec3 place, glm::vec3 look);
    void OnArrived();
    void GoToDesk();
    void Rest();
    /// Boxes it is still to shelve on this trip.
    int Outstanding() const;
    /// Free slots of `of` on the bought desks, less what other members mean to fill.
    int OpenSlots(DeviceKind of) const;
    Desk* RoomiestDesk(DeviceKind of) const;
    WareHouse* PileOf(DeviceKind of) const;
    glm::vec3 PilePlace(const WareHouse& at) const;
    glm::vec3 DeskPlace(const Desk& at) const;
    void Animate();
    static std::vector<engine::Ref<StaffMember>>& Registry();

    engine::Ref<PickManager> hands_;
    engine::Ref<NavAgent> legs_;
    glm::vec3 goal_{0};
    float restTimer_ = 0;
    int retries_ = 0;
};

}  // namespace shopfloor
