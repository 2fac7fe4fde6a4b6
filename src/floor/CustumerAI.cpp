#include "floor/CustumerAI.h"

#include <glm/geometric.hpp>

#include <string>

#include "economy/GameManager.h"
#include "engine/Log.h"
#include "engine/RequiredPart.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "floor/CashRegister.h"
#include "floor/CustomerManager.h"
#include "floor/Desk.h"
#include "floor/NavAgent.h"
#include "floor/Putter.h"
#include "floor/Waiting.h"

namespace shopfloor {
namespace {

// A path shorter than this starts no walk (the walking agent ignores it).
constexpr float kShortestWalkUnits = 0.1f;

engine::GameObject* Create(engine::Scene& scene, const char* path) {
    const engine::Prefab prefab = scene.resources.Load(path);
    if (!prefab) {
        engine::Log::Warning("CUSTOMERS: no template \"{}\"", path);
        return nullptr;
    }
    return scene.Instantiate(prefab);
}

}  // namespace

void CustumerAI::Awake() {
    ChangeState(State::gotobuy);
    // Fetched before the customer takes its own name, so that a template
    // without legs is named as the template.
    agent = engine::FetchRequiredPart<NavAgent>(*this, {"CUSTOMERS", "NavAgent", "cannot walk"});
    gameObject().name = "顾客_" + std::to_string(scene().random.Int(100, 998));
    if (agent) {
        agent->maxSpeed = scene().random.Float(3.0f, 5.0f);
        agent->onArrived = [self = engine::Ref<CustumerAI>(this)] {
            if (self)
                self->OnArrived();
        };
    }
    checkRate = checkRatecur = scene().random.Float(0.5f, 1.0f);
    anim = GetComponent<engine::Animator>();
    if (anim && agent)
        anim->speed = agent->maxSpeed / 3;
    engine::GameObject* ring = Create(scene(), "waiting");
    if (!ring)
        return;
    infoUI = ring;
    if (GameManager::instance)
        ring->transform().SetParent(GameManager::instance->infoParent.get(), true);
    waiting = ring->GetComponent<Waiting>();
    if (waiting)
        waiting->Init(gameObject(), *this);
}

void CustumerAI::OnDestroy() {
    // The ring lives under the interface, not under the customer: it goes
    // with its customer so that nothing refers to a removed customer.
    if (infoUI)
        scene().Destroy(*infoUI);
}

void CustumerAI::OnArrived() {
    switch (state) {
        case State::gotobuy:
            LookAndBuythePhone();
            break;
        case State::gotopay:
            if (linefirst)
                PaythePhone();
            break;
        case State::goout:
            LeaveTheShop();
            break;
    }
}

void CustumerAI::LeaveTheShop() {
    if (CustomerManager::instance)
        CustomerManager::instance->RemoveByDes(*this);
    scene().Destroy(gameObject());
}

void CustumerAI::Init(CustomerManager& manager, const glm::vec3& /*intpos*/) {
    if (GameManager::instance) {
        购买速度 = GameManager::instance->购买速度;
        付款速度 = GameManager::instance->付款速度;
    }
    customerManager = manager;
    Invoke("CheckItTagert", 0.1f, [this] { CheckItTagert(); });
}

void CustumerAI::CheckItTagert() {
    if (!customerManager)
        return;
    Putter* slot = customerManager->GetRightPosHaveItm();
    curPutter = slot;
    if (slot) {
        GoBuyAt(*slot);
        return;
    }
    slot = customerManager->GetEmptyRightPos();
    curPutter = slot;
    haveitmtarget = false;
    if (slot)
        GoToSlot(*slot);
}

void CustumerAI::GoToSlot(const Putter& slot) {
    const Desk* desk = slot.desk.get();
    if (!desk || slot.index < 0 || slot.index >= static_cast<int>(desk->targetpos.size()) ||
        !desk->targetpos[slot.index]) {
        engine::Log::Warning("CUSTOMERS: slot {} has no stand point; {} stays where it is",
                             slot.index, gameObject().name);
        return;
    }
    const glm::vec3 look = slot.needlook ? slot.needlook->position() : slot.transform().position();
    SetTarget(desk->targetpos[slot.index]->position(), look);
}

void CustumerAI::GoBuyAt(const Putter& slot) {
    // Reserved before the walk: a customer already standing at the slot
    // arrives at once (SetTarget) and must find it its own.
    haveitmtarget = true;
    GoToSlot(slot);
}

void CustumerAI::Update() {
    MoveOrStop();
    if (state != State::gotobuy)
        return;
    if (haveitmtarget) {
        checkRatecur = checkRate;
        return;
    }
    checkRatecur -= scene().time.deltaTime;
    if (checkRatecur > 0)
        return;
    checkRatecur = checkRate;
    Putter* slot = customerManager ? customerManager->GetRightPosHaveItm() : nullptr;
    curPutter = slot;
    if (slot)
        GoBuyAt(*slot);
}

void CustumerAI::MoveOrStop() {
    // Only the customer drives its figure: a crowd's animators are looked
    // up by name when a walk starts or ends, not every frame.
    const bool walking = agent && agent->move;
    if (walkShown_ == walking)
        return;
    engine::Animator* animator = anim.get();
    if (!animator)
        return;
    animator->SetBool("Hold", false);
    animator->SetBool("Walk", walking);
    walkShown_ = walking;
}

void CustumerAI::SetTarget(const glm::vec3& pos, const glm::vec3& needlook) {
    if (!agent)
        return;
    agent->SetTarget({pos.x, 0, pos.z}, needlook);
    // A walk of less than 0.1 is no walk, so no arrival would come: a
    // customer standing there already (waiting at the slot it now reserves,
    // moved up to the queue place it stands on) would wait for good, and with
    // it the slot or the register. It arrives where it stands.
    glm::vec3 apart = pos - transform().position();
    apart.y = 0;
    if (!agent->hasPath() && glm::length(apart) < kShortestWalkUnits) {
        scene().System<engine::TweenSystem>().LookAt(gameObject(), agent->needlook, 0.2f);
        OnArrived();
    }
}

void CustumerAI::LookAndBuythePhone() {
    if (haveitmtarget && !buying)
        ShowLoad(购买速度);
}

void CustumerAI::PaythePhone() {
    if (!paying)
        ShowLoadWhenPay(付款速度);
}

void CustumerAI::ShowLoad(float loadtime) {
    buying = true;
    ShowRing(loadtime, true);
}

void CustumerAI::ShowLoadWhenPay(float loadtime) {
    // The money starts flying before the ring starts filling.
    if (GameManager::instance)
        GameManager::instance->GiveCash(loadtime, transform().position() + glm::vec3(0, 3.2f, 0));
    paying = true;
    ShowRing(loadtime, false);
}

void CustumerAI::ShowRing(float loadtime, bool buyload) {
    if (infoUI)
        infoUI->SetActive(true);
    if (waiting)
        waiting->LoadNow(loadtime, buyload);
}

void CustumerAI::LoadBack(bool buyload) {
    if (buyload) {
        if (curPutter && curPutter->desk)
            curPutter->desk->BuyOneDevice(curPutter->index, transform());
        AttachHandbag();
        const glm::vec3 dest =
            GameManager::instance ? GameManager::instance->GetNearCashRegPos(transform().position())
                                  : glm::vec3(0);
        buying = false;
        ChangeState(State::gotopay);
        SetTarget(dest, AheadPoint());
        return;
    }
    paying = false;
    ChangeState(State::goout);
    if (customerManager)
        ++customerManager->customersServed;
    if (agent)
        agent->widenWhenStuck = false;
    if (cashRegister)
        cashRegister->RemoveFromLine(*this);
    const engine::Transform* exit =
        GameManager::instance ? GameManager::instance->leavepos.get() : nullptr;
    if (!exit) {
        engine::Log::Warning("CUSTOMERS: the shop has no exit point; {} stays where it is",
                             gameObject().name);
        return;
    }
    SetTarget(exit->position(), AheadPoint());
}

void CustumerAI::AttachHandbag() {
    engine::GameObject* bag = Create(scene(), "handbag");
    if (!bag)
        return;
    // Without a hand point the bag still goes with the customer.
    bag->transform().SetParent(handpos ? handpos.get() : &transform(), true);
    bag->transform().SetLocalPosition({0, 0, 0});
    bag->transform().SetLocalEulerAngles({0, 0, 0});
}

void CustumerAI::ChangeState(State next) {
    state = next;
    stateSince_ = scene().time.timeExact;
}

double CustumerAI::SecondsInState() const {
    return scene().time.timeExact - stateSince_;
}

glm::vec3 CustumerAI::AheadPoint() const {
    return transform().position() + transform().forward();
}

}  // namespace shopfloor
