// The shop over the project's boot scene, templates and catalogue, with the recording SDK for
// the videos: coin prices over several purchases and the not-enough-coins hint, the videos (a
// free skin, free coins, a failed and an unavailable one), switching skins on and off across
// restarts on one data folder, and the preview rig's picture drawn offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/config/ScriptConfigManager.h"
#include "game/core/extend/GameObjPool.h"
#include "game/core/extend/MessageCenter.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/skins/ShopSkinCamera.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/HintManager.h"
#include "game/ui/screens/RewardPopups.h"
#include "game/ui/screens/ShopUI.h"
#include "game/skins/ShopTestKit.h"
#include "support/TestEngine.h"

namespace {

using Config::EShopType;
using Config::ShopData;
using shop_test::Game;
using shop_test::kGrid;

// ---- prices -----------------------------------------------------------------------------

TEST(ShopPrices, TheCoinPriceRisesAndStaysAtTheLastStep) {
    const struct {
        int bought, price;
    } cases[] = {{0, 1500}, {1, 3000}, {2, 6000}, {3, 12000}, {4, 24000}, {5, 24000}, {40, 24000}, {-3, 1500}};
    for (const auto& c : cases) EXPECT_EQ(ShopUI::CoinPrice(c.bought), c.price) << c.bought << " bought";
}

// Purchases one after another with the purse topped up (or not) before each: a short purse
// shows the hint and changes nothing; each purchase pays the label's price, unlocks one more
// coin skin, opens the reward pop-up with it, and the label then shows the next price. With
// every coin skin owned the buy button goes and the free-coins button stays.
TEST(ShopCoinSkin, PricesOverSeveralPurchasesAndTheNotEnoughCoinsHint) {
    testing_support::TempDir data;
    Game game(data.Path());
    game.Open();
    ASSERT_TRUE(game.Shown("Content/SkinGroup/Btn/BtnBuy")) << "the coin page shows first";
    EXPECT_EQ(game.Label("Content/SkinGroup/Btn/BtnBuy/Layout/TextBuyCoinNum"), "1500");
    EXPECT_EQ(game.Label("Content/SkinGroup/Btn/BtnCoinAD/Layout/TextFreeCoinNum"), "+1000");
    const struct Step {
        int purse;
        bool buys;
        int paid;
        const char* nextLabel;
    } steps[] = {
        {1499, false, 0, "1500"},      {1500, true, 1500, "3000"},   {2999, false, 0, "3000"},
        {50000, true, 3000, "6000"},   {50000, true, 6000, "12000"}, {50000, true, 12000, "24000"},
        {24000, true, 24000, "24000"},
    };
    std::set<uint32_t> owned;
    for (const Step& s : steps) {
        SCOPED_TRACE("purse " + std::to_string(s.purse));
        game.SetCoins(s.purse);
        const size_t hints = HintManager::Instance().ShownHints().size();
        game.Tap("Content/SkinGroup/Btn/BtnBuy");
        EXPECT_EQ(game.Coins(), s.purse - s.paid);
        const std::vector<uint32_t> now = game.Owned(EShopType::Coin);
        EXPECT_EQ(now.size(), owned.size() + (s.buys ? 1 : 0));
        EXPECT_EQ(game.UI().IsTheUIShowing(RewardUI::NAME), s.buys);
        if (s.buys) {
            uint32_t added = 0;
            for (uint32_t id : now)
                if (!owned.count(id)) added = id;
            EXPECT_EQ(RewardUI::SkinID, added) << "the pop-up shows the new skin";
            EXPECT_EQ(game.BadgeOf(added), ShopUI::Spr_Unlock);
            owned.insert(now.begin(), now.end());
            game.UI().CloseGameUI(RewardUI::NAME);
            game.Seconds(0.5f);
        } else {
            ASSERT_EQ(HintManager::Instance().ShownHints().size(), hints + 1);
            EXPECT_EQ(HintManager::Instance().ShownHints().back(), "金钱不足");
        }
        EXPECT_EQ(game.Label("Content/SkinGroup/Btn/BtnBuy/Layout/TextBuyCoinNum"), s.nextLabel);
    }
    EXPECT_EQ(SkinManager::Instance().CoinBuyCount(), 5);
    EXPECT_NE(game.E().Store().GetString(SkinManager::key_skin).find("\"CoinSkinCount\": 5"), std::string::npos)
        << "the raised count is saved with the unlock";
    EXPECT_FALSE(game.Shown("Content/SkinGroup/Btn/BtnBuy")) << "every coin skin owned";
    EXPECT_TRUE(game.Shown("Content/SkinGroup/Btn/BtnCoinAD"));
    EXPECT_EQ(game.Coins(), 0);
    // Owned entries come first on the page, in table order.
    const engine::Transform* grid = game.Node(std::string(kGrid).substr(0, std::string(kGrid).size() - 1));
    std::vector<std::string> order;
    for (const engine::Transform* child : grid->Children())
        if (child->GameObject().ActiveSelf() && child->GameObject().Name().rfind("SkinItem_", 0) == 0)
            order.push_back(child->GameObject().Name());
    EXPECT_EQ(order, (std::vector<std::string>{"SkinItem_201", "SkinItem_202", "SkinItem_203", "SkinItem_204",
                                               "SkinItem_205"}));
}

// ---- videos -----------------------------------------------------------------------------

// Each video button with each way a video can end: a reward gives one random locked free skin
// (and the reward pop-up) or 1000 coins; a failed or unavailable video gives nothing and hands
// the buttons back, so the player can ask again.
TEST(ShopVideos, AFreeSkinOrFreeCoinsForAVideoAndTheButtonsComeBackWhenItFails) {
    enum class End { Reward, Failed, Unavailable };
    const struct Case {
        const char* page;
        const char* button;
        const char* key;
        End end;
        size_t newFreeSkins;
        int coins;
    } cases[] = {
        {"Free", "BtnBuyAD", "shopskin", End::Reward, 1, 0},
        {"Free", "BtnBuyAD", "shopskin", End::Failed, 0, 0},
        {"Free", "BtnBuyAD", "shopskin", End::Unavailable, 0, 0},
        {"Coin", "BtnCoinAD", "coinfree", End::Reward, 0, 1000},
        {"Coin", "BtnCoinAD", "coinfree", End::Failed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.end == End::Reward   ? " rewarded"
                                              : c.end == End::Failed ? " failed"
                                                                     : " unavailable"));
        testing_support::TempDir data;
        Game game(data.Path());
        game.sdk.Returns("isReadyRewardVideo", c.end != End::Unavailable);
        game.Open();
        game.Tap(std::string("Content/Toggle/") + c.page);
        const std::string button = std::string("Content/SkinGroup/Btn/") + c.button;
        ASSERT_TRUE(game.Shown(button));
        const int coins = game.Coins();
        game.Tap(button);
        const auto* ui = game.Node(button)->GameObject().GetComponent<UIButton>();
        if (c.end != End::Unavailable) {
            ASSERT_EQ(game.sdk->Count("showRewardVideoAD"), 1u);
            EXPECT_EQ(game.sdk->CallsOf("showRewardVideoAD")[0].args[0], engine::JavaValue(c.key));
            EXPECT_TRUE(game.Screen().WaitingVideo());
            EXPECT_FALSE(ui->interactable) << "one request at a time";
            game.sdk->SendMessage("InlandSdk",
                                  c.end == End::Reward ? "ShowAwardVideoCallBack" : "ShowAwardVideoFailedCallBack", "");
            game.Seconds(0.2f);
        }
        EXPECT_FALSE(game.Screen().WaitingVideo());
        EXPECT_TRUE(ui->interactable);
        EXPECT_EQ(game.Owned(EShopType::Free).size(), c.newFreeSkins);
        EXPECT_EQ(game.Coins(), coins + c.coins);
        EXPECT_EQ(game.UI().IsTheUIShowing(RewardUI::NAME), c.newFreeSkins > 0);
        if (c.newFreeSkins > 0) {
            EXPECT_EQ(RewardUI::SkinID, game.Owned(EShopType::Free).front());
        }
        if (c.coins > 0) {
            EXPECT_TRUE(game.UI().IsTheUIShowing("FlyCoinUI")) << "the coins fly from the button";
        }
    }
}

