/*
 * Appends each original vertex and turns its old slot into the shadow, so shadows come before the
 * appended originals in the list.
 */
#include "engine/ShadowEffect.h"

#include <algorithm>

namespace engine {

void ShadowEffect::ModifyMesh(std::vector<UIVertex>& /*vertices*/) {}

void ShadowEffect::ApplyShadowZeroAlloc(std::vector<UIVertex>& verts, Color32 color,
                                        std::size_t start, std::size_t end, float x,
                                        float y) const {
    end = std::min(end, verts.size());
    if (start >= end)
        return;
    verts.reserve(verts.size() + (end - start));
    for (std::size_t i = start; i < end; ++i) {
        UIVertex vertex = verts[i];
        verts.push_back(vertex);
        vertex.position.x += x;
        vertex.position.y += y;
        // verts[i] still holds the original here, so its alpha can scale the shadow's: 128 * 128 /
        // 255 gives 64, rounded down.
        Color32 shadow = color;
        if (useGraphicAlpha)
            shadow.a = static_cast<std::uint8_t>(shadow.a * verts[i].color.a / 255);
        vertex.color = shadow;
        verts[i] = vertex;
    }
}

}  // namespace engine
