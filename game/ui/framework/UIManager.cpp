/*
 * Shows, hides and destroys screens by name, keeping views and screen objects in two maps and the
 * showing names in a list. A show builds whichever half is missing, moves the view to the front of
 * its canvas and runs the screen's hooks. A close passes the screen a completion callback, and
 * only that callback hides the view and takes the name off the list. Views are held by Ref, so one
 * destroyed elsewhere is noticed at the next lookup. Initialize has to find the canvases first,
 * because new views are parented to them.
 */
#include "game/ui/framework/UIManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr const char* kManagerTag = "Zod";
}

void UIManager::Initialize() {
    engine::World& world = engine::Engine::Current().World();
    engine::SceneObject* root = world.Find("/UIRoot");
    if (!root) {
        engine::Log::Error(kManagerTag, "no UI root \"/UIRoot\" in the boot scene; screens cannot be shown");
        return;
    }
    // A missing child is logged and leaves its reference null, while the remaining ones are still
    // looked up.
    auto child = [&](const char* name) -> engine::SceneObject* {
        engine::Transform* t = root->GetTransform().Find(name);
        if (!t) engine::Log::Error(kManagerTag, std::string("\"/UIRoot\" has no child \"") + name + "\"");
        return t ? &t->GameObject() : nullptr;
    };
    _bottomUITransform = child("BottomCanvas");
    _midUITransform = child("MiddleCanvas");
    _topUITransform = child("TopCanvas");
    if (engine::SceneObject* cam = child("UICamera")) _uiCamera = cam->GetComponent<engine::Camera>();
    _getUIClass = {};
}

engine::Transform* UIManager::CanvasOf(EUICanvas canvas) const {
    const engine::Ref<engine::SceneObject>& node = canvas == EUICanvas::Bottom   ? _bottomUITransform
                                                   : canvas == EUICanvas::Middle ? _midUITransform
                                                                                 : _topUITransform;
    engine::SceneObject* o = node.Get();
    return o ? &o->GetTransform() : nullptr;
}
engine::Transform* UIManager::BottomCanvas() const { return CanvasOf(EUICanvas::Bottom); }
engine::Transform* UIManager::MiddleCanvas() const { return CanvasOf(EUICanvas::Middle); }
engine::Transform* UIManager::TopCanvas() const { return CanvasOf(EUICanvas::Top); }
engine::Camera* UIManager::UICamera() const { return _uiCamera.Get(); }

// Null covers both a name that was never loaded and a view destroyed since; in the second case the
// map entry is still there.
engine::SceneObject* UIManager::ViewOf(const std::string& name) const {
    auto it = _mViewDic.find(name);
    return it == _mViewDic.end() ? nullptr : it->second.Get();
}

// Creates the screen object on first request and caches it. An unregistered name caches nothing,
// so each request asks the registry again.
std::shared_ptr<UIBase> UIManager::GetGameUI(const std::string& vName) {
    if (auto it = _openedView.find(vName); it != _openedView.end()) return it->second;
    std::shared_ptr<UIBase> screen = _getUIClass.GetUIClass(vName);
    if (screen) _openedView[vName] = screen;
    return screen;
}

void UIManager::RemoveShowing(const std::string& name) { std::erase(_showingView, name); }

// Four cases. View and screen: reuse both. View only: make a screen and initialise it on the
// existing view. Screen only: destroy that screen and rebuild both. Neither: build both.
void UIManager::ShowGameUIWith(const std::string& UIName, const UIParas& paras) {
    engine::SceneObject* view = ViewOf(UIName);
    // The erase matters later: LoadViewPerfab stores with try_emplace, which leaves an existing
    // entry alone, so a stale one would keep the new view out of the map.
    if (!view) _mViewDic.erase(UIName);  // a view destroyed from outside counts as not loaded
    auto screenIt = _openedView.find(UIName);
    std::shared_ptr<UIBase> screen = screenIt == _openedView.end() ? nullptr : screenIt->second;
    if (view && screen) {
        DoShowGameUI(UIName, view, screen, false, paras);
        return;
    }
    if (view) {
        screen = GetGameUI(UIName);
        if (!screen) {
            engine::Log::Error(kManagerTag, "The name of the UIClass [ " + UIName + " ] is not exist");
            return;
        }
        // A name left in the list would make DoShowGameUI return early, before the new screen is
        // initialised.
        RemoveShowing(UIName);
        DoShowGameUI(UIName, view, screen, true, paras);
        return;
    }
    if (screen) {
        engine::Log::Warning(kManagerTag, "The conflict in viewDic&uiDic.Skip...");
        // Dropped from the map first, so a lookup during DestoryUI can't return the dying screen;
        // the local pointer keeps it alive through the call.
        _openedView.erase(UIName);
        screen->DestoryUI();
    }
    RemoveShowing(UIName);
    screen = GetGameUI(UIName);
    if (!screen) {
        engine::Log::Error(kManagerTag, "The name of the UIClass [ " + UIName + " ] is not exist");
        return;
    }
    LoadViewPerfab(UIName, screen, paras);
}

