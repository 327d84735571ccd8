// The menu over stored numbers at their ends: the next level numbers and the upgrade panels,
// through the project's boot scene and the real taps.
#include <gtest/gtest.h>

#include <climits>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/core/Main.h"
#include "game/core/CommonFunction.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/screens/MenuUI.h"
#include "game/ui/screens/UpgradeGroup.h"
#include "UITestKit.h"

namespace {

// Opens the menu over numbers at the ends of their range and reads back what its labels show. A
// test writes a value to the store or through PlayerData, reopens the menu with ShowMenu and
// compares texts found by node path. After a raw store write the singleton concerned is
// initialized again before the menu opens.
class StoredValuesMenu : public ui_game_test::UIFixture {
protected:
    StoredValuesMenu() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        LoadBootScene();
        // A fatal failure inside LoadBootScene only leaves that function, so SetUp has to stop
        // here itself.
        if (HasFatalFailure()) return;
        eng->StepFrames(2);
        LevelManager::Instance().Initialize();
    }
    std::string TextAt(const char* path) {
        engine::Transform* t = UI().ViewOf("MenuUI")->GetTransform().Find(path);
        return t ? t->GameObject().GetComponent<engine::Text>()->text : "<none>";
    }
    std::vector<std::string> LevelNumbers() {
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i) {
            // The first node has no number: i = 0 gives "Top/Level/Image/Lvid1", i = 1 gives
            // "Top/Level/Image (1)/Lvid2".
            const std::string path = std::string("Top/Level/") +
                                     (i == 0 ? "Image" : "Image (" + std::to_string(i) + ")") + "/Lvid" +
                                     std::to_string(i + 1);
            shown.push_back(TextAt(path.c_str()));
        }
        return shown;
    }
    void ShowMenu() {
        if (UI().IsTheUIShowing("MenuUI")) UI().CloseGameUI("MenuUI");
        UI().ShowGameUI("MenuUI");
        eng->StepFrames(2);
    }
};

TEST_F(StoredValuesMenu, TheNextLevelNumbersStayInRange) {
    struct Case {
        int stored;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {INT_MAX, {"1", "2", "3", "4", "5"}},  // kept aside: the menu would overflow
        {LevelManager::MaxLevelID, {"1000000", "1000001", "1000002", "1000003", "1000004"}},
        {-5, {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        eng->Store().SetInt("LevelID", c.stored);
        // SetUp has already initialized the manager, so it must run again to take in the value
        // just stored.
        LevelManager::Instance().Initialize();
        ShowMenu();
        EXPECT_EQ(LevelNumbers(), c.shown);
    }
}

// At the ceiling a purchase would take coins for no level: the tap does nothing. A level read
// from an overflowing stored value starts again from 1.
TEST_F(StoredValuesMenu, AnUpgradeAtTheCeilingTakesNoCoins) {
    PlayerData& data = PlayerData::Instance();
    data.Coin->SetValue(1000000);
    // One level below the ceiling, so the first tap is the last purchase allowed and the second
    // meets the ceiling.
    data.WeaponLv->SetValue(PlayerData::MaxUpgradeLv - 1);
    ShowMenu();
    auto& menu = static_cast<MenuUI&>(*UI().GetGameUI("MenuUI"));
    UpgradeGroup* year = menu.WeaponGroup();
    ASSERT_NE(year, nullptr);
    // Read before the tap, since both later balances are measured against the price of this one
    // purchase.
    const int price = year->Cost();
    EXPECT_EQ(price, CommonFunction::GetUpgradeCost(PlayerData::MaxUpgradeLv)) << "the list's last price";
    TapAt("MenuUI", "Center/Upgrade/YearUp/Btn");
    EXPECT_EQ(data.WeaponLv->GetValue(), PlayerData::MaxUpgradeLv);
    EXPECT_EQ(data.Coin->GetValue(), 1000000 - price);
    EXPECT_EQ(TextAt("Center/Upgrade/YearUp/Lv"), "等级 100000");
    TapAt("MenuUI", "Center/Upgrade/YearUp/Btn");
    EXPECT_EQ(data.WeaponLv->GetValue(), PlayerData::MaxUpgradeLv);
    EXPECT_EQ(data.Coin->GetValue(), 1000000 - price) << "no coins for no level";

    UI().CloseGameUI("MenuUI");
    eng->Store().SetInt("IncomeLv", INT_MAX);
    // The next Instance() call starts a new object, which is linked before Initialize reads the
    // store. `data` was bound to the released one and must not be used from here on.
    PlayerData::ReleaseInstance();
    Main::LinkPlayerData(PlayerData::Instance());
    PlayerData::Instance().Initialize();
    ShowMenu();
    EXPECT_EQ(TextAt("Center/Upgrade/IncomeUp/Lv"), "等级 1");
    EXPECT_EQ(eng->Store().GetString("IncomeLv.bad"), "2147483647");
}

}  // namespace
