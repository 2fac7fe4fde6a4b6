#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "physics/Rigidbody.h"

namespace shopfloor {

class PickManager;

/// The player's figure: walks with the joystick every physics step, turns to
/// its direction of travel, sets its walk animations, pauses carrying while
/// it walks, and keeps its place in "posx", "posz" and "roty".
class PlayerController : public engine::Component {
public:
    static engine::Ref<PlayerController> instance;

    /// Joystick axes relative to the main camera's view (else to the world's x and z).
    bool cameraFacing = true;
    /// World units per second.
    float speed = 7;
    float _horizontalMovement = 0;
    float _verticalMovement = 0;
    engine::Ref<physics::Rigidbody> rigbody;
    engine::Ref<engine::Animator> anim;
    engine::Ref<PickManager> pickManager;
    /// A hint hidden once the player walks.
    engine::Ref<engine::GameObject> handtip;
    /// Switched on 0.2 s after creation.
    std::vector<engine::Ref<engine::Collider>> colls;
    /// The floor's extent in x and z: a saved place outside it (or not a
    /// number) is refused and the figure starts where the scene put it.
    glm::vec2 floorMin{-1000, -1000};
    glm::vec2 floorMax{1000, 1000};

    void Awake() override;
    void FixedUpdate() override;

    /// The joystick's deflection: x to the right, y forward.
    void Move(glm::vec2 newMovement);
    void StopMove();
    /// The camera-relative direction of a deflection: a unit vector, or zero.
    glm::vec3 GetDesiredMovement(float inputForward, float inputRight) const;

private:
    void RestoreOrSavePlace();
    void SavePlayerPos();
    void ShowColl();
    void Turn(const glm::vec3& direction);
    void Animate(bool walking);
};

}  // namespace shopfloor