void UIManager::LoadViewPerfab(const std::string& UIName, const std::shared_ptr<UIBase>& screen, const UIParas& paras) {
    engine::Engine& e = engine::Engine::Current();
    engine::SceneObject* view = nullptr;
    if (auto tmpl = e.Resources().LoadTemplate(std::string(respath) + UIName)) {
        // The screen object chooses the canvas, which is why it is made before its view.
        engine::Transform* parent = CanvasOf(screen->GetUICanvas());
        view = e.World().Instantiate(*tmpl, parent);
        if (view) {
            // DoShowGameUI copies the view's name into _currentView_Name, and IsTheUICurrent
            // compares that with the screen name, so the two must match.
            view->SetName(UIName);
            SetUIRectTrans(*view);
            _mViewDic.try_emplace(UIName, view);
        }
    }
    // Also called with a null view after a failed load, so that the error is logged in one place.
    DoShowGameUI(UIName, view, screen, true, paras);
}

// Makes the view fill its canvas: anchors at 0 and 1 with zero offsets follow the parent's size.
// The view is left inactive for DoShowGameUI to switch on.
void UIManager::SetUIRectTrans(engine::SceneObject& view) {
    if (!view.GetComponent<engine::Canvas>()) view.AddComponent<engine::Canvas>();
    engine::Transform& t = view.GetTransform();
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalPosition(glm::vec3(0.0f));
    engine::RectTransform* rect = view.GetComponent<engine::RectTransform>();
    if (!rect) rect = view.AddComponent<engine::RectTransform>();
    rect->anchorMin = glm::vec2(0.0f);
    rect->anchorMax = glm::vec2(1.0f);
    rect->pivot = glm::vec2(0.5f);
    rect->SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
    view.SetActive(false);
}

void UIManager::DoShowGameUI(const std::string& UIName, engine::SceneObject* view,
                             const std::shared_ptr<UIBase>& screen, bool isNew, const UIParas& paras) {
    if (!screen || !view) {
        engine::Log::Error(kManagerTag, "The Game view/ui [ " + UIName + " ] is not exist");
        return;
    }
    view->GetTransform().SetAsLastSibling();
    _currentView_Name = view->Name();
    // A screen already showing is only raised and made current: ShowUI does not run again, the new
    // parameters are not delivered and the history does not grow.
    if (IsTheUIShowing(UIName)) return;
    view->SetActive(true);
    // Listed before the hooks run, so a screen that closes itself inside ShowUI passes the showing
    // check in CloseGameUI.
    _showingView.push_back(UIName);
    shownHistory_.push_back(UIName);
    // Pushed together with shownHistory_ so that equal indexes belong together; 0 stands in when
    // there is no current engine.
    shownFrames_.push_back(engine::Engine::TryCurrent() ? engine::Engine::Current().Time().frameCount : 0);
    const std::shared_ptr<UIBase> keep = screen;  // the screen may be destroyed by its own hooks
    if (isNew) keep->InitializeUI(view->GetTransform());
    keep->ShowUI(paras);
}

void UIManager::CloseGameUI(const std::string& UIName, UICallback callback) {
    if (!IsTheUIShowing(UIName)) return;
    const std::shared_ptr<UIBase> screen = GetGameUI(UIName);
    if (!screen) return;
    // Name and callback are stored before CloseUI because FinishClose reads them, and it may run
    // before CloseUI returns. The local shared_ptr keeps the screen alive if that callback removes
    // it from the map.
    screen->closingName_ = UIName;
    screen->closingCallback_ = std::move(callback);
    UIBase* closing = screen.get();
    screen->CloseUI([this, closing] { FinishClose(*closing); });
}

