#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class SceneObject;
class Transform;
}  // namespace engine

class FlyCoinUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_Content", "Content", UIBindKind::Gobj},
        {"Gobj_To", "Content/To", UIBindKind::Gobj},
        {"Gobj_From", "Content/From", UIBindKind::Gobj},
    };
    EUICanvas GetUICanvas() const override { return EUICanvas::Top; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    engine::Ref<engine::SceneObject> Gobj_Content;
    engine::Ref<engine::SceneObject> Gobj_To;
    engine::Ref<engine::SceneObject> Gobj_From;
};

// The payout effect: the coin pictures under "Content/From" jump one after another from
// where the paying button is to the counter's icon; each landing clinks, and the last one
// sends the persisted total as "UPDATE_COIN".
class FlyCoinUI : public FlyCoinUIBase {
public:
    static constexpr const char* NAME = "FlyCoinUI";
    static constexpr float FlyDelay = 1.0f;
    static constexpr float FlyInterval = 0.1f;
    static constexpr float FlyTime = 0.3f;

    static inline engine::Ref<engine::SceneObject> ObjContent;
    static inline engine::Ref<engine::SceneObject> TranFrom;
    static inline engine::Ref<engine::SceneObject> TransTo;
    static inline std::vector<engine::Ref<engine::Image>> AllCoin;

    void OnInitialize(engine::Transform& uiRoot) override;

    static void ShowFlyCoin(engine::Transform& from);
    // count × FlyInterval + FlyDelay + FlyTime; valid once the screen was initialised.
    static float AllFlyTime();

private:
    static void StartFly();
};
