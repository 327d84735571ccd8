#pragma once
// A level scene in a test engine: a controller, recording level units and a recording runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/Main.h"
#include "game/core/extend/MessageCenter.h"
#include "game/flow/LevelController.h"
#include "game/core/LevelUnit.h"
#include "game/core/PlayerData.h"
#include "game/weapons/WeaponRoot.h"
#include "game/weapons/WeaponUnit.h"
#include "support/TestEngine.h"

namespace level_test {

using Lines = std::vector<std::string>;

// Writes every phase it receives as "<name> <phase>" into a shared journal.
class RecordingUnit : public LevelUnit {
public:
    Lines* journal = nullptr;
    std::string name;
    void OnLevelInit() override { Write("init"); }
    void OnLevelStart() override { Write("start"); }
    void OnLevelFinish() override { Write("finish"); }
    void OnRoadFinish() override { Write("road"); }
    void OnWeaponYearChange(int year) override { Write("year " + std::to_string(year)); }

private:
    void Write(const std::string& what) {
        if (journal) journal->push_back(name + " " + what);
    }
};

class RecordingWeaponUnit : public WeaponUnit {
public:
    Lines* journal = nullptr;
    void OnLevelInit() override { Write("init"); }
    void OnLevelStart() override { Write("start"); }
    void OnLevelFinish() override { Write("finish"); }
    void OnRoadFinish() override { Write("road"); }
    void OnWeaponYearChange(int year) override { Write("year " + std::to_string(year)); }

private:
    void Write(const std::string& what) {
        if (journal) journal->push_back("root " + what);
    }
};

// Hears the two level messages.
struct MessageRecorder {
    Lines* journal = nullptr;
    void OnYear(int year) { journal->push_back("message year " + std::to_string(year)); }
    void OnRoadFinish() { journal->push_back("message road"); }
};

// Every observer call, as text.
class RecordingObserver : public LevelObserver {
public:
    Lines lines;
    void OnLevelInit(int weaponLv, int year) override {
        lines.push_back("init lv " + std::to_string(weaponLv) + " year " + std::to_string(year));
    }
    void OnLevelStarted(int year) override { lines.push_back("started " + std::to_string(year)); }
    void OnYearChanged(int before, int after, const GateInfo& op, std::string_view cause) override {
        lines.push_back(std::string(cause) + " " + std::to_string(before) + "->" + std::to_string(after) + " " +
                        op.ToString());
    }
    void OnRoadFinished() override { lines.push_back("road"); }
    void OnBonusBlock(int num, float multiple, float best, int coin) override {
        lines.push_back("bonus " + std::to_string(num) + " x" + std::to_string(multiple) + " best " +
                        std::to_string(best) + " coin " + std::to_string(coin));
    }
    void OnCoinPicked(int coin, int defaultCoin) override {
        lines.push_back("coin " + std::to_string(coin) + " base " + std::to_string(defaultCoin));
    }
    void OnLevelFinished(int coin) override { lines.push_back("finished " + std::to_string(coin)); }
};

// A fresh engine with initialised player data; the level controller is made by the test.
class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Extend::Event::MessageCenter::Clear();
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        LevelController::FlowLink() = {};
    }
    void TearDown() override {
        LevelController::FlowLink() = {};
        Extend::Event::MessageCenter::Clear();
        PlayerData::ReleaseInstance();
    }

    engine::World& World() { return eng->World(); }

    // A controller on its own object; with `init` its first frame runs (InitLevel).
    LevelController* MakeController(bool init = true) {
        LevelController* c = World().CreateObject("LevelController")->AddComponent<LevelController>();
        if (init) eng->Step(1.0f / 60.0f);
        return c;
    }
    RecordingUnit* MakeUnit(const std::string& name) {
        auto* unit = World().CreateObject(name)->AddComponent<RecordingUnit>();
        unit->journal = &journal;
        unit->name = name;
        return unit;
    }
    // A weapon root with one recording unit below it (no movement or model holder: their
    // absence is logged, and captured here).
    WeaponRoot* MakeRunner() {
        engine::SceneObject* runner = World().CreateObject("Runner");
        WeaponRoot* root = runner->AddComponent<WeaponRoot>();
        auto* unit = World().CreateObject("Unit", &runner->GetTransform())->AddComponent<RecordingWeaponUnit>();
        unit->journal = &journal;
        return root;
    }

    testing_support::TestEngine eng;
    engine::LogCapture log;
    Lines journal;
};

}  // namespace level_test
