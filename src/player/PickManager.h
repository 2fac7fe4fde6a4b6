#pragma once
#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

namespace shopfloor {

class Desk;
class GameManager;
class SaveManager;
class WareHouse;

/// The figure's carrying: while it stands still, boxes move one at a time
/// from a stock pile into the hand stack and from there onto a desk of the
/// same kind. It also starts money collection and opens the staff panel.
class PickManager final : public engine::Component {
public:
    /// Devices in the hand stack.
    int currentCount = 0;
    /// Money bundles in the back stack.
    int currentCountmoy = 0;
    /// Bundles per column of the back stack. [Limits: >= 1]
    int gao = 5;
    /// Seconds left until the next pick or put.
    float currentFillSpeed = 0;
    /// Seconds of a box's flight into the hand stack.
    float pickspeed = 0;
    engine::Ref<engine::Transform> handpos;
    engine::Ref<engine::Transform> backpos;
    engine::Ref<Desk> deskInRange;
    engine::Ref<WareHouse> wareHouseInRange;
    /// The hand stack is not empty.
    bool hold = false;
    /// The figure is walking; written by the movement every physics step.
    bool moveing = false;
    bool inputting = false;
    bool inpicking = false;
    bool inHRing = false;
    std::vector<engine::Ref<engine::GameObject>> iphones;
    std::vector<engine::Ref<engine::GameObject>> ipads;
    std::vector<engine::Ref<engine::GameObject>> macs;
    /// Every carried device in stack order, bottom first.
    std::vector<engine::Ref<engine::GameObject>> alldevlist;
    /// The back stack's bundles, bottom first.
    std::vector<engine::Ref<engine::GameObject>> moyCarryList;
    engine::Ref<SaveManager> saveManager;
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::GameObject> hrPanel;
    engine::Prefab moneyTemplate;
    /// The phone vibrates at every box taken or put: the player's figure
    /// does; a staff member's hands, carrying with the same steps, do not.
    bool haptic = true;

    void Awake() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void FlyToBack(engine::GameObject& itm);
    void SpawnToBack();
    void SpendOneMoney(int c);

private:
    int GetCountByTyprStr(const std::string& typestr);
    std::vector<engine::Ref<engine::GameObject>>* GetListByTypeStr(const std::string& typestr);
    void UpdateHeight(int idx);
    void FlyToHand(engine::GameObject* itm, const std::string& types);
    void PutOne();
    /// Runs the shared countdown down by this frame; true when it ran out (and is reloaded).
    bool CountdownDone();
    /// Places `itm` under the back anchor as the next bundle; returns its column slot.
    glm::vec3 TakeOnBack(engine::GameObject& itm, float rowHeight);
    void ShowPanel(bool shown);

    // The move of each carried device's flight into the hands, in stack order:
    // a device that drops a level during its flight must not be carried back up.
    std::vector<engine::TweenHandle> handFlights_;
};

}  // namespace shopfloor
