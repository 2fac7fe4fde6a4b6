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
#include "floor/Putter.h"

namespace shopfloor {

/// A display desk: devices of one kind on an ordered set of slots. Its
/// stock count is saved under "st_itm_" + its save string.
class Desk : public engine::Component {
public:
    using Type = DeviceKind;

    Type type = Type::iphone;
    /// Uniform scale of a display model in its slot.
    float size = 1;
    /// Seconds of a device's flight onto the desk or to a customer.
    float flyspeed = 0.1f;
    std::string savestr;
    /// Devices on the desk, counted from the moment their flight starts.
    int curCount = 0;
    /// Devices sold from this desk since the scene started (for reports).
    int sold = 0;
    /// Slot index found by the last placement or stocked-slot search.
    int randCount = 0;
    /// Parent of the devices flying onto the desk.
    engine::Ref<engine::Transform> realpos;
    engine::Prefab realDeviceTemplate;
    std::vector<engine::Ref<Putter>> putters;
    /// Where a customer stands to buy from the slot of the same index.
    std::vector<engine::Ref<engine::Transform>> targetpos;

    /// Takes the save string, registers with the customer spawner and
    /// brings back the saved devices.
    void Init(const std::string& saves);
    std::string GetTypes() const { return KindName(type); }
    bool Full() const;
    /// Flies `device` onto the first empty slot; `saveit` counts it in the store.
    void PutOnDesk(engine::GameObject& device, bool saveit);
    /// empty = false: the lowest stocked slot, now reserved. empty = true: a
    /// slot to wait at, changing nothing. Null when none qualifies.
    Putter* GetAskedPutPos(bool empty);
    /// Sells the device of the reserved slot `standIndex` to `customer`.
    void BuyOneDevice(int standIndex, const engine::Transform& customer);

private:
    /// The first empty slot, or null.
    Putter* GetAskedPutPos();
    Putter* WaitingSlot();
    engine::Routine PutOneDevice(engine::Ref<Putter> p, int index, float t,
                                 engine::Ref<engine::GameObject> flybox);
    void ThrowAnim(engine::GameObject& device, const glm::vec3& ta);
    std::string SavedCountKey() const { return "st_itm_" + savestr; }
    engine::Ref<engine::GameObject>& ModelOf(int slot);

    // The display model standing in each slot. A sold model keeps flying as
    // the slot's child for a moment, so the first child is not always it.
    std::vector<engine::Ref<engine::GameObject>> models_;
};

}  // namespace shopfloor
