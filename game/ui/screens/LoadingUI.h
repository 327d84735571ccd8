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
}  // namespace engine
class FakeAsyncOperation;

class LoadingUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {{"Tran_UIRoot", "", UIBindKind::Tran}};
    EUICanvas GetUICanvas() const override { return EUICanvas::Top; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
};

// Covers the launch: stays up at least one second and until every progress holder it was shown
// with is done, then closes itself and opens the menu (and the sign-in pop-up when due).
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

private:
    std::vector<std::shared_ptr<FakeAsyncOperation>> _operations;
    float _fixTimer = MinShowTime;
    bool updating_ = false;
};

// Shows one picture of IconSprites, drawn anew each time it is enabled, at its native size.
class RandomLoadIcon : public engine::Component {
public:
    engine::Ref<engine::Image> Img_Icon;
    std::vector<std::string> IconSprites;
    void OnEnable() override;
};
