#pragma once
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class SceneObject;
class Text;
class Transform;
}  // namespace engine

// Bindings of the coin counter's view.
class CoinUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_icon", "Top/Coin/icon", UIBindKind::Gobj},
        {"Txt_CoinNum", "Top/Coin/CoinNum", UIBindKind::Txt},
    };
    EUICanvas GetUICanvas() const override { return EUICanvas::Top; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    engine::Ref<engine::SceneObject> Gobj_icon;
    engine::Ref<engine::Text> Txt_CoinNum;
};

// The coin counter: the icon and the player's total, kept up to date by "UPDATE_COIN". A rise
// counts up to the new total over CountUpTime (so coins landing on it are seen adding up); a
// drop (a purchase) shows at once. The number shown always ends exactly at the total sent.
class CoinUI : public CoinUIBase {
public:
    static constexpr const char* NAME = "CoinUI";
    static constexpr float CountUpTime = 0.6f;
    // The coin icon's node; the flying coins aim at it.
    static inline engine::Ref<engine::SceneObject> TransCoin;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void OnDestory() override;
    ~CoinUI() override;
    void ShowCoin(int coin);

    int Shown() const { return shown_; }
    int Target() const { return target_; }

private:
    // Each frame while shown: the count toward the total, allocation-free.
    void Update();
    void Write(int value);
    void StopUpdating();

    int shown_ = 0;
    int from_ = 0;
    int target_ = 0;
    float elapsed_ = 0.0f;
    bool updating_ = false;
};
