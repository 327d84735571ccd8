// The skins' looks through the real game flow over the project's content: the runner standing on
// the road behind the menu and the runner in a level draw the look of every skin switched on.
#include <gtest/gtest.h>

#include <map>

#include "engine/object/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/weapons/GunScoreConfig.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/core/GateInfo.h"
#include "game/skins/SkinManager.h"
#include "game/weapons/EpicGunSetter.h"
#include "game/weapons/WeaponNode.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/weapons/WeaponRoot.h"
#include "game/weapons/DrawnModel.h"
#include "../ui/UITestKit.h"

namespace {

using weapons_test::Drawn;

class SkinLooks : public ui_game_test::UIFixture {
protected:
    SkinLooks() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        SkinManager::ReleaseInstance();
        LevelManager::Instance().LaunchOnStartUp = true;
        LoadLevelScene::Instance().ForcedScene = 0;
        engine::EnsureAudio(*eng);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    }
    void TearDown() override {
        UIFixture::TearDown();
        SkinManager::ReleaseInstance();
    }
    void Launch() {
        ASSERT_TRUE(eng->LoadSceneNow(0));
        for (int i = 0; i < 600 && !(UI().IsTheUIShowing("MenuUI") && LevelController::Instance()); ++i)
            eng->StepFrames(1);
        ASSERT_TRUE(UI().IsTheUIShowing("MenuUI"));
        ASSERT_NE(LevelController::Instance(), nullptr);
        ASSERT_NE(WeaponRoot::Instance(), nullptr);
        holder = WeaponRoot::Instance()->GetWeaponParentNode();
        ASSERT_NE(holder, nullptr);
        for (const WeaponScore& entry : holder->Config.Get()->WeaponObjList) thresholds[entry.Node.Get()] = entry.Score;
    }
    // The model a skin dresses, and the year from which the runner carries it.
    WeaponNode* ModelOf(uint32_t skin) {
        for (EpicGunSetter* setter : WeaponRoot::Instance()->GameObject().GetComponentsInChildren<EpicGunSetter>())
            if (setter->SkinID == skin) return setter->GameObject().GetComponent<WeaponNode>();
        return nullptr;
    }
    const engine::SceneObject& Carried() { return holder->CurWeapon.Get()->GameObject(); }
    SkinManager& S() { return SkinManager::Instance(); }

    WeaponParentNode* holder = nullptr;
    std::map<const WeaponNode*, int> thresholds;
};

// On the menu the runner carries the model of the starting year (the club for a new player): a
// skin of that model shows the moment it is switched on, and goes when it is switched off.
TEST_F(SkinLooks, TheMenusRunnerWearsASkinTheMomentItIsSwitchedOn) {
    Launch();
    for (const uint32_t id : {101u, 303u}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(holder->CurWeapon.Get(), ModelOf(id));
        const std::vector<std::string> plain = Drawn(Carried());
        S().SetSkinEquip(id);
        const std::vector<std::string> dressed = Drawn(Carried());
        EXPECT_NE(dressed, plain);
        eng->StepFrames(2);
        EXPECT_EQ(Drawn(Carried()), dressed) << "and it keeps it";
        S().SetSkinUnEquip(id);
        EXPECT_EQ(Drawn(Carried()), plain);
    }
}

// Every catalogue skin, switched on in an earlier session, shows on the menu's runner from the
// launch when the stored weapon level makes the runner start with the skin's model.
struct StoredSkin {
    uint32_t id;
    int weaponLv;  // its starting year (2 x level - 2) reaches the skin's model
};

class StoredSkinLooks : public SkinLooks, public ::testing::WithParamInterface<StoredSkin> {};

TEST_P(StoredSkinLooks, ShowOnTheMenuFromTheLaunch) {
    const StoredSkin c = GetParam();
    eng->Store().SetString(SkinManager::key_skin,
                           nlohmann::json{{"SkinUnlcok", {c.id}}, {"SkinEquip", {c.id}}, {"CoinSkinCount", 0}}.dump());
    eng->Store().SetInt("WeaponLv", c.weaponLv);
    Launch();
    WeaponNode* model = ModelOf(c.id);
    ASSERT_NE(model, nullptr) << "no look for the skin on the runner";
    ASSERT_EQ(holder->CurWeapon.Get(), model) << "the stored level starts with another model";
    engine::Transform* look = model->GetTransform().Find("Epic" + std::to_string(c.id));
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->GameObject().ActiveInHierarchy());
    EXPECT_EQ(Drawn(Carried()), Drawn(look->GameObject())) << "the skin's look alone is drawn";
}

INSTANTIATE_TEST_SUITE_P(EveryCatalogueSkin, StoredSkinLooks,
                         ::testing::Values(StoredSkin{101, 1}, StoredSkin{303, 1}, StoredSkin{102, 4},
                                           StoredSkin{103, 9}, StoredSkin{302, 9}, StoredSkin{104, 16},
                                           StoredSkin{304, 16}, StoredSkin{202, 29}, StoredSkin{301, 46},
                                           StoredSkin{201, 76}, StoredSkin{203, 126}, StoredSkin{204, 201},
                                           StoredSkin{205, 351}),
                         [](const auto& info) { return "Skin" + std::to_string(info.param.id); });

// Skins switched on in an earlier session: the runner wears them from the launch, on the menu and
// through a level as the year brings each model up.
TEST_F(SkinLooks, SkinsSwitchedOnBeforeTheLaunchShowOnTheMenuAndInTheLevel) {
    // One skin per model; the club's is on the menu.
    const std::vector<uint32_t> equip{101, 102, 103, 104, 202, 301, 201, 203, 204, 205};
    eng->Store().SetString(SkinManager::key_skin,
                           nlohmann::json{{"SkinUnlcok", equip}, {"SkinEquip", equip}, {"CoinSkinCount", 0}}.dump());
    Launch();
    const auto wears = [&](WeaponNode* model, uint32_t id) {
        engine::Transform* look = model->GetTransform().Find("Epic" + std::to_string(id));
        engine::Transform* normal = model->GetTransform().Find("Normal");
        return look && normal && look->GameObject().ActiveInHierarchy() && !normal->GameObject().ActiveSelf() &&
               !Drawn(look->GameObject()).empty() && Drawn(model->GameObject()) == Drawn(look->GameObject());
    };
    ASSERT_EQ(holder->CurWeapon.Get(), ModelOf(101)) << "a fresh player starts with the club";
    EXPECT_TRUE(wears(ModelOf(101), 101)) << "on the menu";

    LevelManager::Instance().StartLevel(0);
    LevelController* level = LevelController::Instance();
    for (uint32_t id : equip) {
        SCOPED_TRACE(id);
        WeaponNode* model = ModelOf(id);
        ASSERT_NE(model, nullptr);
        level->ChangeScore(GateInfo{ECalculateType::Addition, ETimeUnitType::Year, thresholds[model] - level->Score});
        ASSERT_EQ(holder->CurWeapon.Get(), model);
        EXPECT_TRUE(wears(model, id)) << "in the level";
    }
}

}  // namespace
