#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace shopfloor::shop {

/// A short message that says its piece when its object is shown during
/// play, then fades out and leaves the screen; shown while the scene is
/// being restored (before its first frame), it stays quiet.
class FadingBanner : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    /// Seconds at full strength, then seconds to fade out.
    float holdSeconds = 3.5f;
    float fadeSeconds = 0.6f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void SetAlpha(float alpha);

    double shownAt_ = -1;
    float alpha_ = 1;
};

}  // namespace shopfloor::shop
