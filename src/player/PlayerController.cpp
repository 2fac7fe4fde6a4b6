/*
 * Turns joystick deflection into walking and keeps the figure's place in the prefs. The joystick
 * callbacks just store two axis values; each physics step reads them, turns the figure, moves its
 * body and passes the walking state on to the animator and the pick manager. On waking, the saved
 * place is restored before the once-a-second save is scheduled.
 */
#include "player/PlayerController.h"

#include <cmath>
#include <limits>

#include "engine/MathUtil.h"
#include "engine/PrefsStore.h"
#include "engine/RequiredPart.h"
#include "engine/Scene.h"
#include "player/PickManager.h"

namespace shopfloor {

engine::Ref<PlayerController> PlayerController::instance;

namespace {

// Dropping y before normalizing keeps the camera's tilt from shortening the direction: pitched
// down 40 degrees, its forward has a ground length of about 0.77, scaled back to 1.
glm::vec3 Flat(const glm::vec3& v) {
    return engine::math::Normalized({v.x, 0, v.z});
}

}  // namespace

void PlayerController::Awake() {
    RestoreOrSavePlace();
    pickManager = GetComponent<PickManager>();
    instance = this;
    rigbody = engine::FetchRequiredPart<physics::Rigidbody>(*this,
                                                            {"PLAYER", "Rigidbody", "cannot move"});
    anim = GetComponent<engine::Animator>();
    InvokeRepeating("SavePlayerPos", 1, 1, [this] { SavePlayerPos(); });
    Invoke("ShowColl", 0.2f, [this] { ShowColl(); });
    scene().input.BindJoystick(
        *this, [this](glm::vec2 deflection) { Move(deflection); }, [this] { StopMove(); });
}

// "posx" alone tells whether a place was saved, since the three keys are written together.
void PlayerController::RestoreOrSavePlace() {
    if (engine::Prefs::HasKey("posx")) {
        const glm::vec3 placed = transform().position();
        constexpr float kAnyAngle = std::numeric_limits<float>::max();
        // The floor bounds hold x and z, so their y member limits "posz". Each axis falls back on
        // its own to the scene's value.
        transform().SetPosition(
            {engine::Prefs::GetFloatWithin("posx", floorMin.x, floorMax.x, placed.x), 0,
             engine::Prefs::GetFloatWithin("posz", floorMin.y, floorMax.y, placed.z)});
        transform().SetEulerAngles(
            {0, engine::Prefs::GetFloatWithin("roty", -kAnyAngle, kAnyAngle, 0), 0});
    } else {
        SavePlayerPos();
    }
}

void PlayerController::SavePlayerPos() {
    const glm::vec3 position = transform().position();
    engine::Prefs::SetFloat("posx", position.x);
    engine::Prefs::SetFloat("posz", position.z);
    engine::Prefs::SetFloat("roty", transform().eulerAngles().y);
}

void PlayerController::ShowColl() {
    for (const auto& collider : colls) {
        if (collider)
            collider->SetEnabled(true);
    }
}

void PlayerController::Move(glm::vec2 newMovement) {
    _horizontalMovement = newMovement.x;
    _verticalMovement = newMovement.y;
}

void PlayerController::StopMove() {
    _horizontalMovement = 0;
    _verticalMovement = 0;
}

glm::vec3 PlayerController::GetDesiredMovement(float inputForward, float inputRight) const {
    // Without a camera the world's axes stand in for the view.
    const engine::Camera* camera = scene().mainCamera();
    const glm::vec3 r = camera ? Flat(camera->right()) : glm::vec3(1, 0, 0);
    const glm::vec3 f = camera ? Flat(camera->forward()) : glm::vec3(0, 0, 1);
    // Normalizing again keeps diagonals from being faster: a deflection of (1, 1) gives about 0.71
    // along each axis.
    return engine::math::Normalized(r * inputRight + f * inputForward);
}

void PlayerController::Turn(const glm::vec3& direction) {
    transform().LookAt(transform().position() + direction);
}

void PlayerController::FixedUpdate() {
    const float h = _horizontalMovement;
    const float v = _verticalMovement;
    const float dt = scene().time.deltaTime;
    const glm::vec3 position = transform().position();
    const bool deflected = h != 0 || v != 0;

    glm::vec3 step;
    if (cameraFacing) {
        const glm::vec3 d = GetDesiredMovement(v, h);
        if (deflected)
            Turn(d);
        // The direction has unit length, so a deflection of 0.3 still walks at the full 7 units
        // per second; the world-axis branch below would give 2.1.
        step = d * speed * dt;
    } else {
        if (deflected)
            Turn({h, 0, v});
        step = {h * speed * dt, 0, v * speed * dt};
    }
    if (rigbody)
        rigbody->MovePosition(position + step);

    const bool walking = std::abs(h) > 0.01f || std::abs(v) > 0.01f;
    if (walking && handtip && handtip->activeSelf())
        handtip->SetActive(false);
    // Clears velocity the body has picked up, so it does not drift while the joystick rests.
    if (!walking && rigbody)
        rigbody->velocity = glm::vec3(0);
    Animate(walking);
    if (pickManager)
        pickManager->moveing = walking;
}

void PlayerController::Animate(bool walking) {
    if (!anim)
        return;
    const bool holding = pickManager && pickManager->hold;
    anim->SetBool("Hold", holding);
    // Just the flag for the current pose is written; the other keeps its last value until `hold`
    // changes.
    if (holding) {
        anim->SetBool("HoldWalk", walking);
    } else {
        anim->SetBool("Walk", walking);
    }
}

}  // namespace shopfloor
