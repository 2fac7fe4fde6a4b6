/*
 * Helpers that turn a bare object into something drawn: meshes for the world, images and labels
 * for the interface. The scene creates the objects and the objects create their components, so the
 * references handed back are for further adjustment, not for keeping alive.
 */
#include "shop/Shapes.h"

#include "engine/Scene.h"
#include "presentation/OutLineVex.h"

namespace shopfloor::shop {
namespace {
constexpr engine::Color kSkin{0.98f, 0.8f, 0.65f, 1};
constexpr engine::Color kOutline{0.08f, 0.08f, 0.12f, 0.9f};
// The outline's width as a share of the font size.
constexpr float kOutlineWidth = 0.045f;

// The weights add up to 1 and favour green, as the eye does. A dark {0.15, 0.18, 0.25} gives about
// 0.18 and stays plain, while a yellow {1, 0.93, 0.45} gives about 0.9 and gets the outline.
bool Light(const engine::Color& color) {
    return 0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 0.5f;
}
}  // namespace

void AddShape(engine::GameObject& object, engine::MeshShape shape, glm::vec3 size, glm::vec3 center,
              engine::Color color) {
    auto& mesh = object.AddComponent<engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.size = size;
    mesh.center = center;
    mesh.color = color;
}

engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 localPosition) {
    engine::GameObject& child = parent.scene().CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

engine::Image& AddImage(engine::GameObject& object, const char* sprite, engine::Color color,
                        glm::vec2 size) {
    auto& image = object.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.color = color;
    image.size = size;
    return image;
}

engine::Text& AddLabel(engine::GameObject& object, std::string text, float fontSize,
                       engine::Color color) {
    auto& label = object.AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    if (Light(color)) {
        auto& outline = object.AddComponent<Vex::UI::OutLineVex>();
        outline.effectColor = kOutline;
        // The width grows with the text: font size 30 gives 1.35.
        const float width = fontSize * kOutlineWidth;
        outline.effectDistance = {width, -width};
    }
    return label;
}

void AddFigure(engine::GameObject& object, engine::Color shirt, float height) {
    const float width = height * 0.5f;
    AddShape(object, engine::MeshShape::Capsule, {width, height, width}, {0, height / 2, 0}, shirt);
    engine::GameObject& head = object.scene().CreateObject("Head", &object.transform());
    // For a height of 2 the head is 0.72 across with its centre at 2.324, so its underside at
    // 1.964 sinks slightly into the body and leaves no gap.
    const float headSize = height * 0.36f;
    AddShape(head, engine::MeshShape::Sphere, glm::vec3(headSize),
             {0, height + headSize * 0.45f, 0}, kSkin);
}

}  // namespace shopfloor::shop
