#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace shopfloor {

/// The tutorial guide: shows the guide objects, tips and arrows of the stage
/// the saved flags "lead1", "lead2", "lead3_1" and "lead3_2" have reached.
/// It only reads the flags; whatever completes a step writes its flag and
/// then calls `UpdateLeadPart`.
class LearnManager : public engine::Component {
public:
    /// Shown from the second stage on.
    engine::Ref<engine::GameObject> lead1;
    /// Shown when the guide is finished.
    engine::Ref<engine::GameObject> lead2;
    /// The tips of the first, second and third stage.
    engine::Ref<engine::GameObject> t1;
    engine::Ref<engine::GameObject> t2;
    engine::Ref<engine::GameObject> t3;
    engine::Ref<engine::GameObject> a1;
    /// Shown in place of `a1`.
    engine::Ref<engine::GameObject> a2;

    void Awake() override;

    /// Shows the objects of the stage the flags have reached and hides the
    /// others of that stage; objects the stage does not name keep their state.
    void UpdateLeadPart();
    /// Hides `a1` and shows `a2`.
    void CahngeArrow();
};

}  // namespace shopfloor
