#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine
class LevelController;
class UIButton;

class GameUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_Level", "Top/Level", UIBindKind::Gobj},
        {"Img_LevelProgress", "Top/Level/LevelProgress", UIBindKind::Img},
        {"Txt_Lvid1", "Top/Level/Image/Lvid1", UIBindKind::Txt},
        {"Txt_Lvid2", "Top/Level/Image (1)/Lvid2", UIBindKind::Txt},
        {"Gobj_Year", "Top/Year", UIBindKind::Gobj},
        {"Img_YearProgress", "Top/Year/YearProgress", UIBindKind::Img},
        {"Gobj_GunPowerBG", "GunPowerBG", UIBindKind::Gobj},
        {"Txt_GunPower", "GunPowerBG/GunPower", UIBindKind::Txt},
        {"Txt_Multiple", "Multiple", UIBindKind::Txt},
        {"Btn_Pause", "Pause", UIBindKind::Btn},
    };
    EUICanvas GetUICanvas() const override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_Level, Gobj_Year, Gobj_GunPowerBG;
    engine::Ref<engine::Image> Img_LevelProgress, Img_YearProgress;
    engine::Ref<engine::Text> Txt_Lvid1, Txt_Lvid2, Txt_GunPower, Txt_Multiple;
    engine::Ref<UIButton> Btn_Pause;
};

// The HUD of a run: level progress with this and the next level number, the year progress, the
// year badge over the runner, the run-out's multiple and the pause button (top left).
class GameUI : public GameUIBase {
public:
    static constexpr const char* NAME = "GameUI";
    // Added in the badge parent's local space after the projection, so the badge sits 82 units
    // below the runner's projected point.
    glm::vec3 offsetGunPower{0.0f, -82.0f, 0.0f};

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    ~GameUI() override;

    void OnYearChange(int year);
    void OnRoadFinish();
    void ShowMultiple(float multiple, float r, float g, float b, float a);
    void Update();
    void ShowLevel();
    float GetYearProgress() const;
    // Opens the pause panel while the run goes on.
    void BtnEvnt_Pause();

private:
    void PlaceBadge();
    void SetGroupsActive(bool active);
    // Fetched anew on each OnShow and tested for null at each use, since a level may not exist
    // then.
    engine::Ref<LevelController> _levelController;
    // Counts Update calls, not seconds; the level bar is refreshed when it is at 0.
    int _updateInterval = 0;
    // True from OnShow to OnClose; guards against double subscription and needless removal.
    bool listening_ = false;
};
