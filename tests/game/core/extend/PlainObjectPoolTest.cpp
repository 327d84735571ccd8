/*
 * Checks a pool that owns its elements and hands them out by reference. Get reuses an idle element
 * before it makes a new one, optional hooks run as elements go out and come back, and a wrong
 * release is logged without changing the idle count. Elements are told apart by address, so their
 * references must stay valid as the pool grows.
 */
#include "game/core/extend/PlainObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/extend/MessageCenter.h"

using Extend::Event::MsgAction;
using Extend::Event::PlainObjectPool;

namespace {

struct Record {
    std::string text;
};

TEST(PlainObjectPoolTest, ReleasedElementsAreReusedAndCounted) {
    PlainObjectPool<Record> pool;
    Record& first = pool.Get();
    Record& second = pool.Get();
    EXPECT_NE(&first, &second);
    // The total is active plus idle: 2 + 0 here, and 1 + 1 after one release.
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.countActive(), 2);
    EXPECT_EQ(pool.countInactive(), 0);

    pool.Release(first);
    EXPECT_EQ(pool.countActive(), 1);
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_EQ(&pool.Get(), &first);  // reused, not created
    EXPECT_EQ(pool.countAll(), 2);
}

TEST(PlainObjectPoolTest, HooksSeeEachElement) {
    std::vector<std::string> calls;
    PlainObjectPool<Record> pool([&](Record& r) { calls.push_back("get:" + r.text); },
                                 [&](Record& r) { calls.push_back("release:" + r.text); });
    Record& r = pool.Get();
    r.text = "x";
    pool.Release(r);
    pool.Get();
    // The second Get still sees "x": the pool does not clear an element, so any reset belongs in a
    // hook.
    EXPECT_EQ(calls, (std::vector<std::string>{"get:", "release:x", "get:x"}));
}

TEST(PlainObjectPoolTest, MsgActionRecordsAreResetOnRelease) {
    // The get hook may be null; the release hook does the reset.
    PlainObjectPool<MsgAction> pool(nullptr, [](MsgAction& a) { a.Release(); });
    MsgAction& record = pool.Get();
    record.Init("UPDATE_COIN", [] {});
    pool.Release(record);
    MsgAction& again = pool.Get();
    EXPECT_EQ(&again, &record);
    EXPECT_EQ(again.msg, "");
    EXPECT_FALSE(again.action);
}

TEST(PlainObjectPoolTest, ReleasingTwiceIsReportedAndNeverHandsOutTheElementTwice) {
    PlainObjectPool<MsgAction> pool(nullptr, [](MsgAction& a) { a.Release(); });
    MsgAction& other = pool.Get();
    MsgAction& record = pool.Get();
    pool.Release(record);
    pool.Release(other);
    engine::LogCapture log;
    pool.Release(record);  // idle, though no longer on top
    pool.Release(other);   // idle and on top
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Internal error. Trying to destroy object that is already released to pool."));
    EXPECT_EQ(pool.countInactive(), 2);
    // Two elements are idle, so the third Get creates one. A double release that was accepted
    // would show up here as two equal addresses.
    MsgAction& a = pool.Get();
    MsgAction& b = pool.Get();
    MsgAction& c = pool.Get();
    EXPECT_NE(&a, &b);
    EXPECT_NE(&c, &a);
    EXPECT_NE(&c, &b);
}

TEST(PlainObjectPoolTest, ForeignElementIsRefused) {
    PlainObjectPool<Record> pool;
    Record stranger;
    engine::LogCapture log;
    pool.Release(stranger);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "does not belong to this pool"));
    EXPECT_EQ(pool.countInactive(), 0);
    EXPECT_NE(&pool.Get(), &stranger);
}

}  // namespace
