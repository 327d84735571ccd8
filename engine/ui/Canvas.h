#pragma once
#include <glm/vec2.hpp>

#include "engine/object/Component.h"
#include "engine/tween/TweenTargets.h"

namespace engine {

// A screen-space canvas. A root canvas (no canvas above it) covers the screen: its units are
// those of `referenceResolution` scaled to the picture (the width and height scales blended
// in log space by `matchWidthOrHeight`: 0 follows the width, 1 the height), and root canvases
// draw in ascending `sortingOrder`, ties in the order they were enabled. A canvas inside
// another (every screen's view is one) groups its nodes and draws in sibling order.
// Content fields: "referenceResolution", "matchWidthOrHeight", "sortingOrder".
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{720.0f, 1280.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsRootCanvas() const;
    // Canvas units to screen pixels for a picture of width × height.
    float ScaleFactorFor(int width, int height) const;
    float ScaleFactor() const { return scaleFactor_; }

private:
    friend class UISystem;
    float scaleFactor_ = 1.0f;
    uint64_t enableOrder_ = 0;
};

// Opacity and input of a subtree: `alpha` multiplies every graphic below; `interactable`
// false makes the widgets below refuse input; `blocksRaycasts` false lets touches pass
// through the subtree's graphics to what lies under them.
// Content fields: "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
class CanvasGroup : public Component, public IAlphaTarget {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// Clips the drawing and the touches of the subtree to this node's rectangle (a scroll
// view's viewport).
class RectMask2D : public Component {};

}  // namespace engine
