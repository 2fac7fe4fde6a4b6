#pragma once
#include "engine/Component.h"

namespace shopfloor::shop {

/// Completes the tutorial's steps as the player plays, and shows the next
/// one: the first box taken up, the first device on a desk, and the first
/// money collected from the pile. Sits beside the shop's `LearnManager`.
class TutorialProgress : public engine::Component {
public:
    void Update() override;

private:
    /// Writes `flag` = 1 and refreshes the guide.
    void Complete(const char* flag);

    bool moneyWaiting_ = false;
};

}  // namespace shopfloor::shop
