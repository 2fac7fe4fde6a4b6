#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace shopfloor {

class Desk;

/// One slot of a display desk.
class Putter : public engine::Component {
public:
    enum class State { 空 = 0, 准备卖出 = 1, 在架 = 2 };

    engine::Ref<Desk> desk;
    /// The slot's place in its desk's slot list; also picks its stand point.
    int index = 0;
    /// No customer has reserved the slot since it was created or last stocked.
    bool 没有人 = true;
    /// The point a customer at the stand point turns to face.
    engine::Ref<engine::Transform> needlook;
    State state = State::空;

    void Awake() override;
    /// 1: empty and unclaimed; 2: reserved by a customer; 3: stocked. Others change nothing.
    void SetState(int type);
};

}  // namespace shopfloor
