// The runner's skin-dependent parts on the shipped runner template: the epic model variants and
// the holder's driver.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <map>
#include <set>

#include "engine/object/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/core/extend/MessageCenter.h"
#include "game/weapons/Person.h"
#include "game/skins/SkinManager.h"
#include "game/weapons/EpicGunSetter.h"
#include "game/weapons/Switch3Weapon.h"
#include "game/weapons/WeaponNode.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/weapons/WeaponRoot.h"
#include "game/weapons/DrawnModel.h"
#include "support/TestEngine.h"

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;
using testing_support::TestEngine;

namespace {

using weapons_test::Drawn;

class RunnerSkins : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EnsurePhysics(*eng);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        Config::ConfigManger::ReleaseInstance();
        Config::ConfigManger::Instance().Initialize();
        SkinManager::ReleaseInstance();
        SkinManager::Instance().Initialize();
    }
    void TearDown() override {
        SkinManager::ReleaseInstance();
        Config::ConfigManger::ReleaseInstance();
    }
    void Load() {
        const auto runner = eng->Resources().LoadTemplate("PersonParent");
        ASSERT_TRUE(runner);
        root = eng->World().Instantiate(*runner);
        eng->Step(1 / 60.0f);  // the weapon root loads its units on its first frame
    }
    engine::SceneObject* Model(const std::string& model) {
        engine::Transform* t = root->GetTransform().Find("Runner/Models/" + model);
        return t ? &t->GameObject() : nullptr;
    }
    // "normal", the shown skin look's name ("Epic101"), or what is wrong: exactly one look of a
    // model is active at a time.
    std::string Shown(const std::string& model) {
        engine::SceneObject* node = Model(model);
        if (!node) return "no model";
        std::vector<std::string> active;
        for (engine::Transform* child : node->GetTransform().Children()) {
            const std::string& name = child->GameObject().Name();
            if ((name == "Normal" || name.starts_with("Epic")) && child->GameObject().ActiveSelf())
                active.push_back(name);
        }
        if (active.size() != 1) return std::to_string(active.size()) + " looks active";
        return active[0] == "Normal" ? "normal" : active[0];
    }
    SkinManager& S() { return SkinManager::Instance(); }

    TestEngine eng{true};
    engine::SceneObject* root = nullptr;
};

TEST_F(RunnerSkins, TheShippedRunnerHasEpicModelsTiedToCatalogueSkins) {
    Load();
    const auto setters = root->GetComponentsInChildren<EpicGunSetter>();
    // Without a minimum the loop below would pass on a template that has no setters.
    ASSERT_GE(setters.size(), 2u);
    for (const EpicGunSetter* setter : setters) {
        EXPECT_NE(S().GetSkinData(setter->SkinID), nullptr) << setter->GameObject().Name();
        // The setter sits on the model node, so its object name is also the model name in the
        // path.
        EXPECT_EQ(Shown(setter->GameObject().Name()), "normal");
    }
}

std::set<std::string> Materials(const engine::SceneObject& model) {
    std::set<std::string> out;
    for (const engine::MeshRenderer* r : model.GetComponentsInChildren<engine::MeshRenderer>())
        if (r->Enabled() && r->GameObject().ActiveInHierarchy() && r->sharedMaterial)
            out.insert(r->sharedMaterial->sourcePath);
    return out;
}

// Every catalogue skin dresses exactly one model, and while it is on that model draws something
// unlike its plain look (other colours and more than a re-colour) and unlike every other skin.
TEST_F(RunnerSkins, EveryCatalogueSkinChangesWhatItsModelDraws) {
    Load();
    const auto* rows = Config::ConfigManger::Instance().GetDataList<Config::ShopData>();
    ASSERT_NE(rows, nullptr);
    ASSERT_GE(rows->size(), 10u);
    std::map<std::vector<std::string>, uint32_t> looks;
    for (const Config::ShopData* row : *rows) {
        SCOPED_TRACE(row->ID);
        std::vector<EpicGunSetter*> dressing;
        for (EpicGunSetter* setter : root->GetComponentsInChildren<EpicGunSetter>())
            if (setter->SkinID == row->ID) dressing.push_back(setter);
        ASSERT_EQ(dressing.size(), 1u) << "one look per skin";
        const engine::SceneObject& model = dressing[0]->GameObject();
        const std::vector<std::string> plain = Drawn(model);
        const std::set<std::string> plainMaterials = Materials(model);
        S().SetSkinEquip(row->ID);
        const std::vector<std::string> dressed = Drawn(model);
        EXPECT_EQ(Shown(model.Name()), "Epic" + std::to_string(row->ID));
        EXPECT_NE(dressed, plain);
        EXPECT_NE(Materials(model), plainMaterials) << "the skin's own colours";
        EXPECT_GT(dressed.size(), plain.size()) << "a part of its own";
        const auto [other, fresh] = looks.emplace(dressed, row->ID);
        EXPECT_TRUE(fresh) << "looks like skin " << other->second;
        S().SetSkinUnEquip(row->ID);
        EXPECT_EQ(Drawn(model), plain) << "switched off, the plain look is back";
    }
}

