#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Ref.h"
#include "engine/ShadowEffect.h"
#include "engine/Text.h"
#include "engine/UIVertex.h"

namespace Vex::UI {

/// An outlined interface text with a thick drop copy below it: each mesh
/// rebuild turns the glyph quads into four outline copies, a drop copy with
/// its own four outline copies, and the unchanged glyphs drawn last, on top.
/// Works on a list borrowed from the shared vertex list pool, so a rebuild
/// allocates no list once the pool is warm.
class OutLineVex : public engine::ShadowEffect {
public:
    /// The drop distance, in units of 2 % of the font size.
    static constexpr float DOWNWIDTH = 6.0f;

    OutLineVex();

    /// The text component on the same object, looked up once and cached.
    engine::Text* text();

    /// Replaces the text's vertices by the outlined text, ten copies of the
    /// glyphs for the default offsets. Leaves them as built when the effect
    /// is inactive or the object has no text.
    void ModifyMesh(std::vector<engine::UIVertex>& vh) override;

private:
    void AddCopies(std::vector<engine::UIVertex>& verts, float fontSize) const;

    engine::Ref<engine::Text> m_Text;
    // No offset, then the drop offset (0, -DOWNWIDTH).
    std::vector<glm::vec2> shadowPosList;
    bool reportedNoText_ = false;
};

}  // namespace Vex::UI
