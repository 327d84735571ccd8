#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine
class FakeAsyncOperation;

class LoadingUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Tran_UIRoot", "", UIBindKind::Tran},
        {"Img_Progress", "Progress/Fill", UIBindKind::Img},
        {"Txt_Progress", "Progress/Percent", UIBindKind::Txt},
    };
    EUICanvas GetUICanvas() const override { return EUICanvas::Top; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    engine::Ref<engine::Image> Img_Progress;
    engine::Ref<engine::Text> Txt_Progress;
};

// Covers the launch: stays up at least one second and until every progress holder it was shown
// with is done, then closes itself and opens the menu (and the sign-in pop-up when a claim is
// open today). Its bar and percentage follow the holders' progress, never faster than the
// minimum time, and show 100% for a frame before the menu.
class LoadingUI : public LoadingUIBase {
public:
    static constexpr const char* NAME = "LoadingUI";
    static constexpr float MinShowTime = 1.0f;

    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    // A screen dropped while showing (its manager released) leaves no updator behind.
    ~LoadingUI() override;
    void Update();
    bool AllDone() const;
    float FixTimer() const { return _fixTimer; }
    // The holders' mean progress (0 .. 1); 1 with no holders.
    float LoadProgress() const;
    // What the bar shows now (0 .. 1).
    float ShownProgress() const { return shown_; }

private:
    void ShowProgress(float progress);

    std::vector<std::shared_ptr<FakeAsyncOperation>> _operations;
    float _fixTimer = MinShowTime;
    float shown_ = 0.0f;
    int shownPercent_ = -1;
    bool updating_ = false;
};

// Shows one picture of IconSprites, drawn anew each time it is enabled, at its native size.
class RandomLoadIcon : public engine::Component {
public:
    engine::Ref<engine::Image> Img_Icon;
    std::vector<std::string> IconSprites;
    void OnEnable() override;
};
