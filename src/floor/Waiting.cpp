/*
 * Times a customer's wait on a ring: LoadNow restarts the clock, and Update advances it, then
 * passes the buying flag to the customer and hides the ring.
 */
#include "floor/Waiting.h"

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "floor/CustumerAI.h"

namespace shopfloor {

void Waiting::Init(engine::GameObject& tar, CustumerAI& custumer) {
    target = tar;
    custumerAI = custumer;
    gameObject().SetActive(false);
}

void Waiting::LoadNow(float t, bool buying) {
    buyload = buying;
    gameObject().SetActive(true);
    tartime = t;
    curtime = 0;
    loading = true;
}

void Waiting::Update() {
    FollowTarget();
    if (!loading)
        return;
    curtime += scene().time.deltaTime;
    // A wait of no length is full at once.
    const float fill = tartime > 0 ? curtime / tartime : 1.0f;
    // Drawn before the end check, so the final frame shows a full ring; 1 s of a 4 s wait gives
    // 0.25.
    if (fillImg)
        fillImg->fillAmount = fill;
    if (curtime < tartime)
        return;
    if (custumerAI)
        custumerAI->LoadBack(buyload);
    curtime = 0;
    gameObject().SetActive(false);
}

void Waiting::FollowTarget() {
    const engine::Camera* camera = scene().mainCamera();
    // Lacking either, the ring keeps its last screen position.
    if (!target || !camera)
        return;
    transform().SetPosition(
        camera->WorldToScreenPoint(target->transform().position() + glm::vec3(0, 4.5f, 0)));
}

}  // namespace shopfloor
