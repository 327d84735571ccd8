// The runner's skin-dependent parts on the shipped runner template: the epic model variants and
// the holder's driver.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/object/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/config/ConfigManger.h"
#include "game/core/MessageCenter.h"
#include "game/skins/SkinManager.h"
#include "game/weapons/EpicGunSetter.h"
#include "game/weapons/Switch3Weapon.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/weapons/WeaponRoot.h"
#include "support/TestEngine.h"

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;
using testing_support::TestEngine;

namespace {

// Loads the shipped "PersonParent" template into a test engine and checks which look of a model is
// active as skins are switched on, tried out and switched off. SetUp prepares the build list, the
// configuration and the skin manager, but each test calls Load itself, so that a test can change
// the skin state before the runner exists. Skin changes go through the manager or the message
// centre, and Shown then reads the result from the active flags of the model's two children. The
// last test drives the holder's own component directly instead.
class RunnerSkins : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EnsurePhysics(*eng);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        // Both managers are shared instances, so each test starts by releasing what an earlier one
        // left. The configuration is initialised before the skin manager and released after it in
        // TearDown.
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
    engine::SceneObject* Look(const std::string& model, const char* look) {
        // The path starts below the instantiated root, for example "Runner/Models/Club/Epic". A
        // missing node gives null, which Shown reports as "no variants".
        engine::Transform* t = root->GetTransform().Find("Runner/Models/" + model + "/" + look);
        return t ? &t->GameObject() : nullptr;
    }
    // "epic", "normal", or what is wrong.
    std::string Shown(const std::string& model) {
        engine::SceneObject* normal = Look(model, "Normal");
        engine::SceneObject* epic = Look(model, "Epic");
        if (!normal || !epic) return "no variants";
        // Exactly one look may be active. Equal flags mean that one child was switched without the
        // other.
        if (normal->ActiveSelf() == epic->ActiveSelf()) return "both or neither";
        return epic->ActiveSelf() ? "epic" : "normal";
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

TEST_F(RunnerSkins, SwitchingASkinOnOrOffChangesItsModelAtOnce) {
    Load();
    S().SetSkinEquip(101);
    // Skin 101 belongs to the Club and 103 to the BronzeSword. No frame runs between a call and
    // its check, so the look has to change within the call itself.
    EXPECT_EQ(Shown("Club"), "epic");
    EXPECT_EQ(Shown("BronzeSword"), "normal") << "another skin's model is left alone";
    S().SetSkinEquip(103);
    EXPECT_EQ(Shown("BronzeSword"), "epic");
    S().SetSkinUnEquip(101);
    EXPECT_EQ(Shown("Club"), "normal");
    EXPECT_EQ(Shown("BronzeSword"), "epic");
}

TEST_F(RunnerSkins, OnlyItsOwnSkinsMessageMakesItLookAgain) {
    Load();
    S().SetTryOut(101);
    EXPECT_EQ(Shown("Club"), "epic") << "a try-out shows the epic look";
    S().ResetTryOut();  // sends nothing: the look stays
    EXPECT_EQ(Shown("Club"), "epic");
    MessageCenter::SendMessage(MessageID::CHANGE_SKIN, uint32_t{103});
    EXPECT_EQ(Shown("Club"), "epic") << "another skin's message";
    // Its own skin's message re-checks whether the skin is on now, whatever changed.
    MessageCenter::SendMessage(MessageID::CHANGE_SKIN, uint32_t{101});
    EXPECT_EQ(Shown("Club"), "normal");

    S().SetTryOut(101);
    S().ResetTryOut();
    // The reset alone would leave the epic look, as shown above, so a normal look here can come
    // only from the level start.
    WeaponRoot::Instance()->OnLevelStart();
    EXPECT_EQ(Shown("Club"), "normal") << "the next level start reads the state again";
}

TEST_F(RunnerSkins, ASkinSwitchedOnBeforeLoadingShowsFromTheStart) {
    // No runner exists yet when the skin is switched on, so no setter can hear of the change. The
    // look must come from the state read while the runner loads.
    S().SetSkinEquip(301);
    Load();
    EXPECT_EQ(Shown("Musket"), "epic");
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
