/*
 * Builds the colour and touch area that concrete graphics share: a Paint takes its tint from
 * DrawColor and may pass it through ApplyMeshEffect just before drawing.
 */
#include "engine/ui/Graphic.h"

#include "engine/object/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::Rect() const { return GameObject().GetComponent<RectTransform>(); }

Rect2D Graphic::ScreenRect() const {
    const RectTransform* rect = Rect();
    return rect ? rect->ScreenRect() : Rect2D{};
}

bool Graphic::HitTest(glm::vec2 p) const { return raycastTarget && ScreenRect().Contains(p.x, p.y); }

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color;
    if (material) {
        c.r *= material->color.r;
        c.g *= material->color.g;
        c.b *= material->color.b;
        c.a *= material->color.a;
    }
    c.r *= stateTint.r;
    c.g *= stateTint.g;
    c.b *= stateTint.b;
    c.a *= stateTint.a * groupAlpha;
    return c;
}

void Graphic::ApplyMeshEffect(Canvas2D& canvas, Color& tint) const {
    for (const auto& component : GameObject().Components()) {
        const auto* effect = dynamic_cast<const UIMeshEffect*>(component.get());
        // The first live effect wins and ends the search; disabled or dying ones are passed over.
        if (!effect || !effect->Enabled() || effect->IsDestroying()) continue;
        Color top = tint, bottom = tint;
        effect->ModifyColors(top, bottom);
        // The top colour returns to the caller as its draw colour, while the bottom one waits in
        // the canvas for the next draw.
        tint = top;
        canvas.SetNextGradient(bottom);
        return;
    }
}

}  // namespace engine
