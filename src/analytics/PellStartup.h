#pragma once
#include "engine/Component.h"

namespace shopfloor {

/// The kit's start-up component: reports one started game, with no level
/// number, when the scene's first frame begins.
class PellStartup : public engine::Component {
public:
    void Start() override;
};

}  // namespace shopfloor
