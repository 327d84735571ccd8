// The bot in the skin shop: on the coin page it buys a random coin skin when it has the coins,
// switches an owned skin that is off on (selecting its badge first), then closes the shop.
#include <algorithm>
#include <string>

#include "app/Bot.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/PlayerData.h"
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
    if (show != shopVisit_.show) shopVisit_ = {show, 0, false};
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
