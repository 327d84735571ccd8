/*
 * Registers a canvas with the UI system while it is enabled and works out its scale from reference
 * units to pixels.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Awake() {
    if (!GameObject().GetComponent<RectTransform>()) GameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (Engine* e = Engine::TryCurrent()) EnsureUI(*e).Register(*this);
}

void Canvas::OnDisable() {
    // Unlike OnEnable, this only looks the UI system up, so disabling never creates one.
    if (Engine* e = Engine::TryCurrent())
        if (UISystem* ui = e->GetSystem<UISystem>()) ui->Unregister(*this);
}

bool Canvas::IsRootCanvas() const {
    // Disabled canvases above do not count.
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (const Canvas* c = t->GameObject().GetComponent<Canvas>(); c && c->Enabled()) return false;
    return true;
}

float Canvas::ScaleFactorFor(int width, int height) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || width <= 0 || height <= 0) return 1.0f;
    // Blending logarithms gives a geometric mean: width scale 2 and height scale 1 at 0.5 yield
    // about 1.41, not 1.5.
    const float lw = std::log2(static_cast<float>(width) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(height) / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

}  // namespace engine
