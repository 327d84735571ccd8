#pragma once
#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/object/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;
class Canvas2D;
class RectTransform;
class Component;
class Graphic;
class SceneObject;
class Transform;

// The canvas system of an engine (added on first use by EnsureUI): keeps the enabled
// canvases, sizes the root ones to the screen, walks them to draw (in root-canvas order,
// then sibling order, depth first) and to find what a touch lands on, and turns the
// engine's first touch (or the mouse pointer) into widget events.
//
// Each frame, in AfterUpdate (after the components' Update, before tweens step):
//   1. root canvases are sized to the picture and every node's layout is kept up to date;
//   2. the raycast finds the topmost graphic that takes touches under the pointer;
//   3. events go out: enter/exit as the pointer moves between widgets (a finger enters on
//      press and exits on release), down on a press, up on release, click when the release
//      is over the widget that was pressed and no drag took the gesture over, begin-drag /
//      drag / end-drag once the finger has moved kDragThreshold pixels.
// The walks only collect; handlers run after them, so a click may show, close or destroy
// anything. Canvases enabled or disabled while a walk runs join or leave through the
// engine's deferred calls.
class UISystem : public EngineSystem {
public:
    static constexpr float kDragThreshold = 10.0f;

    explicit UISystem(Engine& engine);
    ~UISystem() override;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    size_t CanvasCount() const { return canvases_.size(); }

    // Sizes the root canvases to the engine's screen and relays out every node.
    void Layout();
    // Records every visible graphic into `canvas`.
    void Paint(Canvas2D& canvas);
    // The topmost graphic under a screen point that takes touches; null when none.
    Graphic* Raycast(glm::vec2 screenPoint);
    // Every graphic under the point that takes touches, topmost first.
    void RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out);
    bool IsPointerOverUI(glm::vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    // The widget a press at the point would reach (nearest press handler up from the topmost
    // graphic); null when the touch would hit nothing that takes presses.
    Component* PressTargetAt(glm::vec2 screenPoint);

    // Pixel size of a sprite by resource path (PNG header), cached; false when unreadable.
    bool SpriteSize(const std::string& sprite, int& width, int& height);

    void AfterUpdate(float dt) override;

private:
    struct WalkScope;
    void CollectRoots();
    // Lays out node's children; rect is node's rectangle node (may be null) and size its Size().
    void LayoutNode(Transform& node, const RectTransform* rect, glm::vec2 size);
    void PaintNode(Transform& node, Canvas2D& canvas, float alpha);
    void RaycastNode(Transform& node, glm::vec2 p, bool blocked, std::vector<Graphic*>* all, Graphic*& top);
    static Component* FindHandler(SceneObject* from, bool drag);
    void Dispatch();
    void SetHover(Component* handler, const PointerEventData& e);
    void AttachPainter();

    Engine& engine_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    uint64_t enableCounter_ = 0;
    int walking_ = 0;
    int painter_ = 0;
    std::size_t systemsLookedAt_ = 0;  // systems there were when a renderer was last looked for

    // The pointer.
    Ref<Component> hovered_;
    Ref<Component> pressed_;
    Ref<Component> dragTarget_;
    bool pressCancelled_ = false;
    bool pointerSeen_ = false;
    glm::vec2 lastPointer_{-1.0f};
    PointerEventData event_;

    std::map<std::string, std::pair<int, int>, std::less<>> spriteSizes_;
};

// The engine's canvas system, added on first use.
UISystem& EnsureUI(Engine& engine);

}  // namespace engine
