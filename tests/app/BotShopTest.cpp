// The bot's shop handler, with the shop opened by the test over the boot scene: it buys a coin
// skin when the purse allows, switches an owned skin that is off on, and closes the shop.
#include <gtest/gtest.h>

#include "app/Bot.h"
#include "game/skins/ShopTestKit.h"
#include "game/ui/screens/RewardPopups.h"
#include "support/TestEngine.h"

namespace {

using Config::EShopType;

TEST(BotShop, BuysACoinSkinItCanPayForSwitchesItOnAndLeaves) {
    const struct Case {
        const char* what;
        int coins;
        uint32_t ownedBefore;  // 0: none
        size_t coinSkinsAfter;
        int coinsAfter;
    } cases[] = {
        {"a purse for one skin", 4000, 0, 1, 2500},
        {"too poor to buy", 1499, 0, 0, 1499},
        {"too poor, but owns a skin that is off", 100, 202, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir data;
        shop_test::Game game(data.Path());
        app::Bot& bot = game.E().AddSystem<app::Bot>(game.E());
        (void)bot;
        if (c.ownedBefore) SkinManager::Instance().SetSkinUnlock(c.ownedBefore);
        game.SetCoins(c.coins);
        game.UI().ShowGameUI(ShopUI::NAME);
        int frames = 0;
        while (game.UI().IsTheUIShowing(ShopUI::NAME) && frames < 60 * 60) game.Step(1), ++frames;
        EXPECT_FALSE(game.UI().IsTheUIShowing(ShopUI::NAME)) << "the bot leaves the shop";
        game.Seconds(2.0f);
        EXPECT_FALSE(game.UI().IsTheUIShowing(RewardUI::NAME));
        const std::vector<uint32_t> owned = game.Owned(EShopType::Coin);
        EXPECT_EQ(owned.size(), c.coinSkinsAfter);
        EXPECT_EQ(game.Coins(), c.coinsAfter);
        for (uint32_t id : owned) EXPECT_TRUE(SkinManager::Instance().IsSkinEquip(id)) << id << " is switched on";
    }
}

}  // namespace
