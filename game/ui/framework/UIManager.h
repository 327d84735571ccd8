#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "game/core/extend/Singleton.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UIManager_GetUIClass.h"

namespace engine {
class Camera;
class SceneObject;
class Transform;
}  // namespace engine

// Opens and closes screens by name. A screen's view (the template "Prefabs/UI/<name>"
// instantiated under its canvas) and its screen object are made on first show and kept;
// a close hides the view once the close animation has ended. Warnings and errors carry
// the tag "Zod".
class UIManager : public Extend::Singleton<UIManager> {
public:
    static constexpr const char* respath = "Prefabs/UI/";

    void Initialize() override;

    template <class... Args>
    void ShowGameUI(const std::string& UIName, Args&&... args) {
        ShowGameUIWith(UIName, UIParas{std::any(std::forward<Args>(args))...});
    }
    void ShowGameUIWith(const std::string& UIName, const UIParas& paras);
    void CloseGameUI(const std::string& UIName, UICallback callback = {});
    void DestoryGameUI(const std::string& UIName);
    void CloseAllGameUI();
    void CloseAllGameUIInCanvas(EUICanvas canvas);
    void DestroyAllGameUI();
    void DestroyAllGameUIInCanvas(EUICanvas canvas);
    std::shared_ptr<UIBase> GetGameUI(const std::string& vName);

    bool IsTheUIShowing(const std::string& name) const;
    bool IsTheUICurrent(const std::string& name) const { return _currentView_Name == name; }
    bool IsUILoad(const std::string& name) const;
    bool IsUIOpened(const std::string& name) const;

    const std::string& CurrentView_Name() const { return _currentView_Name; }
    int ShowingViewCount() const { return static_cast<int>(_showingView.size()); }
    const std::vector<std::string>& ShowingViews() const { return _showingView; }
    // The showing screens as drawn, topmost first: by canvas (Top, Middle, Bottom), then by
    // their order under it (the last child draws over the others).
    std::vector<std::string> ShowingTopDown() const;
    engine::Transform* BottomCanvas() const;
    engine::Transform* MiddleCanvas() const;
    engine::Transform* TopCanvas() const;
    engine::Transform* CanvasOf(EUICanvas canvas) const;
    engine::Camera* UICamera() const;
    // The view of a loaded screen (null when none).
    engine::SceneObject* ViewOf(const std::string& name) const;

    // Every screen shown, in order (a screen again each time it becomes showing).
    const std::vector<std::string>& ShownHistory() const { return shownHistory_; }
    // The engine frame of each entry of ShownHistory().
    const std::vector<int64_t>& ShownFrames() const { return shownFrames_; }

private:
    void FinishClose(UIBase& screen);
    void LoadViewPerfab(const std::string& UIName, const std::shared_ptr<UIBase>& screen, const UIParas& paras);
    void SetUIRectTrans(engine::SceneObject& view);
    void DoShowGameUI(const std::string& UIName, engine::SceneObject* view, const std::shared_ptr<UIBase>& screen,
                      bool isNew, const UIParas& paras);
    void RemoveShowing(const std::string& name);
    void RemoveScreen(const std::string& name);
    std::vector<std::string> NamesInCanvas(const std::vector<std::string>& names, EUICanvas canvas) const;

    std::string _currentView_Name;
    std::map<std::string, engine::Ref<engine::SceneObject>> _mViewDic;
    std::map<std::string, std::shared_ptr<UIBase>> _openedView;
    std::vector<std::string> _showingView;
    engine::Ref<engine::SceneObject> _bottomUITransform, _midUITransform, _topUITransform;
    engine::Ref<engine::Camera> _uiCamera;
    UIFramework::Internal::UIManager_GetUIClass _getUIClass;
    std::vector<std::string> shownHistory_;
    std::vector<int64_t> shownFrames_;
};
