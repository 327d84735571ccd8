// The bot on the roulette and the treasure boxes: the free spin, and the boxes it has
// openings for. It reads the screens as a player's eyes would (which marks show, which boxes
// are still closed, the openings left) and acts by taps only.
#include <cstdlib>
#include <string>

#include "app/Bot.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

namespace app {

namespace {
constexpr const char* kRoulette = "MiddleCanvas/RouletteUI/";
constexpr const char* kBoxes = "MiddleCanvas/BoxUI/";
constexpr int kRewardsLook = 20;  // frames a player takes to read the screen again
constexpr int kBoxLook = 15;      // frames between two boxes

bool Shown(engine::SceneObject* view, const std::string& path) {
    engine::Transform* t = view ? view->GetTransform().Find(path) : nullptr;
    return t && t->GameObject().ActiveInHierarchy();
}
}  // namespace

void Bot::PlayRoulette() {
    engine::SceneObject* view = engine_.World().Find("/UIRoot/MiddleCanvas/RouletteUI");
    // A spin button without the video mark is the free spin. While the wheel turns neither
    // button reacts; once it has paid out, close.
    if (view && !Shown(view, "Panel/Spin/Ad") && TapWhenReady(std::string(kRoulette) + "Panel/Spin")) {
        lookFrames_ = kRewardsLook;
        return;
    }
    if (TapWhenReady(std::string(kRoulette) + "Panel/Close")) lookFrames_ = kRewardsLook;
}

void Bot::PlayBoxes() {
    engine::SceneObject* view = engine_.World().Find("/UIRoot/MiddleCanvas/BoxUI");
    if (!view) return;
    int left = 0;
    if (engine::Transform* t = view->GetTransform().Find("Content/BG/TextTimes/TextOpenTimes"))
        if (const auto* label = t->GameObject().GetComponent<engine::Text>()) left = std::atoi(label->text.c_str());
    if (left > 0) {
        // A closed box, starting from a random one.
        const int first = random_.Range(0, 9);
        for (int k = 0; k < 9; ++k) {
            const std::string box = "Content/BG/BoxParent/Box" + std::to_string((first + k) % 9 + 1);
            if (!Shown(view, box + "/RedPackage")) continue;
            if (TapWhenReady(std::string(kBoxes) + box)) {
                lookFrames_ = kBoxLook;
                return;
            }
        }
    }
    // The offer of more openings: now and then a video (after a failed one it declines).
    if (Shown(view, "Content/Btn/BtnOne") && triedVideo_ == 0 && Chance(50)) {
        if (TapWhenReady(std::string(kBoxes) + "Content/Btn/" + (Chance(50) ? "BtnThree" : "BtnOne"))) {
            ++triedVideo_;
            lookFrames_ = kRewardsLook;
        }
        return;
    }
    for (const char* close : {"Content/Btn/BtnClose", "Content/Btn/BtnCloseEnd", "Content/BG/BGClose"}) {
        if (!Shown(view, close)) continue;
        if (TapWhenReady(std::string(kBoxes) + close)) lookFrames_ = kRewardsLook;
        return;
    }
}

}  // namespace app
