#pragma once
#include <optional>

#include <glm/vec3.hpp>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor {

class CashRegister;
class CustomerManager;
class NavAgent;
class Putter;
class Waiting;

/// A customer's behaviour: it reserves a stocked slot, buys while its ring
/// fills, walks to the nearest register, queues, pays while the ring fills
/// again and leaves by the shop's exit.
///
/// Its whole life is this table; the other components only report events
/// (NavAgent: an arrival, Waiting: a full ring, CashRegister: a place given
/// or moved up) and the customer decides what follows.
///
// clang-format off
/// | state   | event             | reported by  | when                       | then                                      | next    |
/// |---------|-------------------|--------------|----------------------------|-------------------------------------------|---------|
/// | —       | Init              | spawner      |                            | first look 0.1 s later                    | gotobuy |
/// | gotobuy | first look        | CustumerAI   | a stocked slot on the desk | reserve it, walk to its stand point (1)   | gotobuy |
/// | gotobuy | first look        | CustumerAI   | else an empty slot there   | walk to it and wait                       | gotobuy |
/// | gotobuy | every `checkRate` | CustumerAI   | no reserved slot yet       | as the first look, stocked slots only     | gotobuy |
/// | gotobuy | arrival           | NavAgent     | slot reserved, not buying  | buying ring                               | gotobuy |
/// | gotobuy | ring full         | Waiting      | buying                     | take the device, walk to nearest register | gotopay |
/// | gotopay | enters a register | CashRegister | not taken by one yet       | walk to the place it gives                | gotopay |
/// | gotopay | enters a register | CashRegister | not taken, queue full      | "收银排队位置满！" once, wait beside (2) | gotopay |
/// | gotopay | a place frees     | CashRegister | first of those waiting     | walk to the place it gives                | gotopay |
/// | gotopay | moved up          | CashRegister | queued                     | walk to the new place                     | gotopay |
/// | gotopay | arrival           | NavAgent     | at place 0, not paying     | money thrown, paying ring                 | gotopay |
/// | gotopay | ring full         | Waiting      | paying                     | leave the queue, walk to the exit         | goout   |
/// | goout   | arrival           | NavAgent     |                            | dropped by the spawner, removed           | —       |
// clang-format on
///
/// (1) A customer already standing there buys at once: a walk that short is
/// no walk, so no arrival would come. So it is with every target: a standing
/// customer sent to where it stands arrives there at once.
/// (2) Where it stands, at the register point beside the queue's lane; those
/// turned away get places in the order they came.
///
/// A leaving customer does not widen its arrival threshold: it must reach the
/// exit itself, or stand stuck within its radius of it (another leaver there).
class CustumerAI : public engine::Component {
public:
    enum class State { gotobuy = 0, gotopay = 1, goout = 2 };

    State state = State::gotobuy;
    /// Seconds between two looks for a stocked slot while the customer has none.
    float checkRate = 0;
    /// Seconds of the buying wait, copied from the game manager.
    float 购买速度 = 1;
    /// Seconds of the paying wait, over which the payment's money flies too.
    float 付款速度 = 1;
    /// Seconds left until the next look.
    float checkRatecur = 0;
    /// A register's volume took this customer; no register takes it again.
    /// (The game calls it `inline`, which C++ keeps for itself.)
    bool inline_ = false;
    /// The customer holds the first place of its register's queue.
    bool linefirst = false;
    /// The current target is a slot reserved for this customer.
    bool haveitmtarget = false;
    bool buying = false;
    bool paying = false;
    engine::Ref<engine::Animator> anim;
    engine::Ref<NavAgent> agent;
    engine::Ref<CustomerManager> customerManager;
    /// The slot of the last target choice.
    engine::Ref<Putter> curPutter;
    /// The progress ring and its object.
    engine::Ref<Waiting> waiting;
    engine::Ref<engine::GameObject> infoUI;
    /// The register whose volume took the customer.
    engine::Ref<CashRegister> cashRegister;
    /// The hand point the handbag hangs from.
    engine::Ref<engine::Transform> handpos;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Called once by the spawner right after it created the customer.
    void Init(CustomerManager& manager, const glm::vec3& intpos);
    /// Walks to `pos` (at floor height), then faces `needlook`; standing
    /// within 0.1 of `pos` already, it arrives at once.
    void SetTarget(const glm::vec3& pos, const glm::vec3& needlook);
    /// Arrival at a slot: buys when the slot is reserved for this customer.
    void LookAndBuythePhone();
    /// Arrival at the first queue place: pays.
    void PaythePhone();
    /// On its way to pay and not yet taken by a register: a register's volume
    /// that it enters takes it.
    bool LooksForAQueue() const { return state == State::gotopay && !inline_; }
    /// Game seconds since the customer's state last changed (or since it came).
    double SecondsInState() const;
    void ShowLoad(float loadtime);
    void ShowLoadWhenPay(float loadtime);
    /// The ring is full: `buyload` tells whether the buying or the paying wait ended.
    void LoadBack(bool buyload);
    /// "Hold" off; "Walk" while the agent steers along a path.
    void MoveOrStop();

private:
    /// The agent arrived: what that means depends on the state (the table above).
    void OnArrived();
    /// Arrival at the exit: gone from the spawner's list and the scene.
    void LeaveTheShop();
    void CheckItTagert();
    /// Walks to the stand point of `slot`, facing the slot.
    void GoToSlot(const Putter& slot);
    /// Walks to the slot just reserved, or buys at once when already standing at it.
    void GoBuyAt(const Putter& slot);
    void AttachHandbag();
    void ChangeState(State next);
    void ShowRing(float loadtime, bool buyload);
    glm::vec3 AheadPoint() const;

    double stateSince_ = 0;
    // What MoveOrStop last gave the animator; none before the first time.
    std::optional<bool> walkShown_;
};

}  // namespace shopfloor
