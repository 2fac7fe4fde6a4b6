#pragma once
#include <memory>

#include "analytics/PellAppInfo.h"
#include "analytics/PellSettings.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "presentation/LearnManager.h"
#include "presentation/OptionManager.h"
#include "shop/feel/InfoScreen.h"

namespace shopfloor::shop {

/// The options button in the top-left corner of the interface under
/// `uiRoot`, the panel it slides in from the left edge with the sound and
/// vibration switches, and the options object with the effect sound source,
/// a second (background) source and the synthesized effect clips. Returns the
/// options component wired to all of them; it restores the switches when
/// the enclosing build completes (at once outside a build).
OptionManager& BuildOptionsPanel(engine::Scene& scene, engine::Transform& uiRoot);

/// The tutorial guide under `uiRoot`: three stage tips at the top of the
/// screen, two badges for the stages reached, and two arrows. Returns the
/// guide wired to them; the first `UpdateLeadPart` chooses what shows.
LearnManager& BuildTutorialGuide(engine::Scene& scene, engine::Transform& uiRoot);

/// The information screen under `uiRoot`, closed: the app's identity from
/// `app`, the analytics keys from `settings` (secrets masked) and the
/// advertising-identifier state, one row each, centred on the screen. Opens
/// with F1 or a long press on the options button under `uiRoot`, if any.
InfoScreen& BuildInfoScreen(engine::Scene& scene, engine::Transform& uiRoot,
                            std::shared_ptr<const PellSettings> settings, PellAppInfo app);

}  // namespace shopfloor::shop
