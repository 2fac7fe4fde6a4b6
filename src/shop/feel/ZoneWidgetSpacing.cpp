#include "shop/feel/ZoneWidgetSpacing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "player/UnlockUI.h"

namespace shopfloor::shop {
namespace {

using Area = ZoneWidgetSpacing::Area;

// A bold glyph is at most this wide for its font size, on average over a
// text; a line stands this high.
constexpr float kGlyphWidth = 0.62f;
constexpr float kLineHeight = 1.3f;
// Rounds of escapes tried from each blocked place.
constexpr int kEscapeRounds = 3;

// How far a widget strays from its place: a step sideways counts double, so
// that a widget rather moves along the line of sight to its zone.
float Cost(glm::vec2 step) {
    return 2 * std::abs(step.x) + std::abs(step.y);
}

Area Around(glm::vec2 centre, glm::vec2 half) {
    return {centre - half, centre + half};
}

Area TextArea(const engine::Text& text, glm::vec2 at, float scale) {
    const float line = kGlyphWidth * text.fontSize * static_cast<float>(text.text.size());
    float width = line;
    float lines = 1;
    if (text.wrapWidth > 0 && line > text.wrapWidth) {
        width = text.wrapWidth;
        // A break between words leaves part of a line empty: one line more than the share.
        lines = std::ceil(line / text.wrapWidth) + 1;
    }
    const glm::vec2 size = glm::vec2(width, lines * kLineHeight * text.fontSize) * scale;
    float left = at.x - size.x / 2;
    if (text.alignment == engine::TextAnchor::MiddleLeft)
        left = at.x;
    else if (text.alignment == engine::TextAnchor::MiddleRight)
        left = at.x - size.x;
    return {{left, at.y - size.y / 2}, {left + size.x, at.y + size.y / 2}};
}

void Collect(const engine::GameObject& object, std::vector<Area>& areas) {
    if (!object.activeInHierarchy())
        return;
    const engine::Transform& placement = object.transform();
    const glm::vec2 at(placement.position());
    const float scale = std::abs(placement.lossyScale().y);
    if (const auto* image = object.GetComponent<engine::Image>(); image && image->color.a > 0)
        areas.push_back(Around(at, 0.5f * image->size * scale));
    if (const auto* text = object.GetComponent<engine::Text>(); text && !text->text.empty())
        areas.push_back(TextArea(*text, at, scale));
    for (std::size_t i = 0; i < placement.childCount(); ++i)
        Collect(placement.GetChild(i)->gameObject(), areas);
}

/// Where `thing`'s box lands on screen; none while it is off or behind the camera.
std::optional<Area> OnScreen(const ZoneWidgetSpacing::InWorld& thing,
                             const engine::Camera& camera) {
    if (!thing.object || !thing.object->activeInHierarchy())
        return std::nullopt;
    const glm::vec3 at = thing.object->transform().position();
    Area area{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 offset{corner & 1 ? thing.high.x : thing.low.x,
                               corner & 2 ? thing.high.y : thing.low.y,
                               corner & 4 ? thing.high.z : thing.low.z};
        const glm::vec3 point = camera.WorldToScreenPoint(at + offset);
        if (!(point.z > 0))
            return std::nullopt;
        area.min = glm::min(area.min, glm::vec2(point));
        area.max = glm::max(area.max, glm::vec2(point));
    }
    return area;
}

/// Where one widget may stand: inside `low`..`high` and clear of every area taken.
struct Room {
    glm::vec2 low;
    glm::vec2 high;
    glm::vec2 half;
    const std::vector<Area>& taken;
    // The search's lists, kept by the caller from frame to frame.
    ZoneWidgetSpacing::Scratch& scratch;

    bool Free(glm::vec2 at) const {
        if (at.x < low.x || at.y < low.y || at.x > high.x || at.y > high.y)
            return false;
        const Area area = Around(at, half);
        return std::none_of(taken.begin(), taken.end(),
                            [&](const Area& other) { return area.Overlaps(other); });
    }

