/*
 * Outlines a text by multiplying its vertices: for each offset in the list, further sets are added
 * at the four corners around it. ModifyMesh works in a pooled list, lets AddCopies grow it and
 * writes the result back, so the caller's mesh changes only at the end.
 */
#include "presentation/OutLineVex.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "presentation/ListPool.h"

namespace Vex::UI {

namespace {

// The offset lists' units: 2 % of the font size each.
constexpr float kFontSizeUnit = 0.02f;

}  // namespace

OutLineVex::OutLineVex() : shadowPosList{{0.0f, 0.0f}, {0.0f, -DOWNWIDTH}} {}

engine::Text* OutLineVex::text() {
    if (!m_Text)
        m_Text = GetComponent<engine::Text>();
    return m_Text.get();
}

void OutLineVex::ModifyMesh(std::vector<engine::UIVertex>& vh) {
    if (!IsActive())
        return;
    const engine::Text* label = text();
    if (!label) {
        // Reported once per component, not at every rebuild of the mesh.
        if (!reportedNoText_) {
            engine::Log::Error("OutLineVex on '{}': no text on the object, mesh left as built",
                               gameObject().name);
            reportedNoText_ = true;
        }
        return;
    }

    // Borrowed until the Release below; a return in between would keep the list out of the pool.
    std::vector<engine::UIVertex>& verts = ListPool<engine::UIVertex>::Get();
    verts.assign(vh.begin(), vh.end());
    // The final size, raised once here so that no copy below regrows the list.
    const std::size_t finalSize = verts.size() * shadowPosList.size() * 5;
    if (verts.capacity() < finalSize)
        verts.reserve(finalSize);
    AddCopies(verts, label->fontSize);

    vh.assign(verts.begin(), verts.end());
    ListPool<engine::UIVertex>::Release(verts);
}

void OutLineVex::AddCopies(std::vector<engine::UIVertex>& verts, float fontSize) const {
    const engine::Color32 color = engine::Color32::From(effectColor);
    const float dx = effectDistance.x;
    const float dy = effectDistance.y;
    // With 6 vertices, a zero offset and then a non-zero one, the list grows to 30 and then to 60,
    // the 6 × 2 × 5 reserved by the caller.
    std::size_t start = 0;
    for (const glm::vec2& pos : shadowPosList) {
        const std::size_t end = verts.size();
        // At font size 50 one list unit becomes 1; the outline distance is not scaled this way.
        const float ox = pos.x * fontSize * kFontSizeUnit;
        const float oy = pos.y * fontSize * kFontSizeUnit;
        std::size_t a = end;
        std::size_t b = start;
        if (pos.x * pos.x + pos.y * pos.y >= 1e-10f) {
            // The offset copy itself, whose outline the four copies below then draw.
            ApplyShadowZeroAlloc(verts, color, start, end, ox, oy);
            a = verts.size();
            b = end;
        }
        // Each of the four calls takes the set appended just before it, so the boundaries are
        // noted in between.
        ApplyShadowZeroAlloc(verts, color, b, verts.size(), ox + dx, oy + dy);
        const std::size_t c = verts.size();
        ApplyShadowZeroAlloc(verts, color, a, verts.size(), ox + dx, oy - dy);
        const std::size_t d = verts.size();
        ApplyShadowZeroAlloc(verts, color, c, verts.size(), ox - dx, oy + dy);
        // Noted before the last call, so the next offset starts from the set that call appends.
        start = verts.size();
        ApplyShadowZeroAlloc(verts, color, d, verts.size(), ox - dx, oy - dy);
    }
}

}  // namespace Vex::UI