// A video watched to its end after the player left the shop still pays its skin, once, without
// the shop's pop-up over whatever shows now; a second reply for it pays nothing more.
TEST(ShopVideos, ARewardArrivingAfterTheShopClosedIsPaidOnce) {
    testing_support::TempDir data;
    Game game(data.Path());
    game.Open();
    game.Tap("Content/Toggle/Free");
    game.Tap("Content/SkinGroup/Btn/BtnBuyAD");
    game.Tap("Close");
    EXPECT_FALSE(game.UI().IsTheUIShowing(ShopUI::NAME));
    game.sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "");
    game.Seconds(0.2f);
    EXPECT_EQ(game.Owned(EShopType::Free).size(), 1u);
    EXPECT_FALSE(game.UI().IsTheUIShowing(RewardUI::NAME));
    game.sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "");
    game.Seconds(0.2f);
    EXPECT_EQ(game.Owned(EShopType::Free).size(), 1u);

    // Reopened: the page and the selection are kept, and the video can be asked for again.
    const ShopData* selected = game.Screen().curChooseSkin;
    game.Open();
    EXPECT_EQ(game.Screen().curChooseSkin, selected);
    EXPECT_TRUE(game.Node("Content/Toggle/Free")->GameObject().GetComponent<engine::Toggle>()->isOn);
    EXPECT_FALSE(game.Node("Content/Toggle/Coin")->GameObject().GetComponent<engine::Toggle>()->isOn);
    EXPECT_TRUE(game.Shown("Content/SkinGroup/Btn/BtnBuyAD"));
    EXPECT_FALSE(game.Shown("Content/SkinGroup/Btn/BtnBuy"));
    EXPECT_TRUE(game.Node("Content/SkinGroup/Btn/BtnBuyAD")->GameObject().GetComponent<UIButton>()->interactable);
}

