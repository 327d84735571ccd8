#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Canvas2D.h"
#include "engine/tween/TweenTargets.h"

namespace engine {

class RectTransform;

// Something drawn on a canvas inside its node's rectangle. `color` tints it (and is what
// fades drive); a `material` multiplies its colour in (the grey "Gray/MatGray" greys a
// picture out); `raycastTarget` makes it take touches. A selectable widget tints its target
// graphic by its state (stateTint).
// Content fields: "color", "raycastTarget", "material".
class Graphic : public Component, public IAlphaTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;
    Color stateTint = Color::White();

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    RectTransform* Rect() const;
    Rect2D ScreenRect() const;
    // Draws into the canvas with the subtree's group alpha.
    virtual void Paint(Canvas2D& canvas, float groupAlpha) const = 0;
    // Whether a touch at this screen point lands on it (its rectangle, when it takes touches).
    virtual bool HitTest(glm::vec2 screenPoint) const;

protected:
    // color × material × state tint, alpha × group alpha; and a gradient when a mesh effect
    // on the node asks for one.
    Color DrawColor(float groupAlpha) const;
    void ApplyMeshEffect(Canvas2D& canvas, Color& tint) const;
};

// A component that changes how the graphic on its node is coloured: it receives the top
// and bottom colours of the rectangle (both the tint at first).
class UIMeshEffect : public Component {
public:
    virtual void ModifyColors(Color& top, Color& bottom) const = 0;
};

// Draws the text of a `Text` on its node four more times, offset by ± `effectDistance`,
// in `effectColor`, under the text.
// Content fields: "effectColor", "effectDistance".
class Outline : public Component {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
};

}  // namespace engine
