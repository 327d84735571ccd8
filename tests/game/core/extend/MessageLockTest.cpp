#include "game/core/extend/MessageLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using Extend::Event::MessageLock;

namespace {

// Threads take one lock many times, nested `depth` deep, and bump a counter that is not
// atomic: any overlap shows as a second holder inside or a lost count. The thread that locks
// first is the home thread (the plain-store path); the others are guests.
struct LockCase {
    const char* name;
    int guests;
    int depth;
    bool homeWorks;  // the home thread takes turns too, or only opened the lock
};

class MessageLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(MessageLockTest, OneHolderAtATimeAndNothingLost) {
    const LockCase c = GetParam();
    constexpr int kRounds = 5000;
    MessageLock lock;
    {
        std::lock_guard<MessageLock> first(lock);  // this thread becomes the home thread
    }
    long long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    const auto work = [&] {
        for (int round = 0; round < kRounds; ++round) {
            for (int d = 0; d < c.depth; ++d) lock.lock();
            if (inside.fetch_add(1, std::memory_order_relaxed) != 0) overlaps.fetch_add(1);
            ++counter;
            inside.fetch_sub(1, std::memory_order_relaxed);
            for (int d = 0; d < c.depth; ++d) lock.unlock();
        }
    };
    std::vector<std::thread> guests;
    for (int g = 0; g < c.guests; ++g) guests.emplace_back(work);
    if (c.homeWorks) work();
    for (std::thread& t : guests) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, static_cast<long long>(kRounds) * (c.guests + (c.homeWorks ? 1 : 0)));
    // Free again for everyone: the home thread and a new guest both get in.
    lock.lock();
    lock.unlock();
    std::thread late([&] { std::lock_guard<MessageLock> g(lock); });
    late.join();
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageLockTest,
                         ::testing::Values(LockCase{"HomeAlone", 0, 1, true}, LockCase{"HomeNested", 0, 3, true},
                                           LockCase{"HomeAndOneGuest", 1, 1, true},
                                           LockCase{"HomeAndGuestsNested", 3, 2, true},
                                           LockCase{"GuestsOnly", 3, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
