/*
 * Times a message on the unscaled clock: enabling it stamps the moment, and each update works out
 * the opacity from the time elapsed.
 */
#include "presentation/FadingBanner.h"

#include <algorithm>

#include "engine/Scene.h"

namespace shopfloor::shop {

void FadingBanner::Awake() {
    // Read before the zeroing below, since every later opacity is a share of it.
    if (label)
        alpha_ = label->color.a;
    SetAlpha(0);
}

void FadingBanner::OnEnable() {
    const bool playing = scene().time.frameCount > 0;
    shownAt_ = playing ? scene().time.unscaledTime : -1;
    SetAlpha(playing ? 1 : 0);
}

void FadingBanner::Update() {
    if (shownAt_ < 0)
        return;
    const auto shown = static_cast<float>(scene().time.unscaledTime - shownAt_);
    // With the defaults, 3.8 s gives (3.8 - 3.5) / 0.6 = 0.5, half opacity; the hold gives
    // negatives, clamped to full.
    const float fade = fadeSeconds > 0 ? (shown - holdSeconds) / fadeSeconds : 1;
    SetAlpha(1 - std::clamp(fade, 0.0f, 1.0f));
    if (shown >= holdSeconds + fadeSeconds)
        shownAt_ = -1;
}

void FadingBanner::SetAlpha(float share) {
    if (label)
        label->color.a = alpha_ * share;
}

}  // namespace shopfloor::shop
