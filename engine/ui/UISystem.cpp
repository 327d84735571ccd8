/*
 * Lays out, draws and hit-tests the trees under the registered canvases, and turns the first touch
 * or the mouse into handler calls. Layout, Paint and the raycasts share one pattern: hold a
 * WalkScope, refill roots_ in drawing order, then recurse through the transforms. AfterUpdate
 * drives a frame by laying out first and dispatching second, while Paint is called back by the
 * frame renderer once a painter is attached. Dispatch carries the gesture from frame to frame in
 * pressed_, dragTarget_, pressCancelled_ and event_, and reaches widgets through Ref so that one
 * destroyed by a handler drops out.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/object/Component.h"
#include "engine/object/ComponentCast.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/FrameRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Marks a walk over the canvases: canvas list changes wait until it is over.
struct UISystem::WalkScope {
    // Tied to scope so the count also falls on an early return; Register and Unregister change
    // canvases_ directly only while it is zero.
    explicit WalkScope(UISystem& s) : system(s) { ++system.walking_; }
    ~WalkScope() { --system.walking_; }
    UISystem& system;
};

UISystem::UISystem(Engine& engine) : engine_(engine) {
    canvases_.reserve(16);
    roots_.reserve(16);
}

// Systems go together with their engine, and none draws after that begins; the painter is
// not taken back here because the frame renderer may already be gone.
UISystem::~UISystem() = default;

UISystem& EnsureUI(Engine& engine) {
    if (UISystem* s = engine.GetSystem<UISystem>()) return *s;
    return engine.AddSystem<UISystem>(engine);
}

// ---- canvases --------------------------------------------------------------------------

void UISystem::Register(Canvas& canvas) {
    if (walking_ > 0) {
        // The deferred call looks at the canvas again, because it may have been destroyed or
        // switched off between the walk and the call.
        engine_.CallDeferred([this, ref = Ref<Canvas>(&canvas)] {
            if (Canvas* c = ref.Get(); c && c->IsActiveAndEnabled()) Register(*c);
        });
        return;
    }
    // A canvas already listed keeps its enable order, so registering it twice neither draws it
    // twice nor moves it in front of its equals.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
    canvas.enableOrder_ = ++enableCounter_;
    canvases_.push_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    if (walking_ > 0) {
        // The pointer stays listed until the walk ends; a walk skips canvases that are off.
        engine_.CallDeferred([this, ref = Ref<Canvas>(&canvas)] {
            if (Canvas* c = ref.Get(); c && !c->IsActiveAndEnabled()) Unregister(*c);
        });
        return;
    }
    std::erase(canvases_, &canvas);
}

// Rebuilds roots_ from scratch for each walk. The vector is shared by layout, painting and
// raycasting, so nothing called from inside a walk may start another one: that would clear the
// list being iterated.
void UISystem::CollectRoots() {
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c->IsActiveAndEnabled() && !c->IsDestroying() && c->IsRootCanvas()) roots_.push_back(c);
    // Insertion sort: few canvases, stable, and no scratch memory.
    for (size_t i = 1; i < roots_.size(); ++i) {
        Canvas* c = roots_[i];
        size_t j = i;
        while (j > 0 &&
               (roots_[j - 1]->sortingOrder > c->sortingOrder ||
                (roots_[j - 1]->sortingOrder == c->sortingOrder && roots_[j - 1]->enableOrder_ > c->enableOrder_))) {
            roots_[j] = roots_[j - 1];
            --j;
        }
        roots_[j] = c;
    }
}

// ---- layout ----------------------------------------------------------------------------

void UISystem::Layout() {
    WalkScope walk(*this);
    CollectRoots();
    const int w = engine_.Input().ScreenWidth(), h = engine_.Input().ScreenHeight();
    for (Canvas* c : roots_) {
        const float scale = c->ScaleFactorFor(w, h);
        c->scaleFactor_ = scale;
        Transform& t = c->GetTransform();
        const glm::vec3 centre{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0.0f};
        // Compared first so that a canvas already in place is not written to every frame.
        if (t.Position() != centre) t.SetPosition(centre);
        const Transform* parent = t.Parent();
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // Divides out the parent's scale so that the canvas ends up at its own factor on screen: a
        // factor of 1.5 under a parent scaled by 2 gives a local scale of 0.75. A parent axis of
        // zero cannot be divided by, so the factor is used as it is.
        const glm::vec3 local{ps.x != 0 ? scale / ps.x : scale, ps.y != 0 ? scale / ps.y : scale, 1.0f};
        if (t.LocalScale() != local) t.SetLocalScale(local);
        RectTransform* rect = c->GameObject().GetComponent<RectTransform>();
        if (rect) {
            // The root rectangle is overwritten on each layout, so values set on it elsewhere do
            // not last. Its size is in canvas units: a 1920 by 1080 screen at a factor of 1.5
            // gives 1280 by 720, which the scale brings back to full pixels.
            rect->pivot = glm::vec2(0.5f);
            rect->anchorMin = rect->anchorMax = glm::vec2(0.5f);
            rect->sizeDelta = {static_cast<float>(w) / scale, static_cast<float>(h) / scale};
        }
        LayoutNode(t, rect, rect ? rect->Size() : glm::vec2(0.0f));
    }
}

// Works from parent to child, since a child's rectangle depends on the size passed down.
// ActiveSelf is enough because the walk never goes below an inactive node. A child without a
// RectTransform passes a null rectangle and zero size to its own children.
void UISystem::LayoutNode(Transform& node, const RectTransform* rect, glm::vec2 size) {
    for (Transform* child : node.Children()) {
        SceneObject& o = child->GameObject();
        if (!o.ActiveSelf()) continue;
        RectTransform* r = o.GetComponent<RectTransform>();
        if (r) r->RelayoutIn(rect, size);
        LayoutNode(*child, r, r ? r->SizeIn(rect, size) : glm::vec2(0.0f));
    }
}

// ---- drawing ---------------------------------------------------------------------------

void UISystem::Paint(Canvas2D& canvas) {
    WalkScope walk(*this);
    CollectRoots();
    canvas.SetLayer(CanvasLayer::Bottom);
    for (Canvas* c : roots_) PaintNode(c->GetTransform(), canvas, 1.0f);
}

void UISystem::PaintNode(Transform& node, Canvas2D& canvas, float alpha) {
    SceneObject& o = node.GameObject();
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
    bool masked = false;
    // Groups are read in a pass of their own so that they affect every graphic on the node, even
    // one listed before the group. Alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25,
    // unless the inner group ignores its parents and starts again from its own value.
    for (const auto& component : o.Components()) {
        Component* c = component.get();
        if (!c->Enabled() || c->IsDestroying()) continue;
        if (const auto* group = ComponentCast<CanvasGroup>(c))
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    }
    if (alpha <= 0.0f) return;
    for (const auto& component : o.Components()) {
        Component* c = component.get();
        if (!c->Enabled() || c->IsDestroying()) continue;
        // Graphics are painted in component order, and a mask clips only what comes after it:
        // graphics listed before it on the same node are drawn unclipped, later ones and all
        // children are clipped.
        if (const auto* g = ComponentCast<Graphic>(c)) g->Paint(canvas, alpha);
        else if (ComponentCast<RectMask2D>(c) && !masked)
            if (const RectTransform* r = o.GetComponent<RectTransform>()) {
                canvas.PushClip(r->ScreenRect());
                masked = true;
            }
    }
    for (Transform* child : node.Children()) PaintNode(*child, canvas, alpha);
    // Popped only after the children, so the clip covers the subtree but not the siblings; masked
    // keeps pushes and pops paired, one at most per node.
    if (masked) canvas.PopClip();
}

void UISystem::AttachPainter() {
    // Zero means no painter yet; the check keeps the UI from being added to the renderer twice and
    // so drawn twice.
    if (painter_ != 0) return;
    if (FrameRenderer* renderer = FindFrameRenderer(engine_))
        painter_ = renderer->AddPainter([this](Canvas2D& canvas) { Paint(canvas); });
}

// ---- raycast ---------------------------------------------------------------------------

Graphic* UISystem::Raycast(glm::vec2 p) {
    WalkScope walk(*this);
    CollectRoots();
    Graphic* top = nullptr;
    for (Canvas* c : roots_) RaycastNode(c->GetTransform(), p, false, nullptr, top);
    return top;
}

void UISystem::RaycastAll(glm::vec2 p, std::vector<Graphic*>& out) {
    WalkScope walk(*this);
    out.clear();
    CollectRoots();
    Graphic* top = nullptr;
    for (Canvas* c : roots_) RaycastNode(c->GetTransform(), p, false, &out, top);
    // Hits are collected in drawing order, back to front, so turning them round puts the topmost
    // first.
    std::reverse(out.begin(), out.end());
}

void UISystem::RaycastNode(Transform& node, glm::vec2 p, bool blocked, std::vector<Graphic*>* all, Graphic*& top) {
    SceneObject& o = node.GameObject();
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
    for (const auto& component : o.Components()) {
        Component* c = component.get();
        if (!c->Enabled() || c->IsDestroying()) continue;
        if (const auto* group = ComponentCast<CanvasGroup>(c)) {
            // The order of these two checks matters: ignoring the parents lifts an inherited block
            // first, then the group's own setting is applied, so a group that ignores its parents
            // can still block itself.
            if (group->ignoreParentGroups) blocked = false;
            if (!group->blocksRaycasts) blocked = true;
        } else if (ComponentCast<RectMask2D>(c)) {
            const RectTransform* r = o.GetComponent<RectTransform>();
            if (r && !r->ScreenRect().Contains(p.x, p.y)) return;  // outside the mask: nothing below is touched
        }
    }
    if (!blocked)
        for (const auto& component : o.Components()) {
            auto* g = ComponentCast<Graphic>(component.get());
            if (g && g->Enabled() && !g->IsDestroying() && g->HitTest(p)) {
                // Later hits overwrite earlier ones. As the walk follows the drawing order, the
                // one left at the end is the one drawn last, on top.
                top = g;
                if (all) all->push_back(g);
            }
        }
    // Children are visited even when this node is blocked, because a group further down may ignore
    // its parents and take touches again. The flag is passed by value, so siblings are not
    // affected.
    for (Transform* child : node.Children()) RaycastNode(*child, p, blocked, all, top);
}

// Climbs from the graphic that was hit to the nearest enabled component that takes the gesture, so
// touching a label inside a button reaches the button. A handler that refuses this kind of gesture
// is passed over and the search goes on upward.
Component* UISystem::FindHandler(SceneObject* from, bool drag) {
    for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& component : t->GameObject().Components()) {
            Component* c = component.get();
            if (!c->Enabled() || c->IsDestroying()) continue;
            if (const auto* h = ComponentCast<IPointerHandler>(c); h && (drag ? h->TakesDrag() : h->TakesPress()))
                return c;
        }
    }
    return nullptr;
}

Component* UISystem::PressTargetAt(glm::vec2 p) {
    Graphic* g = Raycast(p);
    return g ? FindHandler(&g->GameObject(), false) : nullptr;
}

// ---- events ----------------------------------------------------------------------------

namespace {
IPointerHandler* AsHandler(Component* c) { return c ? ComponentCast<IPointerHandler>(c) : nullptr; }
}  // namespace

void UISystem::SetHover(Component* handler, const PointerEventData& e) {
    // Enter and exit go out only on a change, not on every frame the pointer rests on a widget.
    if (hovered_.Get() == handler) return;
    Ref<Component> old = hovered_;
    hovered_ = handler;
    if (IPointerHandler* h = AsHandler(old.Get())) h->OnPointerExit(e);
    if (IPointerHandler* h = AsHandler(handler)) h->OnPointerEnter(e);
}

void UISystem::AfterUpdate(float) {
    // Headless there is no renderer: look again only once another system has been added.
    if (painter_ == 0 && systemsLookedAt_ != engine_.SystemCount()) {
        systemsLookedAt_ = engine_.SystemCount();
        AttachPainter();
    }
    // Layout comes before the events so that the raycast tests this frame's rectangles.
    Layout();
    Dispatch();
}

void UISystem::Dispatch() {
    const Input& in = engine_.Input();
    const bool touching = in.TouchCount() > 0;
    const Touch* touch = touching ? &in.GetTouch(0) : nullptr;
    const glm::vec2 pos = touch ? touch->position : in.PointerPosition();
    // The flag is cleared when a touch ends, so hover returns only after the pointer position has
    // changed without a touch.
    if (!touching && pos != lastPointer_) pointerSeen_ = true;  // a mouse moving on its own
    event_.delta = touch ? touch->deltaPosition : pos - lastPointer_;
    lastPointer_ = pos;
    event_.position = pos;

    // The walk is over before any handler runs.
    Graphic* hit = Raycast(pos);
    // Hover follows the same search as a press, so a widget that takes only drags gets no enter or
    // exit.
    Component* under = hit ? FindHandler(&hit->GameObject(), false) : nullptr;
    Ref<Component> underRef = under;

    if (touch && touch->phase == TouchPhase::Began) {
        event_.pressPosition = pos;
        event_.dragging = false;
        pressCancelled_ = false;
        SetHover(under, event_);
        // Read again through the Ref, since the hover handlers just called may have destroyed the
        // widget.
        pressed_ = underRef.Get();
        dragTarget_ = hit ? FindHandler(&hit->GameObject(), true) : nullptr;
        if (IPointerHandler* h = AsHandler(pressed_.Get())) h->OnPointerDown(event_);
        return;
    }
    if (touch && (touch->phase == TouchPhase::Moved || touch->phase == TouchPhase::Stationary)) {
        // Distance is measured from the press, not from the last frame: a press at (100, 100)
        // moved to (106, 108) is exactly 10 pixels away and starts the drag.
        if (!event_.dragging && dragTarget_ && glm::length(pos - event_.pressPosition) >= kDragThreshold) {
            event_.dragging = true;
            // A drag taken by another widget (a scroll view under a button) ends the press.
            if (dragTarget_.Get() != pressed_.Get()) pressCancelled_ = true;
            if (IPointerHandler* h = AsHandler(dragTarget_.Get())) h->OnBeginDrag(event_);
        }
        // The frame that begins a drag also sends its first OnDrag if the finger moved in it; a
        // resting finger sends none.
        if (event_.dragging && touch->phase == TouchPhase::Moved)
            if (IPointerHandler* h = AsHandler(dragTarget_.Get())) h->OnDrag(event_);
        SetHover(pressCancelled_ ? nullptr : underRef.Get(), event_);
        return;
    }
    if (touch) {  // ended or cancelled
        const bool completed = touch->phase == TouchPhase::Ended;
        Ref<Component> pressed = pressed_;
        Ref<Component> drag = dragTarget_;
        // The members are emptied before any handler runs, and the local copies carry the gesture
        // to its end.
        pressed_.Reset();
        dragTarget_.Reset();
        if (IPointerHandler* h = AsHandler(pressed.Get())) h->OnPointerUp(event_);
        // Both Refs are read after OnPointerUp, so a widget destroyed there gets no click. The
        // test of pressed also keeps two nulls from counting as a match.
        if (completed && !pressCancelled_ && pressed && underRef.Get() == pressed.Get())
            if (IPointerHandler* h = AsHandler(pressed.Get())) h->OnPointerClick(event_);
        if (event_.dragging)
            if (IPointerHandler* h = AsHandler(drag.Get())) h->OnEndDrag(event_);
        // Cleared last, so the up, click and end-drag handlers can still see that the gesture was
        // a drag.
        event_.dragging = false;
        pointerSeen_ = false;
        SetHover(nullptr, event_);  // a finger leaves what it touched
        return;
    }
    SetHover(pointerSeen_ ? underRef.Get() : nullptr, event_);
}

// ---- sprites ---------------------------------------------------------------------------

bool UISystem::SpriteSize(const std::string& sprite, int& width, int& height) {
    if (sprite.empty()) return false;
    auto it = spriteSizes_.find(sprite);
    if (it == spriteSizes_.end()) {
        std::pair<int, int> size{0, 0};
        if (auto file = engine_.Resources().Resolve(sprite, ".png")) {
            std::ifstream in(*file, std::ios::binary);
            unsigned char header[24] = {};
            // A file shorter than 24 bytes fails the read and keeps the zero size. In a PNG the
            // width and height sit at bytes 16 and 20, so no pixels need decoding.
            if (in.read(reinterpret_cast<char*>(header), sizeof header) && header[1] == 'P' && header[2] == 'N' &&
                header[3] == 'G') {
                auto be = [&](int at) {
                    // PNG stores numbers with the highest byte first: 0, 0, 1, 44 gives 256 + 44 =
                    // 300.
                    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
                };
                size = {be(16), be(20)};
            }
        }
        it = spriteSizes_.emplace(sprite, size).first;
    }
    width = it->second.first;
    height = it->second.second;
    return width > 0 && height > 0;
}

}  // namespace engine
