// The bot in the skin shop: on the coin page it buys a random coin skin when it has the coins
// (on the tour, short of coins, it takes the free skin by video once), switches an owned skin
// that is off on (selecting its badge first), then closes the shop.
#include <algorithm>
#include <string>

#include "app/Bot.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/ShopUI.h"

namespace app {

namespace {
constexpr const char* kShop = "BottomCanvas/ShopUI/";
constexpr const char* kShopView = "/UIRoot/BottomCanvas/ShopUI";
constexpr const char* kGrid = "Content/SkinGroup/Scroll View/Viewport/Content";
// Taps at most per visit before it leaves (a screen that does not answer must not hold it).
constexpr int kShopTapsPerVisit = 8;
constexpr int kShopLook = 20;
// Looks at a shop waiting for its video's answer before the bot goes on without it.
constexpr int kVideoWaitLimit = 900;

bool Visible(const engine::Transform* node) { return node && node->GameObject().ActiveInHierarchy(); }

int NumberIn(const std::string& label) {
    int value = 0;
    bool any = false;
    for (char c : label)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0'), any = true;
    return any ? value : -1;
}
}  // namespace

void Bot::PlayShop() {
    const UIManager& ui = UIManager::Instance();
    const std::vector<std::string>& history = ui.ShownHistory();
    const auto last = std::find(history.rbegin(), history.rend(), ShopUI::NAME);
    const size_t show = static_cast<size_t>(history.rend() - last);
    if (show != shopVisit_.show) shopVisit_ = ShopVisit{show};
    engine::SceneObject* view = engine_.World().Find(kShopView);
    if (!view) return;
    const engine::Transform& shop = view->GetTransform();
    const auto tap = [&](const std::string& path) {
        if (!TapWhenReady(std::string(kShop) + path)) return false;
        ++shopVisit_.taps;
        lookFrames_ = kShopLook;
        return true;
    };
    if (shopVisit_.taps >= kShopTapsPerVisit) {
        tap("Close");
        return;
    }
    // Buy on the coin page when the label's price is within the purse.
    if (!shopVisit_.bought) {
        const engine::Transform* coinTab = shop.Find("Content/Toggle/Coin");
        const auto* toggle = coinTab ? coinTab->GameObject().GetComponent<engine::Toggle>() : nullptr;
        if (toggle && !toggle->isOn) {
            tap("Content/Toggle/Coin");
            return;
        }
        const engine::Transform* buy = shop.Find("Content/SkinGroup/Btn/BtnBuy");
        const engine::Transform* label = shop.Find("Content/SkinGroup/Btn/BtnBuy/Layout/TextBuyCoinNum");
        const auto* price = label ? label->GameObject().GetComponent<engine::Text>() : nullptr;
        const PlayerData& player = PlayerData::Instance();
        const int purse = player.Coin ? player.Coin->GetValue() : 0;
        if (Visible(buy) && price && NumberIn(price->text) >= 0 && purse >= NumberIn(price->text)) {
            if (tap("Content/SkinGroup/Btn/BtnBuy")) shopVisit_.bought = true;
            return;
        }
        shopVisit_.bought = true;  // nothing it can pay for: go on to switching on
        // On the tour, a purse too short for a coin skin takes the free skin by video, once a run.
        if (tour_ && !tourFreeSkin_) shopVisit_.wantsFreeSkin = true;
    }
    if (shopVisit_.wantsFreeSkin) {
        const engine::Transform* freeTab = shop.Find("Content/Toggle/Free");
        const auto* toggle = freeTab ? freeTab->GameObject().GetComponent<engine::Toggle>() : nullptr;
        if (toggle && !toggle->isOn) {
            tap("Content/Toggle/Free");
            return;
        }
        shopVisit_.wantsFreeSkin = false;
        tourFreeSkin_ = true;
        if (Visible(shop.Find("Content/SkinGroup/Btn/BtnBuyAD"))) {  // gone when no skin is locked
            if (tap("Content/SkinGroup/Btn/BtnBuyAD")) shopVisit_.awaitingVideo = true;
            return;
        }
    }
    // The video buttons stay off until the video has answered: a shop closed before that
    // gets nothing, so a player waits.
    if (shopVisit_.awaitingVideo) {
        const engine::Transform* ad = shop.Find("Content/SkinGroup/Btn/BtnBuyAD");
        const auto* button = ad ? ad->GameObject().GetComponent<engine::Selectable>() : nullptr;
        // A video that never answers must not hold the bot: it gives up after a while.
        if (button && !button->interactable && ++shopVisit_.waited < kVideoWaitLimit) return;
        shopVisit_.awaitingVideo = false;
    }
    // Switch on: the selected skin's button, else select a badge that shows owned but off.
    if (Visible(shop.Find("Content/SkinGroup/BtnEquip"))) {
        tap("Content/SkinGroup/BtnEquip");
        return;
    }
    if (const engine::Transform* grid = shop.Find(kGrid))
        for (const engine::Transform* entry : grid->Children()) {
            const auto* bg = entry->GameObject().GetComponent<engine::Image>();
            if (!Visible(entry) || !bg || bg->sprite != ShopUI::Spr_Unlock) continue;
            if (tap(std::string(kGrid) + "/" + entry->GameObject().Name())) return;
        }
    tap("Close");
}

}  // namespace app
