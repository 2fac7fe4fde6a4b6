#pragma once
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

/// Where a text stands against its object's position: its left end, its
/// middle or its right end there, centred up and down.
enum class TextAnchor { MiddleLeft, MiddleCenter, MiddleRight };

/// An interface text.
class Text : public Component {
public:
    Text() : Component(DataOnly{}) {}
    std::string text;
    Color color = Color::White();
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Lines break between words to stay within this width (in the object's
    /// units, scaled like the font size); 0 keeps the text on one line.
    float wrapWidth = 0;
    /// A rounded plate drawn behind the lines, fitted to them, when its
    /// alpha is above 0: a dark text stays legible over the scene.
    Color plate{0, 0, 0, 0};
};

}  // namespace engine
