#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "engine/Transform.h"

namespace shopfloor {

/// The floating widget of an unlock zone: the money still missing and a
/// progress ring, floating a fixed height over the zone it belongs to.
class UnlockUI : public engine::Component {
public:
    /// The money icon; it jumps at every payment step.
    engine::Ref<engine::GameObject> cashObj;
    /// The money still missing.
    engine::Ref<engine::Text> textMesh;
    /// The progress ring: the share of the price paid.
    engine::Ref<engine::Image> fill;
    /// The zone the widget floats over.
    engine::Ref<engine::Transform> unlockparent;

    void Init(engine::Transform& pa);
    void Update() override;
};

}  // namespace shopfloor
