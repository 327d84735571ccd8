#pragma once
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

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
// where the paying button is to the counter's icon; each landing clinks. The first landing
// sends the persisted total as "UPDATE_COIN" (the counter starts counting up as the coins
// arrive), and the last sends it again, so the counter ends on the total.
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
    // As ShowFlyCoin, but a request during a flight waits for it to end instead of being
    // refused (payers a player can tap in quick succession, such as the boxes); of several
    // waiting, the latest starts, FlyInterval after the flight before it.
    static void ShowFlyCoinAfter(engine::Transform& from);
    static bool Flying();
    // A flight is up and none of its coins has landed yet: the counter holds its rise till then.
    static bool Arriving() { return Flying() && !FirstLanded; }
    // count × FlyInterval + FlyDelay + FlyTime; valid once the screen was initialised.
    static float AllFlyTime();

private:
    static void StartFly();
    static void Begin(const glm::vec3& from, float delay);
    static void Landed();
    static inline std::optional<glm::vec3> WaitingFrom;
    static inline bool FirstLanded = false;
};