// ---- switching on and off ---------------------------------------------------------------

// Switching a skin on flips its badge and swaps the buttons; what was switched stays so over
// a restart on the same data folder (the SQLite store file), and the reverse too.
TEST(ShopSwitching, OnAndOffFlipTheBadgeAndTheButtonsAndOutliveARestart) {
    testing_support::TempDir data;
    const struct Session {
        const char* tap;  // the button tapped after selecting skin 202, none for a look only
        bool onBefore, onAfter;
    } sessions[] = {
        {"BtnEquip", false, true}, {nullptr, true, true}, {"BtnUnload", true, false}, {nullptr, false, false}};
    bool first = true;
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.tap ? s.tap : "look");
        Game game(data.Path());
        if (first) {
            SkinManager::Instance().SetSkinUnlock(202);
            first = false;
        }
        game.Open();
        game.Tap(game.Entry(202));
        EXPECT_EQ(game.Screen().curChooseSkin->ID, 202u);
        const auto check = [&](bool on) {
            EXPECT_EQ(SkinManager::Instance().IsSkinEquip(202), on);
            EXPECT_EQ(game.BadgeOf(202), on ? ShopUI::Spr_Equip : ShopUI::Spr_Unlock);
            EXPECT_EQ(game.Shown("Content/SkinGroup/BtnEquip"), !on);
            EXPECT_EQ(game.Shown("Content/SkinGroup/BtnUnload"), on);
            EXPECT_TRUE(game.Shown(game.Entry(202) + "/Choose")) << "the selection marker on the entry";
        };
        check(s.onBefore);
        if (s.tap) game.Tap(std::string("Content/SkinGroup/") + s.tap);
        check(s.onAfter);
        EXPECT_EQ(game.BadgeOf(201), ShopUI::Spr_Lock);
    }
    engine::KeyValueStore store(data.Path() / "prefs.sqlite");
    EXPECT_EQ(store.GetString("key_skin"),
              "{\n    \"SkinUnlcok\": [\n        202\n    ],\n    \"SkinEquip\": [],\n    \"CoinSkinCount\": 0\n}");
}

// ---- the preview --------------------------------------------------------------------------

int CountDifferent(const engine::RenderTexture& a, const engine::RenderTexture& b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.GetPixel(x, y) == b.GetPixel(x, y) ? 0 : 1;
    return n;
}

int CountNot(const engine::RenderTexture& a, engine::RenderTexture::Rgb background) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.GetPixel(x, y) == background ? 0 : 1;
    return n;
}

