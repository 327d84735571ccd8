#pragma once
// A level in a test engine with real physics: "Main" (the services live under it), a road on the
// layer "Level", the runner built from a template as designers write it (weapon root, movement,
// one model whose figure is tagged "Player" and carries the skill effect points) and a level
// controller whose first frame has run (the level is prepared, not started).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/Main.h"
#include "game/core/extend/MessageCenter.h"
#include "game/flow/LevelController.h"
#include "game/core/PlayerData.h"
#include "game/flow/PlayerPerson.h"
#include "game/core/GateInfo.h"
#include "game/weapons/MoveControl.h"
#include "game/gameplay/SkillManager.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/weapons/WeaponRoot.h"
#include "support/TestEngine.h"

namespace runout_test {

// The model's speed; the runner starts at 4 and reaches it in a second.
constexpr float kModelSpeed = 8.0f;

inline const char* RunnerTemplate() {
    return R"({"objects": [
  {"id": 1, "name": "Runner", "layer": "Player", "components": [
    {"type": "Rigidbody", "mass": 2, "isKinematic": true},
    {"type": "WeaponRoot", "OriginalPos": [0, 0.5, 0]},
    {"type": "MoveControl", "RoadWidth": 4, "normalIncreaseDuration": 1, "skillIncreaseDuration": 0.5,
     "reduceIncreaseDuration": 1, "defaultStartSpeed": 4, "trans_bottom": {"ref": 2}, "distance": 0.6}]},
  {"id": 2, "parent": 1, "name": "Bottom", "layer": "Player", "transform": {"position": [0, -0.45, 0]}},
  {"id": 3, "parent": 1, "name": "Holder", "layer": "Player", "components": [
    {"type": "WeaponParentNode", "Config": {"ref": 3, "component": "GunScoreConfig"}},
    {"type": "GunScoreConfig", "WeaponObjList": [{"Score": 2, "Node": {"ref": 10, "component": "WeaponNode"}}]}]},
  {"id": 10, "parent": 3, "name": "Era1", "layer": "Player", "components": [
    {"type": "WeaponNode", "Person": {"ref": 11, "component": "PlayerPerson"}}]},
  {"id": 11, "parent": 10, "name": "Figure", "tag": "Player", "layer": "Player", "components": [
    {"type": "PlayerPerson", "speed": 8}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"id": 12, "parent": 11, "name": "Effect", "layer": "Player"},
  {"id": 13, "parent": 12, "name": "BQ", "active": false, "components": [{"type": "ParticleSystem"}]},
  {"id": 14, "parent": 12, "name": "WY", "active": false, "components": [{"type": "ParticleSystem"}]},
  {"id": 15, "parent": 12, "name": "FHZ", "active": false, "components": [{"type": "ParticleSystem"}]},
  {"id": 16, "parent": 12, "name": "XTS", "active": false, "components": [{"type": "ParticleSystem"}]}
]})";
}

// Every run-out and skill report of one level, and the level's end.
class RunOutObserver : public LevelObserver {
public:
    std::vector<std::string> skills;  // "start Speed 2.0", "end Speed"
    int blocks = 0;
    float bestMultiple = 1.0f;
    int finishes = 0;
    int finishCoin = -1;
    void OnBonusBlock(int, float, float best, int) override {
        ++blocks;
        bestMultiple = best;
    }
    void OnLevelFinished(int coin) override {
        ++finishes;
        finishCoin = coin;
    }
    void OnSkillStarted(std::string_view type, float effectTime) override {
        skills.push_back("start " + std::string(type) + " " + std::to_string(effectTime).substr(0, 3));
    }
    void OnSkillEnded(std::string_view type) override { skills.push_back("end " + std::string(type)); }
};

class LevelScene {
public:
    explicit LevelScene(int incomeLv = 1) : physics(engine::EnsurePhysics(*eng)) {
        Extend::Event::MessageCenter::Clear();
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        PlayerData::Instance().IncomeLv->SetValue(incomeLv);
        LevelController::FlowLink() = {};
        LevelController::FlowLink().finishLevel = [this](int coin) { handedCoins.push_back(coin); };

        eng.Content().Write("build.json", R"({"scenes": ["Boot"], "layers": ["Default", "Level", "Player"]})");
        eng.Content().Write("Prefabs/Runner.json", RunnerTemplate());
        eng.Content().Write("Materials/Gold.json", R"({"color": "#FFCC00"})");
        std::vector<std::string> errors;
        EXPECT_TRUE(eng->Scenes().ReadBuildList(errors));

        W().CreateObject("Main");
        engine::SceneObject* road = W().CreateObject("Road");
        road->SetLayer(W().NameToLayer("Level"));
        road->GetTransform().SetPosition({0.0f, -0.5f, 200.0f});
        road->AddComponent<engine::BoxCollider>()->size = {10.0f, 1.0f, 420.0f};

        runner = Make("Prefabs/Runner");
        root = runner ? runner->GetComponent<WeaponRoot>() : nullptr;
        move = runner ? runner->GetComponent<MoveControl>() : nullptr;
        body = runner ? runner->GetComponent<engine::Rigidbody>() : nullptr;
        figure = runner ? runner->GetComponentInChildren<engine::BoxCollider>() : nullptr;
        Frame();  // the root loads its units
        level = W().CreateObject("LevelController")->AddComponent<LevelController>();
        level->AddObserver(observer);
        Frame();  // InitLevel: the model shows and gives the runner its speed
    }
    ~LevelScene() {
        if (LevelController* current = LevelController::Instance()) current->RemoveObserver(observer);
        LevelController::FlowLink() = {};
        Extend::Event::MessageCenter::Clear();
        PlayerData::ReleaseInstance();
    }
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    engine::World& W() { return eng->World(); }
    SkillManager& Skills() { return *SkillManager::Instance(); }

    engine::SceneObject* Make(const std::string& path) {
        std::shared_ptr<const engine::Template> tmpl = eng->Resources().LoadTemplate(path);
        EXPECT_NE(tmpl, nullptr) << path;
        return tmpl ? W().Instantiate(*tmpl) : nullptr;
    }
    // Writes a template file and makes it.
    engine::SceneObject* Make(const std::string& path, const std::string& json) {
        eng.Content().Write(path + ".json", json);
        return Make(path);
    }

    // Starts the run with `year` years (the weapon level gives 0 before the first change).
    void Start(int year) {
        level->StartLevel();
        level->ChangeScore(GateInfo{ECalculateType::Addition, ETimeUnitType::Year, year});
    }
    void Frame() { eng->Step(1.0f / 60.0f); }
    void RunFor(double seconds) {
        const double end = eng->Time().time + seconds;
        while (eng->Time().time < end - 1e-6) Frame();
    }
    // Runs until the level has ended (or `limit` seconds have passed).
    void RunToFinish(double limit = 40.0) {
        const double end = eng->Time().time + limit;
        while (handedCoins.empty() && eng->Time().time < end) Frame();
    }
    double Now() { return eng->Time().time; }
    float Z() const { return runner->GetTransform().Position().z; }
    bool TriggerOnly() const { return figure && figure->isTrigger; }

    engine::LogCapture log;
    testing_support::TestEngine eng;
    engine::PhysicsSystem& physics;
    engine::SceneObject* runner = nullptr;
    WeaponRoot* root = nullptr;
    MoveControl* move = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* figure = nullptr;
    LevelController* level = nullptr;
    RunOutObserver observer;
    std::vector<int> handedCoins;
};

}  // namespace runout_test