void UIManager::FinishClose(UIBase& screen) {
    // Taken out before anything else, since the callback may be RemoveScreen, which drops the
    // screen from the map. It runs last, so it already finds the view hidden and the name off the
    // list.
    const UICallback callback = std::move(screen.closingCallback_);
    if (engine::SceneObject* view = ViewOf(screen.closingName_)) view->SetActive(false);
    RemoveShowing(screen.closingName_);
    if (callback) callback();
}

// DestoryUI runs while the view still exists. The view is looked up only afterwards, in case the
// hook destroyed it, and before the erase, which removes the entry the lookup needs.
void UIManager::RemoveScreen(const std::string& name) {
    if (auto it = _openedView.find(name); it != _openedView.end()) {
        const std::shared_ptr<UIBase> screen = it->second;
        _openedView.erase(it);
        screen->DestoryUI();
    }
    engine::SceneObject* view = ViewOf(name);
    _mViewDic.erase(name);
    if (view) engine::Engine::Current().World().Destroy(view);
}

void UIManager::DestoryGameUI(const std::string& UIName) {
    if (!ViewOf(UIName)) {
        engine::Log::Warning(kManagerTag, "DestoryGameUI: no view is loaded for the screen [ " + UIName + " ]");
        return;
    }
    // A showing screen is removed by its close callback, so the close finishes first. The name is
    // captured by value because the caller's string may be gone by then.
    if (IsTheUIShowing(UIName)) CloseGameUI(UIName, [this, UIName] { RemoveScreen(UIName); });
    else RemoveScreen(UIName);
}

// Only direct children of the canvas count. Names without a live view are left out, and a missing
// canvas gives an empty list.
std::vector<std::string> UIManager::NamesInCanvas(const std::vector<std::string>& names, EUICanvas canvas) const {
    std::vector<std::string> out;
    const engine::Transform* node = CanvasOf(canvas);
    for (const std::string& name : names)
        if (engine::SceneObject* view = ViewOf(name); view && node && view->GetTransform().Parent() == node)
            out.push_back(name);
    return out;
}

void UIManager::CloseAllGameUI() {
    // Iterates a copy, because a close that finishes at once erases from _showingView.
    const std::vector<std::string> names = _showingView;
    for (const std::string& name : names) CloseGameUI(name);
}

void UIManager::CloseAllGameUIInCanvas(EUICanvas canvas) {
    for (const std::string& name : NamesInCanvas(_showingView, canvas)) CloseGameUI(name);
}

void UIManager::DestroyAllGameUI() {
    std::vector<std::string> names;
    // The names are collected first, because RemoveScreen erases from _mViewDic.
    for (const auto& [name, view] : _mViewDic) names.push_back(name);
    for (const std::string& name : names) DestoryGameUI(name);
}

void UIManager::DestroyAllGameUIInCanvas(EUICanvas canvas) {
    std::vector<std::string> names;
    for (const auto& [name, view] : _mViewDic) names.push_back(name);
    for (const std::string& name : NamesInCanvas(names, canvas)) DestoryGameUI(name);
}

bool UIManager::IsTheUIShowing(const std::string& name) const {
    return std::find(_showingView.begin(), _showingView.end(), name) != _showingView.end();
}

std::vector<std::string> UIManager::ShowingTopDown() const {
    struct Drawn {
        int canvas;
        int sibling;
        const std::string* name;
    };
    std::vector<Drawn> drawn;
    for (const std::string& name : _showingView) {
        const engine::SceneObject* view = ViewOf(name);
        if (!view) continue;
        const engine::Transform* parent = view->GetTransform().Parent();
        // A view under none of the three canvases keeps -1 and is listed last.
        int canvas = -1;
        for (EUICanvas c : {EUICanvas::Bottom, EUICanvas::Middle, EUICanvas::Top})
            if (parent && parent == CanvasOf(c)) canvas = static_cast<int>(c);
        drawn.push_back({canvas, view->GetTransform().SiblingIndex(), &name});
    }
    // The canvas value outranks the sibling index: with Middle valued above Bottom, child 0 of
    // Middle comes before child 5 of Bottom.
    std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
        return a.canvas != b.canvas ? a.canvas > b.canvas : a.sibling > b.sibling;
    });
    std::vector<std::string> out;
    out.reserve(drawn.size());
    for (const Drawn& d : drawn) out.push_back(*d.name);
    return out;
}

bool UIManager::IsUILoad(const std::string& name) const { return ViewOf(name) != nullptr; }

// True for a closed screen too, as closing keeps both the object and the view.
bool UIManager::IsUIOpened(const std::string& name) const {
    return _openedView.count(name) > 0 && ViewOf(name) != nullptr;
}
