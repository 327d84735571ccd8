/*
 * Checks the two ways a coin gets paid: a touch by the player, and a pull that flies it toward a
 * runner until it is close enough. Both end in the same payment, seen through the purse, the
 * controller's observer and the claim sound, but only the touch vibrates. Much of the checking is
 * that the two ways exclude each other, so a coin pays once. Most tests let one frame pass before
 * starting a pull, so that the coin has started and the next frame is a full step of flight.
 */
#include "game/gameplay/Coin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RoadContentKit.h"
#include "engine/anim/Animator.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "game/core/Const.h"
#include "support/TestEngine.h"

namespace {

using testing_support::kFrame;

class CoinTest : public road_test::RoadContentFixture {
protected:
    void SetUp() override {
        RoadContentFixture::SetUp();
        controller = MakeController();
        // The controller holds on to an observer that belongs to this fixture, so TearDown removes
        // it before the base class takes the scene down.
        controller->AddObserver(observer);
        target = World().CreateObject("Runner");
    }
    void TearDown() override {
        controller->RemoveObserver(observer);
        RoadContentFixture::TearDown();
    }

    Coin* MakeCoin(glm::vec3 position, float flySpeed = 1.0f) {
        engine::SceneObject* o = World().CreateObject("Coin");
        o->SetTag("Coin");
        o->GetTransform().SetPosition(position);
        // The collider and the animator are added before the coin, which keeps references to both
        // and switches them off during a pull.
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        o->AddComponent<engine::Animator>();
        Coin* coin = o->AddComponent<Coin>();
        coin->flySpeed = flySpeed;
        coin->addCoin = 3;
        // Called after the fields are set. It also puts a coin back to its untouched, unpulled
        // state with its parts switched on.
        coin->Init();
        return coin;
    }
    int Purse() const { return PlayerData::Instance().Coin->GetValue(); }
    size_t Payments() const {
        size_t n = 0;
        // Only lines that begin with "coin " are payments; rfind with position 0 matches at the
        // start of the line alone.
        for (const std::string& line : observer.lines) n += line.rfind("coin ", 0) == 0;
        return n;
    }
    // Frames until the coin is paid (it hides), at most `limit`.
    int FramesUntilPaid(const Coin& coin, int limit) {
        // Counting starts at 1, so a coin paid in the very first step gives 1. The -1 for a coin
        // never paid fails the lower limits in the reach test.
        for (int frame = 1; frame <= limit; ++frame) {
            eng->Step(kFrame);
            if (!coin.GameObject().ActiveSelf()) return frame;
        }
        return -1;
    }

