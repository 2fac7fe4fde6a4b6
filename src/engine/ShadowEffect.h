#pragma once
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/UIVertex.h"

namespace engine {

/// A mesh effect on an interface graphic: whenever the graphic's mesh is
/// rebuilt, `ModifyMesh` may rewrite its vertices. The base draws nothing by
/// itself; it supplies the settings and the shadow-copy operation that drop
/// shadows and outlines are made of.
class ShadowEffect : public Component {
public:
    ShadowEffect() : Component(DataOnly{}) {}

    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    /// The shadow's offset in interface units (x right, y up).
    glm::vec2 effectDistance{1.0f, -1.0f};
    /// Whether a shadow vertex keeps the graphic's own transparency.
    bool useGraphicAlpha = true;

    /// Enabled and on an active object; an inactive effect leaves the mesh alone.
    bool IsActive() const { return isActiveAndEnabled(); }

    /// Called with the graphic's triangle-list vertices each time its mesh is
    /// rebuilt; replaces them in place. The base leaves them as built.
    virtual void ModifyMesh(std::vector<UIVertex>& vertices);

protected:
    /// For every vertex i in [start, end): appends an unchanged copy of it at
    /// the end of `verts`, and turns vertex i itself into a shadow vertex moved
    /// by (x, y) in `color` (alpha scaled by the vertex's own alpha when
    /// `useGraphicAlpha` is on). Reserves room for the copies first, so a list
    /// already large enough never regrows. [Limits: start <= end <= verts.size(),
    /// an end past the list is cut to its size]
    void ApplyShadowZeroAlloc(std::vector<UIVertex>& verts, Color32 color, std::size_t start,
                              std::size_t end, float x, float y) const;
};

}  // namespace engine
