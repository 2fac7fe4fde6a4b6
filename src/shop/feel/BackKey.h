#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "presentation/OptionManager.h"
#include "shop/feel/InfoScreen.h"

namespace shopfloor::shop {

/// Escape, and a phone's back gesture, close what lies on top: the
/// information screen first, then the options panel, then the staff panel.
/// One press closes one of them; with none open it does nothing.
class BackKey : public engine::Component {
public:
    enum class Panel { None, Info, Options, Staff };

    engine::Ref<InfoScreen> infoScreen;
    engine::Ref<OptionManager> options;
    engine::Ref<engine::GameObject> staffPanel;

    void Update() override;
    /// The open one the next press closes; none when none is open.
    Panel Top() const;

private:
    void CloseTop();
};

}  // namespace shopfloor::shop