    LevelController* controller = nullptr;
    road_test::RoadObserver observer;
    engine::SceneObject* target = nullptr;
};

TEST_F(CoinTest, ATouchByThePlayerPaysOnceWithSoundAndVibration) {
    Coin* coin = MakeCoin({0, 1, 5});
    // A touch by anything not tagged as the player must leave the coin fully untouched, so that
    // the real touch afterwards still pays.
    coin->OnTriggerEnter(*Toucher("Enemy"));
    EXPECT_FALSE(coin->isTriggered);
    EXPECT_FALSE(Vibrating());

    engine::BoxCollider* player = Toucher("Player");
    coin->OnTriggerEnter(*player);
    // The second touch finds isTriggered already set and pays nothing, which the single payment
    // line below confirms.
    coin->OnTriggerEnter(*player);
    EXPECT_TRUE(coin->isTriggered);
    EXPECT_FALSE(coin->GameObject().ActiveSelf());
    EXPECT_EQ(Purse(), 3);
    EXPECT_EQ(controller->default_coin, Const::BASE_COIN + 3);
    EXPECT_EQ(Sounds().CountOf("CoinClaim"), 1u);
    EXPECT_TRUE(Vibrating());
    EXPECT_EQ(observer.lines, level_test::Lines{"coin 3 base 53"});

    coin->Clear();
    EXPECT_TRUE(coin->GameObject().ActiveSelf());
}

TEST_F(CoinTest, StartingThePullSwitchesTheCoinsPartsOffOnceAndOnlyForAnUntouchedCoin) {
    Coin* coin = MakeCoin({0, 1, 20});
    coin->StarFollow(target->GetTransform(), 99.0f);
    EXPECT_TRUE(coin->isFollow);
    EXPECT_EQ(coin->mTarget.Get(), target);
    EXPECT_FALSE(coin->mCollider->Enabled());
    EXPECT_FALSE(coin->mAnimator->Enabled());
    engine::SceneObject* other = World().CreateObject("Other");
    // The first target wins. Otherwise a second caller could redirect a coin already in flight.
    coin->StarFollow(other->GetTransform(), 1.0f);
    EXPECT_EQ(coin->mTarget.Get(), target) << "later calls are ignored";

    coin->Init();
    EXPECT_FALSE(coin->isFollow);
    EXPECT_TRUE(coin->mCollider->Enabled());
    EXPECT_TRUE(coin->mAnimator->Enabled());

    Coin* touched = MakeCoin({3, 1, 20});
    touched->OnTriggerEnter(*Toucher("Player"));
    touched->StarFollow(target->GetTransform(), 1.0f);
    EXPECT_FALSE(touched->isFollow);
}

// One frame of the pull: the coin covers flySpeed × dt of the horizontal offset, never more
// than all of it, and keeps its height.
struct PullCase {
    const char* what;
    glm::vec3 coin;
    glm::vec3 runner;
    float flySpeed;
    glm::vec3 after;
};

TEST_F(CoinTest, ThePullIsAnExponentialApproachOnTheHorizontalPlane) {
    // At 60 frames a second the share covered in one frame is flySpeed / 60. Rate 1 takes 30 to
    // 29.5, rate 6 covers a tenth (6 to 5.4, 30 to 27), and rate 3 takes 12 to 11.4. Rate 200
    // would be more than three times the offset, so it is capped at the whole of it.
    const PullCase cases[] = {
        {"ahead", {0, 1, 30}, {0, 0, 0}, 1.0f, {0, 1, 29.5f}},
        {"ahead and aside", {6, 1, 30}, {0, 0, 0}, 6.0f, {5.4f, 1, 27.0f}},
        {"below the runner", {12, -4, 0}, {0, 3, 0}, 3.0f, {11.4f, -4, 0}},
        {"a rate above the frame rate stops at the runner", {0, 1, 30}, {2, 0, 0}, 200.0f, {2, 1, 0}},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.what);
        target->GetTransform().SetPosition(c.runner);
        Coin* coin = MakeCoin(c.coin, c.flySpeed);
        eng->Step(kFrame);  // the coin starts
        coin->StarFollow(target->GetTransform(), 0.0f);
        eng->Step(kFrame);
        const glm::vec3 p = coin->GetTransform().Position();
        EXPECT_NEAR(p.x, c.after.x, 1e-3f);
        EXPECT_EQ(p.y, c.after.y);
        EXPECT_NEAR(p.z, c.after.z, 1e-3f);
        // Removed so that a coin of one case does not go on flying, or get paid, during the next.
        World().Destroy(&coin->GameObject());
    }
}

// When a pulled coin counts as collected: once its horizontal offset is below magnetOffect (2).
// Height is not considered: the pull cannot close it, so a coin above or below the runner by
// more than magnetOffect would otherwise follow it for ever without being paid.
struct ReachCase {
    const char* what;
    glm::vec3 coin;
    int maxFrames;  // paid within
    int minFrames;  // and not before
};

TEST_F(CoinTest, APulledCoinIsPaidOnceItsHorizontalOffsetIsBelowTheMagnetDistance) {
    // From 10 to below 2 at flySpeed 1 takes ln(5) / (-ln(1 - 1/60)) ≈ 96 frames.
    const ReachCase cases[] = {
        {"level with the runner", {0, 0, 10}, 98, 95},
        {"high above the runner", {0, 6, 10}, 98, 95},
        {"deep below the runner", {0, -6, 10}, 98, 95},
        {"already close but above", {1.5f, 3, 0}, 1, 1},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The purse runs on through all cases, so each one compares with the amount it started
        // from.
        const int purse = Purse();
        Coin* coin = MakeCoin(c.coin);
        eng->Step(kFrame);
        coin->StarFollow(target->GetTransform(), 0.0f);
        const int frames = FramesUntilPaid(*coin, 200);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_FALSE(coin->isFollow);
        EXPECT_EQ(Purse(), purse + 3);
    }
    EXPECT_FALSE(Vibrating()) << "a pulled coin gives no vibration";
    EXPECT_EQ(Sounds().CountOf("CoinClaim"), 4u);
}