// The rig draws the selected skin's model into its picture, and the shop's raw image shows
// that picture on screen: two skins give different pictures, the turning model two angles
// apart too; models come from one pool per model name and are reused; a locked skin shows the
// placeholder instead; selections slide the preview alternately left and right.
TEST(ShopPreview, TheSelectedModelTurnsInThePictureTheRawImageShows) {
    testing_support::TempDir data;
    Game game(data.Path(), true);
    ASSERT_NE(game.renderer, nullptr);
    SkinManager::Instance().SetSkinUnlock(201);
    SkinManager::Instance().SetSkinUnlock(202);
    game.Open();
    ShopSkinCamera* rig = ShopSkinCamera::Instance();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->Texture());
    const engine::RenderTexture& picture = *rig->Texture();
    EXPECT_EQ(picture.Width(), 360);
    EXPECT_TRUE(rig->camerRT->Enabled()) << "drawn while the shop shows";
    EXPECT_EQ(rig->ModelName(), "CamoRifle") << "the coin page's first skin";
    const int layer = game.E().World().NameToLayer("ShopSkin");
    ASSERT_GE(layer, 0);
    EXPECT_EQ(rig->ObjModel->Layer(), layer);
    EXPECT_EQ(rig->ObjModel->GetTransform().Parent(), &rig->ModelParent->GetTransform());

    const engine::RenderTexture::Rgb stage = picture.GetPixel(0, 0);
    game.renderer->DrawFrame();
    const engine::RenderTexture first = picture;
    EXPECT_GT(CountNot(first, stage), 2000) << "the model covers part of the picture";

    game.Seconds(0.5f);  // 20 degrees on
    game.renderer->DrawFrame();
    const engine::RenderTexture turned = picture;
    EXPECT_GT(CountDifferent(first, turned), 300) << "the model turns";

    game.Tap(game.Entry(202));
    EXPECT_EQ(rig->ModelName(), "AmethystCrossbow");
    game.renderer->DrawFrame();
    const engine::RenderTexture other = picture;
    EXPECT_GT(CountDifferent(turned, other), 1500) << "another skin, another model";

    // On screen: the raw image's rectangle shows the picture, not the stage behind it.
    engine::RenderTexture screen;
    ASSERT_TRUE(game.renderer->ReadScreen(screen));
    if (const char* keep = std::getenv("ERA_KEEP_SHOT")) {
        std::string error;
        EXPECT_TRUE(game.renderer->SaveScreenshot(keep, error)) << error;
    }
    const engine::Rect2D r = game.Node("Content/Preview/PreviewIcon/ShopSkinModel")
                                 ->GameObject()
                                 .GetComponent<engine::RectTransform>()
                                 ->ScreenRect();
    // Where the picture shows the model, the screen shows it too, at the same place.
    int matching = 0, samples = 0;
    for (int i = 1; i < 30; ++i)
        for (int j = 1; j < 30; ++j) {
            const float u = static_cast<float>(i) / 30.0f, v = static_cast<float>(j) / 30.0f;
            const auto want =
                picture.GetPixel(static_cast<int>(u * picture.Width()), static_cast<int>(v * picture.Height()));
            if (want == stage) continue;
            const auto got = screen.GetPixel(static_cast<int>(r.x + u * r.width), static_cast<int>(r.y + v * r.height));
            ++samples;
            matching += std::abs(want.r - got.r) + std::abs(want.g - got.g) + std::abs(want.b - got.b) < 40 ? 1 : 0;
        }
    EXPECT_GT(samples, 20);
    EXPECT_GT(matching, samples * 3 / 4) << matching << " of " << samples;

    // Back to the first skin: its parked model is reused.
    engine::SceneObject* parked = nullptr;
    for (engine::Transform* t : Extend::Pool::GameObjPool::PoolContainer()->GetTransform().Children())
        if (t->GameObject().Name() == "CamoRifle") parked = &t->GameObject();
    ASSERT_NE(parked, nullptr) << "the first model waits in the pool";
    game.Tap(game.Entry(201));
    EXPECT_EQ(rig->ObjModel.Get(), parked);
    EXPECT_EQ(rig->PoolCount(), 2u);

    // A locked skin: the placeholder, not the picture.
    game.Tap(game.Entry(203));
    EXPECT_FALSE(game.Shown("Content/Preview/PreviewIcon/ShopSkinModel"));
    EXPECT_TRUE(game.Shown("Content/Preview/PreviewIcon/Default"));

    // Alternate slides: halfway through each, the preview is off to one side, then the other.
    float sides[2] = {0.0f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        game.Screen().OnChooseSkin(Config::ConfigManger::Instance().GetData<ShopData>(201 + i));
        game.Seconds(0.1f);
        sides[i] = game.Node("Content/Preview/PreviewIcon")->LocalPosition().x;
        game.Seconds(0.5f);
    }
    EXPECT_LT(sides[0] * sides[1], 0.0f) << sides[0] << " then " << sides[1];
    EXPECT_FLOAT_EQ(game.Node("Content/Preview/PreviewIcon")->LocalScale().x, 1.0f) << "popped back";

    game.UI().CloseGameUI(ShopUI::NAME);
    game.Seconds(0.3f);
    EXPECT_FALSE(game.UI().IsTheUIShowing(ShopUI::NAME)) << "closed after its 0.2 s animation";
    EXPECT_FALSE(rig->camerRT->Enabled()) << "not drawn while the shop is closed";
    EXPECT_EQ(game.log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace

namespace {

// Every skin's preview model, long or wide, stays whole in the picture while it turns: at every
// eighth of a turn nothing of it touches the picture's rim, and at its best angle it spans more
// than half the picture.
TEST(ShopPreview, EverySkinsModelStaysInsideThePictureAsItTurns) {
    testing_support::TempDir data;
    Game game(data.Path(), true);
    ASSERT_NE(game.renderer, nullptr);
    const auto* rows = Config::ConfigManger::Instance().GetDataList<ShopData>();
    ASSERT_NE(rows, nullptr);
    for (const ShopData* row : *rows) SkinManager::Instance().SetSkinUnlock(row->ID);
    game.Open();
    ShopSkinCamera* rig = ShopSkinCamera::Instance();
    ASSERT_NE(rig, nullptr);
    const engine::RenderTexture& picture = *rig->Texture();
    for (const ShopData* row : *rows) {
        SCOPED_TRACE(row->Model);
        game.Screen().OnChooseSkin(row);
        game.Seconds(0.25f);  // the slide, then the model
        ASSERT_EQ(rig->ModelName(), row->Model);
        int span = 0;  // pixels across the model's widest side in the picture, at its best angle
        for (int angle = 0; angle < 4; ++angle) {
            rig->ModelParent->GetTransform().SetLocalEulerAngles({0.0f, 45.0f * static_cast<float>(angle), 0.0f});
            game.renderer->DrawFrame();
            const engine::RenderTexture::Rgb stage = picture.GetPixel(0, 0);
            int rim = 0;
            for (int i = 0; i < picture.Width(); ++i)
                for (const int edge : {0, picture.Width() - 1})
                    rim += (picture.GetPixel(i, edge) == stage ? 0 : 1) + (picture.GetPixel(edge, i) == stage ? 0 : 1);
            EXPECT_EQ(rim, 0) << "cut at the rim, angle " << angle;
            int left = picture.Width(), right = -1, top = picture.Height(), bottom = -1;
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    if (picture.GetPixel(x, y) != stage) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            span = std::max({span, right - left, bottom - top});
        }
        EXPECT_GT(span, picture.Width() / 2) << "too small";
    }
}

// A catalogue model that does not load is logged with its path and shows nothing; the model on
// show goes back to its pool, and no pool is made for the missing one.
TEST(ShopPreview, AModelThatDoesNotLoadIsLoggedAndShowsNothing) {
    testing_support::TempDir data;
    shop_test::Game game(data.Path());
    game.Open();
    ShopSkinCamera* rig = ShopSkinCamera::Instance();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->ObjModel.IsAlive());
    engine::SceneObject* shown = rig->ObjModel.Get();
    rig->ShowModel("NoSuchModel");
    EXPECT_FALSE(rig->ObjModel.IsAlive());
    EXPECT_EQ(rig->ModelName(), "");
    EXPECT_EQ(rig->PoolCount(), 1u);
    EXPECT_TRUE(game.log.Contains(engine::LogLevel::Error, "Prefabs/Car/NoSuchModel"));
    EXPECT_EQ(shown->GetTransform().Parent(), &Extend::Pool::GameObjPool::PoolContainer()->GetTransform())
        << "the model on show is parked";
}

}  // namespace