    /// The free place nearest to `wanted` (by `Cost`): from each blocked place, the
    /// widget steps just past each area it covers, to the left, right, below
    /// or above it, for a few rounds. None found: `wanted`.
    glm::vec2 Nearest(glm::vec2 wanted) const {
        std::vector<glm::vec2>& tried = scratch.tried;
        std::vector<glm::vec2>& blocked = scratch.blocked;
        std::vector<glm::vec2>& next = scratch.next;
        glm::vec2 best = wanted;
        float bestDistance = Free(wanted) ? 0 : INFINITY;
        if (bestDistance == 0)
            return wanted;
        tried.assign(1, wanted);
        blocked.assign(1, wanted);
        for (int round = 0; round < kEscapeRounds && !blocked.empty(); ++round) {
            next.clear();
            for (const glm::vec2 from : blocked) {
                const Area area = Around(from, half);
                for (const Area& other : taken) {
                    if (!area.Overlaps(other))
                        continue;
                    for (const glm::vec2 step : {glm::vec2(other.min.x - half.x, from.y),
                                                 glm::vec2(other.max.x + half.x, from.y),
                                                 glm::vec2(from.x, other.min.y - half.y),
                                                 glm::vec2(from.x, other.max.y + half.y)}) {
                        const glm::vec2 at = glm::clamp(step, low, high);
                        if (std::find(tried.begin(), tried.end(), at) != tried.end())
                            continue;
                        tried.push_back(at);
                        const float distance = Cost(at - wanted);
                        if (Free(at)) {
                            if (distance < bestDistance) {
                                best = at;
                                bestDistance = distance;
                            }
                        } else {
                            next.push_back(at);
                        }
                    }
                }
            }
            blocked.swap(next);
        }
        return best;
    }
};

}  // namespace

std::vector<Area> ZoneWidgetSpacing::DrawnAreas(const engine::GameObject& object) {
    std::vector<Area> areas;
    Collect(object, areas);
    return areas;
}

void ZoneWidgetSpacing::FindWidgets(const engine::Transform& layer) {
    // The customers' rings share the layer: a crowd's thousands of children
    // are looked through only when the layer's children change.
    if (layer.childrenVersion() == widgetsVersion_)
        return;
    widgetsVersion_ = layer.childrenVersion();
    widgets_.clear();
    for (std::size_t i = 0; i < layer.childCount(); ++i) {
        if (auto* widget = layer.GetChild(i)->gameObject().GetComponent<UnlockUI>())
            widgets_.emplace_back(widget);
    }
}

void ZoneWidgetSpacing::LateUpdate() {
    // Every frame, so the lists are kept: a frame allocates nothing.
    const engine::Transform& layer = transform();
    FindWidgets(layer);
    std::vector<UnlockUI*>& widgets = scratch_.widgets;
    widgets.clear();
    for (const engine::Ref<UnlockUI>& found : widgets_) {
        if (UnlockUI* widget = found.get(); widget && widget->gameObject().activeInHierarchy())
            widgets.push_back(widget);
    }
    // Highest first, equal heights in child order: an insertion sort keeps
    // that order without the buffer std::stable_sort asks the heap for.
    const auto higher = [](const UnlockUI* a, const UnlockUI* b) {
        return a->transform().position().y > b->transform().position().y;
    };
    for (std::size_t i = 1; i < widgets.size(); ++i) {
        for (std::size_t j = i; j > 0 && higher(widgets[j], widgets[j - 1]); --j)
            std::swap(widgets[j], widgets[j - 1]);
    }

    const float scale = std::abs(layer.lossyScale().y);
    const glm::vec2 margin(gap * scale);
    std::vector<Area>& taken = scratch_.taken;
    taken.clear();
    for (const auto& element : keepClear) {
        if (!element)
            continue;
        scratch_.drawn.clear();
        Collect(*element, scratch_.drawn);
        for (const Area& area : scratch_.drawn)
            taken.push_back({area.min - margin, area.max + margin});
    }
    if (const engine::Camera* camera = scene().mainCamera()) {
        for (const InWorld& thing : keepClearInWorld) {
            if (const std::optional<Area> area = OnScreen(thing, *camera))
                taken.push_back({area->min - margin, area->max + margin});
        }
    }
    const glm::vec2 screen = scene().screenSize;
    for (UnlockUI* widget : widgets) {
        const glm::vec2 half = 0.5f * widget->size * scale;
        // The same bounds the widget keeps to by itself.
        const glm::vec2 low = half + margin;
        const glm::vec2 high = screen - half - margin - glm::vec2(0, widget->topBand * scale);
        const Room room{low, glm::max(low, high), half, taken, scratch_};
        const glm::vec3 at = widget->transform().position();
        const glm::vec2 place = room.Nearest(glm::vec2(at));
        widget->transform().SetPosition({place, at.z});
        taken.push_back({place - half - margin, place + half + margin});
    }
}

}  // namespace shopfloor::shop
