#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"
#include "game/weapons/WeaponModelObserver.h"

namespace engine {
class CanvasGroup;
class SceneObject;
class Text;
}  // namespace engine
class WeaponParentNode;

// The name of the era a weapon model belongs to, as the player reads it.
struct EraName {
    std::string Model;  // the model's object name ("BronzeSword")
    std::string Name;   // "青铜时代"

    static void DescribeFields(engine::FieldList<EraName>& f);
};

// The era names, earliest first, on the banner's template.
// Content: {"type": "EraBanner", "EraNames": [{"Model": "Club", "Name": "蛮荒时代"}]}
class EraBanner : public engine::Component {
public:
    std::vector<EraName> EraNames;

    // The position of the model's era (earliest 0), -1 when it has no name.
    int IndexOf(std::string_view model) const;
};

class EraBannerUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_Banner", "Banner", UIBindKind::Gobj, UIBindNeed::Required, "EraBanner"},
        {"Txt_Name", "Banner/Name", UIBindKind::Txt},
    };
    // Under the pop-ups, over the road: on the HUD's layer.
    EUICanvas GetUICanvas() const override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_Banner;
    engine::Ref<engine::Text> Txt_Name;
};

// Shown with the HUD: when the runner's model changes up to a later era, the era's name pops
// over the runner and fades (ShowTime in all) with the "EraUp" chime. It also keeps the latest
// era the level reached, which the settlement names.
class EraBannerUI : public EraBannerUIBase, public WeaponModelObserver {
public:
    static constexpr const char* NAME = "EraBannerUI";
    static constexpr float PopTime = 0.25f;
    static constexpr float HoldTime = 1.1f;
    static constexpr float FadeTime = 0.4f;
    static constexpr float ShowTime = PopTime + HoldTime + FadeTime;

    // The latest era of this level's runner (the era it ends the level in when it went no
    // further), empty before a level.
    static inline std::string ReachedEra;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void OnDestory() override;
    ~EraBannerUI() override;
    void OnWeaponModelChanged(const WeaponModelChange& change) override;

    // The name on show, empty while the banner is hidden.
    std::string Showing() const;

private:
    void Announce(const std::string& name);
    // Each frame while shown: the banner's pop and fade, allocation-free.
    void Update();
    void Hide();
    void Detach();

    engine::Ref<EraBanner> names_;
    engine::Ref<engine::CanvasGroup> fade_;
    engine::Ref<WeaponParentNode> holder_;
    float shownFor_ = -1.0f;  // seconds the banner has shown; below 0 while hidden
    bool updating_ = false;
    int reachedIndex_ = -1;
};
