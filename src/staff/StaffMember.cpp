/*
 * Runs a staff member as a state machine that carries devices from stock piles to desks: Resting,
 * ToPile, Picking, ToDesk, Shelving, then back to rest or on to another desk. Update drives the
 * resting and working states, while the walking states end through the walker's arrival callback.
 * The member does not move boxes itself; it tells its PickManager which pile or desk is in range.
 * A shared registry lets members subtract each other's claims and loads, so that they do not all
 * set out to fill the same slots.
 */
#include "staff/StaffMember.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Animator.h"
#include "engine/PrefsStore.h"
#include "engine/RequiredPart.h"
#include "engine/Scene.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "floor/NavAgent.h"
#include "player/PickManager.h"
#include "player/WareHouse.h"

namespace shopfloor {
namespace {

// Seconds between two looks for work while resting.
constexpr float kRestLookSeconds = 0.5f;
// Members start this far apart in a row at the spawn point.
constexpr float kStartSpacingUnits = 1.2f;
constexpr int kStartRow = 5;
// An arrival farther than this from the place walked to is no arrival.
constexpr float kArrivalReachUnits = 1.0f;
// After this many walks on, a place that cannot be reached counts as reached.
constexpr int kRetries = 3;
// Places in front of a pallet (which reaches 2.1 toward the shop), side by side.
constexpr float kPileFrontUnits = -3.0f;
constexpr float kPileSpacingUnits = 1.1f;
constexpr int kPilePlaces = 5;
// Places beside a desk (2.4 to each side of its middle), clear of the
// customers' stand points in front of it.
constexpr float kDeskSideUnits = 3.0f;
constexpr float kDeskDepthUnits = 0.6f;

}  // namespace

// A saved level below 1 counts as 1, so the limit is at least 4; level 3 gives 8.
int StaffMember::CarryLimit() {
    return 2 + 2 * std::max(engine::Prefs::GetInt("helpercarry"), 1);
}

float StaffMember::WalkSpeed() {
    return 2.0f + static_cast<float>(std::max(engine::Prefs::GetInt("helperspeed"), 1));
}

// One list serves all scenes, which is why its users compare scenes before they count a member.
std::vector<engine::Ref<StaffMember>>& StaffMember::Registry() {
    static std::vector<engine::Ref<StaffMember>> members;
    return members;
}

const std::vector<engine::Ref<StaffMember>>& StaffMember::Members() {
    return Registry();
}

void StaffMember::Awake() {
    hands_ =
        engine::FetchRequiredPart<PickManager>(*this, {"STAFF", "PickManager", "cannot carry"});
    legs_ = engine::FetchRequiredPart<NavAgent>(*this, {"STAFF", "NavAgent", "cannot walk"});
    // The index is one past the highest in this scene. It must be settled before Start, which
    // places the member by it, and before the member joins the registry.
    for (const auto& other : Registry()) {
        if (other && &other->scene() == &scene())
            index = std::max(index, other->index + 1);
    }
    Registry().push_back(this);
    if (legs_) {
        // The callback holds a handle rather than a bare pointer, so an arrival reported after the
        // member is gone does nothing.
        legs_->onArrived = [self = engine::Ref<StaffMember>(this)] {
            if (self)
                self->OnArrived();
        };
    }
}

void StaffMember::OnDestroy() {
    // A retired member's handle already reads null.
    std::erase_if(Registry(), [this](const auto& member) { return !member || member == this; });
}

// With rows of 5, index 0 moves 2.4 to the left, and index 7 lands in the middle of the second
// row, 1.2 further along z.
void StaffMember::Start() {
    // Members are made at one spawn point: each steps to its own place in a row there.
    const float across = static_cast<float>(index % kStartRow) - (kStartRow - 1) / 2.0f;
    const float back = static_cast<float>(index / kStartRow);
    transform().SetPosition(transform().position() +
                            glm::vec3(across * kStartSpacingUnits, 0, back * kStartSpacingUnits));
}

void StaffMember::Update() {
    if (!hands_ || !legs_)
        return;
    // Read again every frame, so a raised speed level takes effect during a walk.
    legs_->maxSpeed = WalkSpeed();
    const bool walking = state == State::ToPile || state == State::ToDesk;
    hands_->moveing = walking;
    switch (state) {
        case State::Resting:
            restTimer_ -= scene().time.deltaTime;
            if (restTimer_ <= 0) {
                restTimer_ = kRestLookSeconds;
                LookForWork();
            }
            break;
        case State::Picking:
            Picking();
            break;
        case State::Shelving:
            Shelving();
            break;
        case State::ToPile:
        case State::ToDesk:
            break;
    }
    Animate();
}

// Picks the kind with the most unclaimed desk slots that also has a pile. On a tie the earlier row
// of kDeviceKinds stays, as the test is strict.
void StaffMember::LookForWork() {
    int most = 0;
    for (const DeviceKindRow& row : kDeviceKinds) {
        const int open = OpenSlots(row.kind);
        if (open > most && PileOf(row.kind)) {
            most = open;
            kind = row.kind;
        }
    }
    if (most == 0)
        return;
    // With 10 open slots and a limit of 4 the member claims 4 and leaves the other 6 to its
    // colleagues.
    claim = std::min(most, CarryLimit());
    pile = PileOf(kind);
    state = State::ToPile;
    WalkTo(PilePlace(*pile), pile->transform().position());
}

void StaffMember::Picking() {
    // The hands took this frame's box already; once the share is in hand, stop.
    // The share shrinks when others fill the desks meanwhile.
    claim = std::min({claim, CarryLimit(), OpenSlots(kind)});
    if (hands_->currentCount < claim && pile)
        return;
    hands_->inpicking = false;
    hands_->wareHouseInRange = nullptr;
    if (hands_->currentCount > 0) {
        GoToDesk();
    } else {
        Rest();
    }
}

void StaffMember::Shelving() {
    if (hands_->currentCount == 0) {
        Rest();
        return;
    }
    if (desk && !desk->Full())
        return;
    Desk* next = RoomiestDesk(kind);
    if (next && next != desk.get())
        GoToDesk();
}

void StaffMember::GoToDesk() {
    Desk* roomiest = RoomiestDesk(kind);
    if (!roomiest) {
        // Every desk of the kind filled on the way: wait by the last one for buyers.
        state = State::Shelving;
        return;
    }
    // Clears the old desk before the walk; OnArrived names the new one and turns putting down on
    // again.
    hands_->inputting = false;
    hands_->deskInRange = nullptr;
    desk = *roomiest;
    state = State::ToDesk;
    WalkTo(DeskPlace(*roomiest), roomiest->transform().position());
}

void StaffMember::Rest() {
    hands_->inputting = false;
    hands_->deskInRange = nullptr;
    hands_->inpicking = false;
    hands_->wareHouseInRange = nullptr;
    claim = 0;
    state = State::Resting;
    // A zero timer makes the next Update look for work at once; the half-second wait applies after
    // a look.
    restTimer_ = 0;
}

void StaffMember::WalkTo(glm::vec3 place, glm::vec3 look) {
    goal_ = place;
    retries_ = 0;
    legs_->SetTarget(place, look);
}

void StaffMember::OnArrived() {
    glm::vec3 off = goal_ - transform().position();
    off.y = 0;
    // Height is left out of the distance. The first three short stops send the member on again,
    // and the fourth arrival is accepted wherever it stands.
    if (glm::length(off) > kArrivalReachUnits && retries_ < kRetries) {
        // Stopped short among others: walk on to the place itself.
        retries_ += 1;
        legs_->SetTarget(goal_, legs_->needlook);
        return;
    }
    if (state == State::ToPile && pile) {
        hands_->wareHouseInRange = pile;
        hands_->inpicking = true;
        state = State::Picking;
    } else if (state == State::ToDesk && desk) {
        hands_->deskInRange = desk;
        hands_->inputting = true;
        state = State::Shelving;
    }
}

// The devices this member will still bring to desks of its kind. On the way to the pile and while
// picking that is the whole claim, afterwards what is really in hand, so it shrinks as boxes are
// put down.
int StaffMember::Outstanding() const {
    switch (state) {
        case State::ToPile:
        case State::Picking:
            return claim;
        case State::ToDesk:
        case State::Shelving:
            return hands_ ? hands_->currentCount : 0;
        case State::Resting:
            break;
    }
    return 0;
}

// Free slots on all desks of the kind, less what others are bringing: a desk with 8 places and 3
// devices has 5 open, and a colleague carrying 4 leaves 1. The member leaves itself out, or its
// own claim would cancel the slots it is working for.
int StaffMember::OpenSlots(DeviceKind of) const {
    int open = 0;
    if (CustomerManager::instance) {
        for (const auto& registered : CustomerManager::instance->desks) {
            if (registered && registered->type == of)
                open += std::max(
                    static_cast<int>(registered->putters.size()) - registered->curCount, 0);
        }
    }
    for (const auto& other : Members()) {
        if (other && other != this && &other->scene() == &scene() && other->kind == of)
            open -= other->Outstanding();
    }
    return std::max(open, 0);
}

// Returns null when every desk of the kind is full, since a desk must have more than 0 free places
// to be chosen. Unlike OpenSlots it ignores what others are carrying.
Desk* StaffMember::RoomiestDesk(DeviceKind of) const {
    Desk* roomiest = nullptr;
    int room = 0;
    if (!CustomerManager::instance)
        return nullptr;
    for (const auto& registered : CustomerManager::instance->desks) {
        if (!registered || registered->type != of)
            continue;
        const int free = static_cast<int>(registered->putters.size()) - registered->curCount;
        if (free > room) {
            room = free;
            roomiest = registered.get();
        }
    }
    return roomiest;
}

// The nearest pile of the kind, measured from where the member stands now, or null if there is
// none.
WareHouse* StaffMember::PileOf(DeviceKind of) const {
    WareHouse* nearest = nullptr;
    float best = 0;
    for (engine::GameObject* object : scene().FindObjectsWithTag("WareHouse")) {
        WareHouse* candidate = object->GetComponent<WareHouse>();
        if (!candidate || candidate->type != of)
            continue;
        const float distance =
            glm::distance(candidate->transform().position(), transform().position());
        if (!nearest || distance < best) {
            nearest = candidate;
            best = distance;
        }
    }
    return nearest;
}

// Index 0 stands 2.2 to the left of the pile's middle and index 4 as far to the right; index 5
// shares the place of index 0.
glm::vec3 StaffMember::PilePlace(const WareHouse& at) const {
    const float across = static_cast<float>(index % kPilePlaces) - (kPilePlaces - 1) / 2.0f;
    return at.transform().position() + glm::vec3(across * kPileSpacingUnits, 0, kPileFrontUnits);
}

// Four places: even indexes go left and odd ones right, and each pair swaps depth. Index 0 gets
// (-3, 0.6), 1 gets (3, 0.6), 2 gets (-3, -0.6), 3 gets (3, -0.6), and 4 starts over.
glm::vec3 StaffMember::DeskPlace(const Desk& at) const {
    const float side = index % 2 == 0 ? -kDeskSideUnits : kDeskSideUnits;
    const float depth = (index / 2) % 2 == 0 ? kDeskDepthUnits : -kDeskDepthUnits;
    return at.transform().position() + glm::vec3(side, 0, depth);
}

void StaffMember::Animate() {
    auto* anim = GetComponent<engine::Animator>();
    if (!anim)
        return;
    const bool walking = legs_->move;
    anim->SetBool("Hold", hands_->hold);
    anim->SetBool(hands_->hold ? "HoldWalk" : "Walk", walking);
}

}  // namespace shopfloor
