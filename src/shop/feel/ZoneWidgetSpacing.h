#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace shopfloor {
class UnlockUI;
}

namespace shopfloor::shop {

/// Keeps the unlock zones' floating widgets readable: after each widget has
/// followed its zone, the ones that would cover another widget or an element
/// of the interface that stays on screen (the wallet, the options button,
/// the tips, the guide's arrow) move to the nearest free place on screen. Widgets highest on
/// screen keep their places first: the back row, already held under the top
/// of the screen, stays over its zones, and a row in front of it that would
/// cover it steps aside, most often down over its own zones.
/// Sits on the zone widgets' interface layer.
class ZoneWidgetSpacing : public engine::Component {
public:
    /// The interface elements the widgets keep clear of, with everything drawn under them.
    std::vector<engine::Ref<engine::GameObject>> keepClear;
    /// A thing in the shop the widgets keep clear of on screen (the guide's
    /// arrows): the box from `low` to `high` about its object, in world units.
    struct InWorld {
        engine::Ref<engine::GameObject> object;
        glm::vec3 low{0};
        glm::vec3 high{0};
    };
    std::vector<InWorld> keepClearInWorld;
    /// Interface units kept free round every widget.
    float gap = 6;

    void LateUpdate() override;

    /// A screen rectangle, in pixels.
    struct Area {
        glm::vec2 min{0};
        glm::vec2 max{0};

        bool Overlaps(const Area& other) const {
            return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y &&
                   other.min.y < max.y;
        }
    };

    /// What `object` and its active children draw, estimated from image sizes
    /// and from texts' font size and length (on the generous side); none when
    /// nothing is drawn.
    static std::vector<Area> DrawnAreas(const engine::GameObject& object);

    /// Lists one frame's placing works in, kept for the next frame.
    struct Scratch {
        std::vector<UnlockUI*> widgets;
        std::vector<Area> taken;
        std::vector<Area> drawn;
        std::vector<glm::vec2> tried;
        std::vector<glm::vec2> blocked;
        std::vector<glm::vec2> next;
    };

private:
    /// Keeps `widgets_` to the layer's children that are widgets, in child order.
    void FindWidgets(const engine::Transform& layer);

    Scratch scratch_;
    std::vector<engine::Ref<UnlockUI>> widgets_;
    std::uint64_t widgetsVersion_ = 0;
};

}  // namespace shopfloor::shop
