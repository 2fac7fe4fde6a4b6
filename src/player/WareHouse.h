#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "floor/Device.h"

namespace shopfloor {

/// A stock pile: boxes of one device kind appear on a timer up to capacity,
/// laid out on a grid under `putpos`; the player takes the top box. Its box
/// count is saved under "bar_itm_" + its save string.
class WareHouse : public engine::Component {
public:
    using Type = DeviceKind;

    Type type = Type::iphone;
    /// Boxes per row and rows per layer. [Limits: >= 1; smaller counts as 1]
    int x = 4;
    int y = 8;
    /// The timer adds boxes only while the count is below this.
    int maxItemCarry = 0;
    /// Spacing of columns, rows and layers.
    float 长 = 1.2f;
    float 宽 = 0.45f;
    float 高 = 0.6f;
    float spawntime = 0.5f;
    /// One boxed device (with a `Device`).
    engine::Prefab foodTemplate;
    float curspawntime = 0;
    engine::Ref<engine::Transform> putpos;
    int curItemCount = 0;
    /// The boxes in placement order; the last is the top box.
    std::vector<engine::Ref<engine::GameObject>> itms;
    std::string savestr;

    std::string GetTypes() const { return KindName(type); }
    /// Gives the pile its save string and rebuilds its saved boxes.
    void Init(const std::string& saves);
    /// Adds `itmNum` boxes, one every `t` seconds, counting them in the store
    /// when `savenow`. Start it on the pile.
    engine::Routine PutItemOnGround(int itmNum, bool savenow, float t);
    /// Takes the top box off the pile and hands it over; null when empty.
    engine::GameObject* PlayerCollectItm();
    /// The local position of grid cell `n`.
    glm::vec3 CellPosition(int n) const;

    void Update() override;

private:
    void LoadLastData();
    void AutoSaveData(const std::string& str, int num) const;
    std::string SavedCountKey() const { return "bar_itm_" + savestr; }
};

}  // namespace shopfloor
