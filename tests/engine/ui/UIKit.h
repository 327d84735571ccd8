/*
 * Builds canvas scenes in a test's world and plays touches into a running engine. A test starts
 * with a canvas, hangs nodes or images under it, and steps a frame before it reads positions or
 * pixels. Images are made through the node builder, so both share the same anchor and pivot
 * defaults. The touch helpers step frames themselves, one after each injected event, so the press,
 * the moves and the release fall in separate frames.
 */
#pragma once
// Small builders for canvas-system tests: canvases, rect nodes and images made in code.
#include <glm/vec2.hpp>
#include <string>

#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/TestEngine.h"

namespace ui_test {

inline engine::SceneObject* AddCanvas(engine::World& world, const std::string& name, int sortingOrder = 0) {
    engine::SceneObject* o = world.CreateObject(name);
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return o;
}

// A node with a rectangle; anchors both at `anchor` unless `anchorMax` is given.
inline engine::SceneObject* AddNode(engine::World& world, engine::SceneObject* parent, const std::string& name,
                                    glm::vec2 size, glm::vec2 pos = {0, 0}, glm::vec2 anchor = {0.5f, 0.5f},
                                    glm::vec2 pivot = {0.5f, 0.5f}) {
    // A null parent is allowed: the object is then created with no parent transform.
    engine::SceneObject* o = world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return o;
}

inline engine::Image* AddImage(engine::World& world, engine::SceneObject* parent, const std::string& name,
                               glm::vec2 size, glm::vec2 pos = {0, 0}, engine::Color color = engine::Color::White()) {
    engine::SceneObject* o = AddNode(world, parent, name, size, pos);
    auto* image = o->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

// Presses at `p`, optionally moves to `to`, releases: three frames (plus the move frame).
inline void Tap(engine::Engine& e, glm::vec2 p) {
    e.Input().InjectTouchDown(p);
    e.StepFrames(1);
    e.Input().InjectTouchUp(p);
    e.StepFrames(1);
}

// Takes steps + 2 frames, six by default: the press, the moves and the release.
inline void Drag(engine::Engine& e, glm::vec2 from, glm::vec2 to, int steps = 4) {
    e.Input().InjectTouchDown(from);
    e.StepFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // Evenly spaced points, the last one exactly `to`. From y 640 to 740 in four steps the
        // moves go to 665, 690, 715 and 740.
        e.Input().InjectTouchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        e.StepFrames(1);
    }
    e.Input().InjectTouchUp(to);
    e.StepFrames(1);
}

}  // namespace ui_test
