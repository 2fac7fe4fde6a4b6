#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace shopfloor {

class CustumerAI;

/// A customer's progress ring: an interface image floating over the
/// customer's head that fills over a wait and tells the customer when full.
class Waiting : public engine::Component {
public:
    /// The customer's object; the ring floats 4.5 units above it.
    engine::Ref<engine::GameObject> target;
    /// The ring image; its fill amount shows the progress.
    engine::Ref<engine::Image> fillImg;
    /// A wait has been started.
    bool loading = false;
    /// The running wait is the buying wait (else the paying wait).
    bool buyload = false;
    engine::Ref<CustumerAI> custumerAI;
    /// Seconds elapsed in the running wait, and its length.
    float curtime = 0;
    float tartime = 0;

    /// Binds the ring to its customer and hides it.
    void Init(engine::GameObject& tar, CustumerAI& custumer);
    /// Shows the ring and starts a wait of `t` seconds; `buying` tells which wait.
    void LoadNow(float t, bool buying);
    void Update() override;

private:
    void FollowTarget();
};

}  // namespace shopfloor
