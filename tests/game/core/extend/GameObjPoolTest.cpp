/*
 * Checks object pools built from a parsed template or from a scene object: prefilling, spawning
 * past capacity, taking objects back, and failing once the model is gone. Each test sets up a
 * TestEngine first, because idle objects are parked in its world under one shared inactive
 * container. Where destruction is expected, the engine is stepped one frame before the result is
 * read.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/extend/GameObjPool.h"
#include "support/TestEngine.h"

using Extend::Pool::GameObjPool;
using testing_support::TestEngine;

namespace {

std::shared_ptr<const engine::Template> CarTemplate() {
    std::vector<std::string> errors;
    return std::make_shared<const engine::Template>(
        engine::Template::Parse(R"({"objects": [{"id": 1, "name": "Car"}]})", "Prefabs/Car/Car.json", errors));
}

TEST(GameObjPool, FillsToCapacityThenCreatesOnDemand) {
    TestEngine eng;
    auto pool = GameObjPool::CreateFromResourceObj(CarTemplate(), 3, true);
    engine::SceneObject* container = GameObjPool::PoolContainer();
    EXPECT_EQ(container->GetTransform().Path(), "/GameObjPool/Container");
    EXPECT_FALSE(container->ActiveSelf());
    EXPECT_EQ(container->GetTransform().ChildCount(), 3);
    std::vector<engine::SceneObject*> spawned;
    // Three objects are prefilled, so the fourth Spawn has to create one; the container ends empty
    // and SpawnedCount is 4.
    for (int i = 0; i < 4; ++i) spawned.push_back(pool->Spawn(true));
    for (auto* s : spawned) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetTransform().Parent(), nullptr);
        EXPECT_TRUE(s->ActiveInHierarchy());
    }
    EXPECT_EQ(container->GetTransform().ChildCount(), 0);
    EXPECT_EQ(pool->SpawnedCount(), 4);
    // With capacity 0 nothing is idle, and Spawn(false) gives null where Spawn(true) above made a
    // new object.
    EXPECT_EQ(GameObjPool::CreateFromResourceObj(CarTemplate(), 0, true)->Spawn(false), nullptr);
}

TEST(GameObjPool, AFullPoolGrowsOrDestroys) {
    TestEngine eng;
    engine::LogCapture log;
    engine::Log::SetFilter(engine::LogLevel::Info);
    auto pool = GameObjPool::CreateFromResourceObj(CarTemplate(), 2, true);
    engine::SceneObject* extra = eng->World().CreateObject("Extra");
    // Two idle objects already fill the pool, so accepting a third raises the maximum from 2 to 3.
    EXPECT_TRUE(pool->Recycle(extra));
    EXPECT_EQ(pool->MaxCount(), 3);
    EXPECT_TRUE(log.Contains("increase Prefabs/Car/Car.json pool count to :3"));
    EXPECT_EQ(extra->GetTransform().Parent(), &GameObjPool::PoolContainer()->GetTransform());
    EXPECT_FALSE(extra->ActiveInHierarchy()) << "hidden by the inactive container";

    engine::SceneObject* owned = eng->World().CreateObject("Owned");
    auto strict = GameObjPool::CreateFromTemplete(owned, 1, false);
    engine::SceneObject* returned = eng->World().CreateObject("Returned");
    // The Ref turns false once its object is destroyed, which the raw pointer could not show.
    engine::Ref<engine::SceneObject> ref(returned);
    EXPECT_FALSE(strict->Recycle(returned));
    eng->Step(1 / 60.0f);
    EXPECT_FALSE(ref) << "destroyed instead of parked";
    EXPECT_FALSE(strict->Recycle(nullptr));
}

TEST(GameObjPool, DestroyedTemplateIsAnError) {
    TestEngine eng;
    engine::SceneObject* owned = eng->World().CreateObject("Model");
    auto pool = GameObjPool::CreateFromTemplete(owned, 0, true);
    engine::SceneObject* a = pool->Spawn(true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Model(Clone)");
    pool->CleanPool(true);
    eng->Step(1 / 60.0f);
    engine::LogCapture log;
    EXPECT_EQ(pool->Spawn(true), nullptr);
    EXPECT_TRUE(log.Contains("池模板已经被销毁，无法创建对象，请重新创建新的池对象"));
}

}  // namespace