TEST_F(CoinTest, ACoinTouchedWhilePulledIsPaidOnce) {
    Coin* coin = MakeCoin({0, 1, 10});
    eng->Step(kFrame);
    coin->StarFollow(target->GetTransform(), 0.0f);
    eng->Step(kFrame);
    // The pull has switched the collider off, so the handler is called directly to stand for a
    // contact that was already on its way.
    coin->OnTriggerEnter(*Toucher("Player"));  // a touch delivered while it flies
    // Well beyond the 96 or so frames that a pull from 10 needs, so a second payment by the pull
    // would have happened by now.
    eng->StepFrames(200);
    EXPECT_EQ(Payments(), 1u);
    EXPECT_EQ(Purse(), 3);
}

// The runner drives straight through a coin that the magnet pulls toward it: the pull has
// switched the coin's collider off, so only the pull pays.
TEST_F(CoinTest, ARunnerDrivingThroughAPulledCoinPaysItOnce) {
    engine::EnsurePhysics(*eng);
    target->SetTag("Player");
    target->AddComponent<engine::BoxCollider>();
    auto* body = target->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    Coin* coin = MakeCoin({0, 0, 8});
    // With a quarter of the usual distance the runner gets much closer before the pull pays, which
    // is where a collider still switched on would be touched.
    coin->magnetOffect = 0.5f;
    eng->Step(kFrame);
    coin->StarFollow(target->GetTransform(), 0.0f);
    body->SetVelocity({0, 0, 12});
    eng->StepFrames(120);
    EXPECT_EQ(Payments(), 1u);
    EXPECT_FALSE(coin->isTriggered) << "never counted as touched";
    EXPECT_FALSE(Vibrating());

    // At speed 12 the runner covers 12 units in the next 60 frames, so a coin 6 ahead is certainly
    // met. It is the counter-check that contacts do work in this setup.
    Coin* plain = MakeCoin({0, 0, target->GetTransform().Position().z + 6});
    eng->StepFrames(60);
    EXPECT_TRUE(plain->isTriggered) << "an unpulled coin on the way is touched";
    EXPECT_EQ(Payments(), 2u);
}

TEST_F(CoinTest, APullWhoseRunnerIsGoneStopsAndTheCoinCanBeTouchedAgain) {
    Coin* coin = MakeCoin({0, 1, 10});
    eng->Step(kFrame);
    coin->StarFollow(target->GetTransform(), 0.0f);
    World().Destroy(target);
    // The target goes at the end of the first frame, so the coin can notice its loss only in the
    // second. From 10 away it cannot have been paid in so short a time.
    eng->StepFrames(2);
    EXPECT_FALSE(coin->isFollow);
    EXPECT_TRUE(coin->mCollider->Enabled());
    coin->OnTriggerEnter(*Toucher("Player"));
    EXPECT_EQ(Payments(), 1u);
}

TEST_F(CoinTest, ACoinFromContent) {
    // The template has no Animator, and its collider is a sphere instead of the box that MakeCoin
    // adds, so the coin must cope with both.
    eng.Content().Write("Prefabs/Coin.json", R"({"objects": [{"id": 1, "name": "Coin", "tag": "Coin", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.5},
        {"type": "Coin", "addCoin": 2, "magnetOffect": 1.5, "flySpeed": 4}]}]})");
    const auto tmpl = eng->Resources().LoadTemplate("Prefabs/Coin");
    ASSERT_NE(tmpl, nullptr);
    Coin* coin = World().Instantiate(*tmpl)->GetComponent<Coin>();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->addCoin, 2);
    EXPECT_EQ(coin->magnetOffect, 1.5f);
    EXPECT_EQ(coin->flySpeed, 4.0f);
    EXPECT_NE(coin->mCollider.Get(), nullptr) << "cached when created";
    EXPECT_EQ(coin->mAnimator.Get(), nullptr);
    coin->StarFollow(target->GetTransform(), 0.0f);  // no animator: no trouble
    EXPECT_TRUE(coin->isFollow);
}

}  // namespace