TEST_F(RunnerSkins, SwitchingASkinOnOrOffChangesItsModelAtOnce) {
    Load();
    S().SetSkinEquip(101);
    EXPECT_EQ(Shown("Club"), "Epic101");
    EXPECT_EQ(Shown("BronzeSword"), "normal") << "another skin's model is left alone";
    S().SetSkinEquip(103);
    EXPECT_EQ(Shown("BronzeSword"), "Epic103");
    S().SetSkinUnEquip(101);
    EXPECT_EQ(Shown("Club"), "normal");
    EXPECT_EQ(Shown("BronzeSword"), "Epic103");
}

// Two skins of one model (101 and 303 dress the club): one look at a time, the skin tried out
// first, else the one switched on last; switching that one off brings the other back.
TEST_F(RunnerSkins, TwoSkinsOfOneModelShowOneLookTheLatestSwitchedOn) {
    S().SetSkinEquip(303);
    Load();
    EXPECT_EQ(Shown("Club"), "Epic303");
    S().SetSkinEquip(101);
    EXPECT_EQ(Shown("Club"), "Epic101");
    S().SetSkinEquip(303);  // already on: it keeps its place, 101 stays the latest
    EXPECT_EQ(Shown("Club"), "Epic101");
    S().SetTryOut(303);
    EXPECT_EQ(Shown("Club"), "Epic303") << "a try-out wins";
    S().ResetTryOut();
    WeaponRoot::Instance()->OnLevelStart();
    EXPECT_EQ(Shown("Club"), "Epic101");
    S().SetSkinUnEquip(101);
    EXPECT_EQ(Shown("Club"), "Epic303");
    S().SetSkinUnEquip(303);
    EXPECT_EQ(Shown("Club"), "normal");
    // The model's figure is the one that stays in the scene whatever look it wears.
    auto* node = Model("Club")->GetComponent<WeaponNode>();
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node->Person.Get(), nullptr);
}

TEST_F(RunnerSkins, OnlyItsOwnSkinsMessageMakesItLookAgain) {
    Load();
    S().SetTryOut(101);
    EXPECT_EQ(Shown("Club"), "Epic101") << "a try-out shows the epic look";
    S().ResetTryOut();  // sends nothing: the look stays
    EXPECT_EQ(Shown("Club"), "Epic101");
    MessageCenter::SendMessage(MessageID::CHANGE_SKIN, uint32_t{103});
    EXPECT_EQ(Shown("Club"), "Epic101") << "another skin's message";
    // Its own skin's message re-checks whether the skin is on now, whatever changed.
    MessageCenter::SendMessage(MessageID::CHANGE_SKIN, uint32_t{101});
    EXPECT_EQ(Shown("Club"), "normal");

    S().SetTryOut(101);
    S().ResetTryOut();
    WeaponRoot::Instance()->OnLevelStart();
    EXPECT_EQ(Shown("Club"), "normal") << "the next level start reads the state again";

    // A try-out ends at the settlement; the next level is prepared behind the menu, whose runner
    // then wears what the player has.
    S().SetSkinEquip(303);
    S().SetTryOut(101);
    EXPECT_EQ(Shown("Club"), "Epic101");
    S().ResetTryOut();
    WeaponRoot::Instance()->OnLevelInit();
    EXPECT_EQ(Shown("Club"), "Epic303");
}

TEST_F(RunnerSkins, ASkinSwitchedOnBeforeLoadingShowsFromTheStart) {
    S().SetSkinEquip(301);
    Load();
    EXPECT_EQ(Shown("Musket"), "Epic301");
    EXPECT_EQ(Shown("Club"), "normal");
}

TEST_F(RunnerSkins, TheHolderDriverResetsAtLevelInitAndStraightensOnAYearChange) {
    Load();
    auto* driver = root->GetComponentInChildren<Switch3Weapon>();
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->ThreeParent.size(), 1u);
    WeaponParentNode* holder = driver->ThreeParent[0].Get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(driver->WeaponState(), Switch3Weapon::EWeaponState::Disable) << "after loading";

    engine::Transform& own = driver->GetTransform();
    // The offset makes the position check below meaningful: without a reset x would still be 0.5.
    own.SetLocalPosition({0.5f, 0, 0});
    driver->OnLevelInit();
    EXPECT_EQ(driver->WeaponState(), Switch3Weapon::EWeaponState::One);
    EXPECT_TRUE(holder->IsActive);
    EXPECT_EQ(own.LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(driver->DefaultYear(), 0);

    // Mid-tilt and mid-tween: snapped straight, and the tween no longer moves it.
    own.SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 8, 0))));
    own.SetLocalScale(glm::vec3(1.3f));
    // The tween would need a full second to reach 30 degrees, so after one frame it is still under
    // way. The two frames after the year change would show any further turning.
    engine::DOLocalRotate(own, {0, 30, 0}, 1.0f);
    eng->Step(1 / 60.0f);
    driver->OnWeaponYearChange(40);
    eng->Step(1 / 60.0f);
    eng->Step(1 / 60.0f);
    // The quaternion takes w first, so this is the identity. The comparison is exact, which a
    // rotation still easing back would not meet.
    EXPECT_EQ(own.LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(own.LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(driver->DefaultYear(), 40);

    driver->OnRoadFinish();
    EXPECT_TRUE(driver->RoadFinish());
    // Clear has to drop the flag that the road end has just set.
    driver->Clear();
    EXPECT_FALSE(driver->RoadFinish());
}

}  // namespace
