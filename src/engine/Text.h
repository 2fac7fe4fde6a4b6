#pragma once
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

/// An interface text.
class Text : public Component {
public:
    Text() : Component(DataOnly{}) {}
    std::string text;
    Color color = Color::White();
    float fontSize = 32;
};

}  // namespace engine
