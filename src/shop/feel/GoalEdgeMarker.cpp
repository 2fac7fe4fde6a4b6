/*
 * Decides each frame whether the guide's arrow is wholly in the picture and, if not, places a
 * badge at the edge pointing to it. LateUpdate picks the active arrow, projects its shapes to a
 * screen box covering the whole bob, and tests that box against the picture. The box's middle then
 * gives a point on the inset edge, which is slid clear of the interface's places before the badge
 * and its chevron are drawn there. Sizes in reference units are multiplied by the canvas scale, as
 * all the work is done in screen units.
 */
#include "shop/feel/GoalEdgeMarker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/CanvasScaler.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "presentation/LearnManager.h"
#include "shop/rules/TutorialProgress.h"

namespace shopfloor::shop {
namespace {

// The chevron's dots step this far apart, in reference units, from its tip back.
constexpr float kChevronStep = 8;
// Its tip stands this far out from the badge's middle.
constexpr float kChevronTip = 10;

bool Within(const glm::vec2 min, const glm::vec2 max, glm::vec2 screen, float margin) {
    return min.x >= margin && min.y >= margin && max.x <= screen.x - margin &&
           max.y <= screen.y - margin;
}

}  // namespace

// `a2` is tried first, so it wins when both arrows are active; null means there is nothing to
// point at.
const engine::GameObject* GoalEdgeMarker::Arrow() const {
    if (!guide)
        return nullptr;
    for (const auto* arrow : {&guide->a2, &guide->a1}) {
        if (*arrow && (*arrow)->activeInHierarchy())
            return arrow->get();
    }
    return nullptr;
}

GoalEdgeMarker::Box GoalEdgeMarker::ScreenBox(const engine::GameObject& arrow,
                                              glm::vec3 shift) const {
    // Starts inside out, so that the first corner sets both ends. An arrow without shapes leaves
    // it so, which Within accepts, and the badge stays hidden.
    Box box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    auto visit = [&](auto& self, const engine::GameObject& part) -> void {
        // An inactive part hides its children too, so the walk stops here.
        if (!part.activeSelf())
            return;
        for (std::size_t i = 0; i < part.componentCount(); ++i) {
            const auto* shape = dynamic_cast<const engine::MeshRenderer*>(&part.component(i));
            if (!shape)
                continue;
            for (int corner = 0; corner < 8; ++corner) {
                // The corner's three bits pick the sides in x, y and z: corner 5 is (0.5, -0.5,
                // 0.5).
                const glm::vec3 side((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                     (corner & 4) ? 0.5f : -0.5f);
                const glm::vec3 world =
                    part.transform().TransformPoint(shape->center + side * shape->size) + shift;
                const glm::vec2 at(view->WorldToScreenPoint(world));
                box = {glm::min(box.min, at), glm::max(box.max, at)};
            }
        }
        for (std::size_t i = 0; i < part.transform().childCount(); ++i)
            self(self, part.transform().GetChild(i)->gameObject());
    };
    visit(visit, arrow);
    return box;
}

GoalEdgeMarker::Box GoalEdgeMarker::BobBox(const engine::GameObject& arrow) const {
    const std::optional<glm::vec3> goal = progress ? progress->GoalPoint() : std::nullopt;
    if (!goal)
        return ScreenBox(arrow, glm::vec3(0));
    // From where the bob has taken the arrow back to where it floats at rest.
    const glm::vec3 rest = *goal + glm::vec3(0, progress->ArrowHeight(), 0);
    // Undoes the present bob: an arrow caught 0.2 above its rest gets a shift of -0.2. The box
    // then does not depend on the moment in the bob, and the badge does not blink in time with it.
    const glm::vec3 shift = rest - arrow.transform().position();
    const glm::vec3 bob(0, TutorialProgress::kBobUnits, 0);
    const Box high = ScreenBox(arrow, shift + bob);
    const Box low = ScreenBox(arrow, shift - bob);
    return {glm::min(high.min, low.min), glm::max(high.max, low.max)};
}

void GoalEdgeMarker::LateUpdate() {
    const engine::GameObject* arrow = view ? Arrow() : nullptr;
    const glm::vec2 screen = scene().screenSize;
    const float scale = engine::CanvasScaler::ScaleFor(screen);
    bool out = false;
    Box box{};
    if (arrow) {
        box = BobBox(*arrow);
        // Once shown, the badge stays until the arrow is back inside by a margin.
        out = !Within(box.min, box.max, screen, shown_ ? hysteresis * scale : 0);
    }
    // Set only after the test above has read last frame's value. At scale 1 a hidden badge appears
    // once the box crosses the edge, and a shown one leaves when the box is 8 inside it.
    shown_ = out;
    if (badge)
        badge->SetActive(shown_);
    if (!shown_)
        return;
    const glm::vec2 target = (box.min + box.max) / 2.0f;
    Show(EdgePoint(target, scale), target, scale, *arrow);
}

glm::vec2 GoalEdgeMarker::EdgePoint(glm::vec2 target, float scale) const {
    const glm::vec2 screen = scene().screenSize;
    const glm::vec2 middle = screen / 2.0f;
    // At least 1, so that a tiny window does not bring a division by zero or a negative reach.
    const glm::vec2 reach = glm::max(middle - edgeInset * scale, glm::vec2(1));
    const glm::vec2 way = target - middle;
    // The way out meets the inset edge where its longer share, against the picture's shape, ends.
    const glm::vec2 shares = glm::abs(way) / reach;
    // In an 800 by 600 picture at scale 1 the reach is (356, 256). A way of (712, 128) has shares
    // 2 and 0.5, so it is halved and ends at (756, 364), on the right inset edge. The floor of
    // 1e-6 leaves a target in the very middle there.
    const float across = std::max({shares.x, shares.y, 1e-6f});
    const glm::vec2 point = middle + way / across;
    // A larger share in y means the top or bottom edge was met, so the badge may slide along x;
    // otherwise it slides along y.
    return OutOfTheInterface(point, shares.y >= shares.x, scale);
}

glm::vec2 GoalEdgeMarker::OutOfTheInterface(glm::vec2 point, bool alongX, float scale) const {
    const glm::vec2 screen = scene().screenSize;
    const auto& keepOut = screen.y > screen.x ? tallKeepOut : wideKeepOut;
    const float half = badgeSize * scale / 2;
    const int axis = alongX ? 0 : 1;
    // Each place pushes the badge to its nearer side; a second pass settles
    // a badge pushed from one place into the next.
    for (int pass = 0; pass < 2; ++pass) {
        for (const InterfaceCorner& corner : keepOut) {
            const glm::vec2 centre = corner.anchor * screen + corner.offset * scale;
            // The place is grown by half a badge on each side, so testing the badge's middle alone
            // tells whether the two overlap.
            const glm::vec2 extent = corner.size * scale / 2.0f + half;
            const glm::vec2 from = point - centre;
            if (std::abs(from.x) >= extent.x || std::abs(from.y) >= extent.y)
                continue;
            const float low = centre[axis] - extent[axis];
            const float high = centre[axis] + extent[axis];
            // A side counts only if the whole badge would still be on the screen there.
            const bool lowFits = low >= half;
            const bool highFits = high <= screen[axis] - half;
            if (!lowFits && !highFits) {
                // The place spans the whole edge: the badge stands just inside it instead.
                const int other = 1 - axis;
                point[other] = centre[other] > screen[other] / 2 ? centre[other] - extent[other]
                                                                 : centre[other] + extent[other];
                continue;
            }
            // A place 100 wide centred at 400, with a badge of 56, gives 322 and 478; a badge at
            // 380 is 58 from the low side and 98 from the high one, so it goes to 322.
            const bool goLow = lowFits && (!highFits || point[axis] - low < high - point[axis]);
            point[axis] = goLow ? low : high;
        }
    }
    // Keeps the whole badge on the screen along its edge. The inner max keeps the upper bound from
    // falling below the lower one, which clamp does not allow, when the screen is smaller than the
    // badge.
    point[axis] = std::clamp(point[axis], half, std::max(half, screen[axis] - half));
    return point;
}

void GoalEdgeMarker::Show(glm::vec2 at, glm::vec2 towards, float scale,
                          const engine::GameObject& arrow) {
    badge->transform().SetPosition({at, 0});
    if (auto* disc = badge->GetComponent<engine::Image>()) {
        // Read at each showing, so the badge follows a change from one arrow to the other.
        if (const auto* look = arrow.GetComponentInChildren<engine::MeshRenderer>())
            disc->color = look->color;
    }
    const glm::vec2 way = towards - at;
    // A badge standing right on its target has no direction to normalize, so it points up.
    const glm::vec2 out = glm::length(way) > 1e-3f ? glm::normalize(way) : glm::vec2(0, 1);
    const glm::vec2 side(-out.y, out.x);
    // The tip, then a pair of dots on each arm behind it.
    for (std::size_t i = 0; i < chevron.size(); ++i) {
        if (!chevron[i])
            continue;
        // Dots 0 to 4 get steps 0, 1, 1, 2, 2, with odd ones on one arm and even ones on the
        // other. Dot 1 stands 2 outwards and 8 aside, dot 3 stands 6 back and 16 aside.
        const float step = static_cast<float>((i + 1) / 2);
        const float arm = (i % 2 == 0 ? 1.0f : -1.0f) * step;
        const glm::vec2 offset =
            out * (kChevronTip - step * kChevronStep) + side * (arm * kChevronStep);
        chevron[i]->transform().SetPosition({at + offset * scale, 0});
    }
}

}  // namespace shopfloor::shop
