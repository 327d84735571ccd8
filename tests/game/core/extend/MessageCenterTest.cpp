/*
 * Exercises the message bus: callbacks bound to a target and a method are registered under a name,
 * then reached at once through SendMessage or later through Brocast and ExecuteCallBack. Listeners
 * append to a journal owned by the fixture, so call order is checked by comparing lists of
 * strings. A hook inside a listener can change registrations, send again or throw in the middle of
 * a delivery. Immediate sends go from the newest listener to the oldest, while deferred ones go
 * from the oldest to the newest.
 */
#include "game/core/extend/MessageCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/Component.h"
#include "engine/scene/World.h"

using Extend::Event::Callback;
using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;
using Extend::Event::MsgAction;

namespace mc_test {

// A listener that writes its name to a shared journal when called and can run
// an extra step from inside the delivery.
struct Listener {
    std::string name;
    // Not owned. Null turns the journal off, which the callback equality test uses.
    std::vector<std::string>* journal = nullptr;
    std::vector<int> ints;
    std::function<void()> during;

    void OnNone() { Note(); }
    void OnInt(int value) {
        ints.push_back(value);
        Note();
    }
    void OnText(const std::string& text) { Note(text); }
    void OnOther() { Note("other"); }
    // The mismatch report shows this text as the target, for example "menu (Listener)".
    std::string ToString() const { return name + " (Listener)"; }

    // Builds a new callback on each call. Adding with one and removing with another works because
    // equality goes by target and method. The callback points at this object, so a Listener must
    // stay in place while it is registered.
    Callback<> None() { return MakeCallback<&Listener::OnNone>(this); }
    Callback<int> Int() { return MakeCallback<&Listener::OnInt>(this); }

private:
    // Name "inner" with extra "x" is written as "inner:x"; an empty extra leaves the bare name.
    // The entry is written before the hook runs, so nested sends appear after the call that caused
    // them and a throwing listener is still recorded.
    void Note(const std::string& extra = {}) {
        if (journal) journal->push_back(extra.empty() ? name : name + ":" + extra);
        if (during) during();
    }
};

// No text form of its own: shown by its type name.
struct Plain {
    void OnNone() {}
};

// Its text form comes from a ToString function beside the type.
struct Described {
    void OnNone() {}
};
std::string ToString(const Described&) { return "described"; }

// Has no target object, so its target text is expected to be empty.
void FreeListener() {}

// Counts copies of itself so that a test can see the send copies nothing.
struct CopyCounter {
    // One count for the whole type. A test has to set it to 0 right before the send it measures.
    static inline int copies = 0;
    int value = 0;
    CopyCounter() = default;
    explicit CopyCounter(int v) : value(v) {}
    CopyCounter(const CopyCounter& other) : value(other.value) { ++copies; }
    // Assignment counts as well, so neither way of copying goes unnoticed.
    CopyCounter& operator=(const CopyCounter& other) {
        value = other.value;
        ++copies;
        return *this;
    }
};

struct FiveArguments {
    std::vector<std::string> seen;
    // The text and the counter are taken by reference, so this call itself adds no copy.
    // std::to_string prints a float with six decimals, which turns 2.5 into "2.500000".
    void OnFive(int a, float b, const std::string& c, const CopyCounter& d, unsigned e) {
        seen.push_back(std::to_string(a) + "," + std::to_string(b) + "," + c + "," + std::to_string(d.value) + "," +
                       std::to_string(e));
    }
};

class ListenerComponent : public engine::Component {
public:
    void OnNone() {}
};

}  // namespace mc_test

namespace {

using namespace mc_test;

// Each test talks on its own message names so that registrations of other
// tests in the same process never interfere.
class MessageCenterTest : public ::testing::Test {
protected:
    // Joins the running test's name and the suffix, so Name("2") differs from Name() within one
    // test. GoogleTest has no current test info outside a running test, so this may only be called
    // while one runs.
    std::string Name(const std::string& suffix = {}) const {
        return std::string("MessageCenterTest.") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               suffix;
    }
    // The listener can be returned by value because callbacks to it are made later, from its final
    // place.
    Listener Make(const std::string& listenerName) { return Listener{listenerName, &journal, {}, {}}; }

    // The queue is shared by the whole process. Draining it here keeps a delivery left by one test
    // out of the next test's drain.
    void TearDown() override { MessageCenter::ExecuteCallBack(); }

    std::vector<std::string> journal;
};

// The exact text the bus logs when the argument types sent do not fit a listener. Tests compare
// whole messages with it, so it has to change together with the wording used by the bus.
std::string MismatchText(const std::string& msg, const std::string& target, const std::string& method) {
    return "事件发送参数与接收方法不匹配=>MsgName:" + msg + ",TargetName:" + target + ",MethodName:" + method;
}

TEST(CallbackTest, EqualityIsByTargetAndMethod) {
    Listener a{"a", nullptr, {}, {}}, b{"b", nullptr, {}, {}};
    const Callback<> registered = MakeCallback<&Listener::OnNone>(&a);
    struct Case {
        const char* what;
        Callback<> other;
        bool equal;
    };
    const Case cases[] = {
        {"fresh callback, same object and method", MakeCallback<&Listener::OnNone>(&a), true},
        {"same method, other object", MakeCallback<&Listener::OnNone>(&b), false},
        {"free function", MakeCallback<&FreeListener>(), false},
        {"none", Callback<>(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(registered == c.other, c.equal) << c.what;
    // Kept out of the table because this is a Callback<int>, while the table holds Callback<>. It
    // also shows that callbacks of different argument shapes can be compared.
    EXPECT_FALSE(registered == MakeCallback<&Listener::OnInt>(&a)) << "other method, same object";
    EXPECT_TRUE(MakeCallback<&FreeListener>() == MakeCallback<&FreeListener>());
}

TEST(CallbackTest, CallingNoneDoesNothing) {
    const Callback<int> none;
    // An unbound callback tests false, and calling it with a value has to be a no-op.
    EXPECT_FALSE(none);
    none(3);
}

TEST(CallbackTest, BoundThroughADerivedPointerEqualsBoundThroughTheBase) {
    struct Second {
        virtual ~Second() = default;
        void OnNone() {}
        int pad = 0;
    };
    // Converting a pointer to one of several bases can change the address. The target therefore
    // has to be converted to the method's own class before it is stored and compared, or a
    // callback added through one pointer type could not be removed through the other.
    struct Both : Listener, Second {};
    Both both;
    Second* asSecond = &both;
    EXPECT_TRUE(MakeCallback<&Second::OnNone>(&both) == MakeCallback<&Second::OnNone>(asSecond));
}

TEST_F(MessageCenterTest, NewestListenerIsCalledFirst) {
    Listener a = Make("A"), b = Make("B");
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::AddListener(Name(), b.None());
    MessageCenter::SendMessage(Name());
    EXPECT_EQ(journal, (std::vector<std::string>{"B", "A"}));
}

TEST_F(MessageCenterTest, SameCallbackIsHeldOncePerName) {
    Listener a = Make("A");
    MessageCenter::AddListener(Name(), a.None());
    // An equal callback under the same name adds nothing, but the same callback under another name
    // is a separate entry. Two sends therefore give two journal entries, not three.
    MessageCenter::AddListener(Name(), MakeCallback<&Listener::OnNone>(&a));
    MessageCenter::AddListener(Name("2"), a.None());
    MessageCenter::SendMessage(Name());
    MessageCenter::SendMessage(Name("2"));
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "A"}));
}

TEST_F(MessageCenterTest, FreshCallbackRemovesTheRegisteredOne) {
    Listener a = Make("A"), b = Make("B");
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::AddListener(Name(), b.None());
    // The callback is rebuilt here instead of reusing the registered one, so the entry must be
    // found by equality.
    MessageCenter::RemoveListener(Name(), MakeCallback<&Listener::OnNone>(&a));
    // Not registered, or under a name nobody used: silent.
    MessageCenter::RemoveListener(Name(), MakeCallback<&Listener::OnNone>(&a));
    MessageCenter::RemoveListener(Name("Unknown"), b.None());
    MessageCenter::SendMessage(Name());
    EXPECT_EQ(journal, (std::vector<std::string>{"B"}));
}

TEST_F(MessageCenterTest, MatchingListenerGetsTheValueAndOthersAreReportedAndSkipped) {
    Listener coinUi = Make("coinUi"), menu = Make("menu");
    MessageCenter::AddListener(Name(), coinUi.Int());
    MessageCenter::AddListener(Name(), menu.None());
    engine::LogCapture log;
    MessageCenter::SendMessage(Name(), 120);
    EXPECT_EQ(coinUi.ints, (std::vector<int>{120}));
    EXPECT_EQ(journal, (std::vector<std::string>{"coinUi"}));
    // The newer listener, menu, takes no argument and is visited first. Its mismatch is reported
    // once and the walk still goes on to coinUi.
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Records()[0].message, MismatchText(Name(), "menu (Listener)", "OnNone"));
}

TEST_F(MessageCenterTest, OnlyTheExactArgumentShapeIsDelivered) {
    Listener a = Make("A");
    MessageCenter::AddListener(Name(), a.Int());
    const std::string mismatch = MismatchText(Name(), "A (Listener)", "OnInt");
    struct Case {
        const char* what;
        std::function<void()> send;
    };
    // In a plain C++ call long, unsigned and float would all convert to int. The bus compares the
    // argument types exactly, so each of these sends is a mismatch.
    const Case cases[] = {
        {"no arguments", [&] { MessageCenter::SendMessage(Name()); }},
        {"long", [&] { MessageCenter::SendMessage(Name(), 5L); }},
        {"unsigned", [&] { MessageCenter::SendMessage(Name(), 5u); }},
        {"float", [&] { MessageCenter::SendMessage(Name(), 5.0f); }},
        {"two ints", [&] { MessageCenter::SendMessage(Name(), 5, 6); }},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one record covers this send alone.
        engine::LogCapture log;
        c.send();
        EXPECT_TRUE(a.ints.empty()) << c.what;
        ASSERT_EQ(log.Records().size(), 1u) << c.what;
        EXPECT_EQ(log.Records()[0].message, mismatch) << c.what;
    }
    const int coins = 7;
    MessageCenter::SendMessage(Name(), coins);  // a const lvalue is still an int
    // The explicit template argument converts 'x' to int before the bus sees it, so it is
    // delivered as the character's code.
    MessageCenter::SendMessage<int>(Name(), 'x');
    EXPECT_EQ(a.ints, (std::vector<int>{7, 'x'}));
}

TEST_F(MessageCenterTest, MismatchShowsEachKindOfTarget) {
    engine::World world;
    ListenerComponent* component = world.CreateObject("Coin")->AddComponent<ListenerComponent>();
    Plain plain;
    Described described;
    struct Case {
        Extend::Event::AnyCallback callback;
        std::string target;
        std::string method;
    };
    // The target text has four sources here: the component's own text with its object name, the
    // type name with its namespace, a ToString beside the type, and nothing for a free function.
    const Case cases[] = {
        {MakeCallback<&ListenerComponent::OnNone>(component), "Coin (ListenerComponent)", "OnNone"},
        {MakeCallback<&Plain::OnNone>(&plain), "mc_test::Plain", "OnNone"},
        {MakeCallback<&Described::OnNone>(&described), "described", "OnNone"},
        {MakeCallback<&FreeListener>(), "", "FreeListener"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.callback.TargetText(), c.target);
        EXPECT_EQ(c.callback.MethodName(), c.method);
    }
    MessageCenter::AddListener(Name(), MakeCallback<&ListenerComponent::OnNone>(component));
    engine::LogCapture log;
    MessageCenter::SendMessage(Name(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, MismatchText(Name(), "Coin (ListenerComponent)", "OnNone")));
    // The world is local to this test and takes the component with it, so the registration is
    // removed while the component still exists.
    MessageCenter::RemoveListener(Name(), MakeCallback<&ListenerComponent::OnNone>(component));
}

TEST_F(MessageCenterTest, ListenerRemovingItselfAndALaterOneLeavesTheRestCalledOnce) {
    Listener a = Make("A"), b = Make("B"), c = Make("C");
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::AddListener(Name(), b.None());
    MessageCenter::AddListener(Name(), c.None());
    // The walk goes C, B, A. When this hook runs, C has already been called and A is still
    // waiting. Dropping both B and C shrinks the list to A alone, and A must then be called
    // exactly once, neither skipped nor repeated.
    b.during = [&] {
        MessageCenter::RemoveListener(Name(), b.None());
        MessageCenter::RemoveListener(Name(), c.None());
    };
    MessageCenter::SendMessage(Name());
    EXPECT_EQ(journal, (std::vector<std::string>{"C", "B", "A"}));
    journal.clear();
    MessageCenter::SendMessage(Name());
    // A second send shows that the removals lasted beyond the delivery in which they were made.
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
}

// Listeners bound to one method are called as a run; another method, a listener of another
// shape or a change of the list made by a listener must break or shorten the run exactly where
// a listener-by-listener walk would.
TEST_F(MessageCenterTest, RunsOfOneMethodKeepTheOrderChecksAndChangesOfAListenerByListenerWalk) {
    struct Case {
        const char* what;
        std::function<void(const std::string& name, std::vector<Listener>&)> during;  // given to listener "d"
        std::vector<std::string> calls;
        // Errors expected in one send. The only source is b's Int registration, so the count falls
        // to 0 when the list is emptied before the walk gets there.
        size_t mismatches;
    };
    // The listeners l[0] to l[5] are a to f. Registered in the order set up below, the
    // newest-first walk is e, d, c by OnOther, b, b's Int entry as a mismatch, then a. f is
    // registered only by the case that adds it.
    const std::vector<Case> cases{
        {"no change", nullptr, {"e", "d", "c:other", "b", "a"}, 1},
        {"d removes itself and e",
         [](const std::string& name, std::vector<Listener>& l) {
             // Both belong to the run being called and e is already done. Their removal must not
             // make the walk skip c, which follows d.
             MessageCenter::RemoveListener(name, l[3].None());
             MessageCenter::RemoveListener(name, l[4].None());
         },
         {"e", "d", "c:other", "b", "a"},
         1},
        {"d adds f behind",
         [](const std::string& name, std::vector<Listener>& l) { MessageCenter::AddListener(name, l[5].None()); },
         {"e", "d", "c:other", "b", "a"},
         1},
        {"d removes everyone",
         [](const std::string& name, std::vector<Listener>& l) {
             // This loop drops the OnNone entries; c's OnOther and b's Int entries need their own
             // removals because a different method makes a different callback. Nothing is left
             // after d, so the walk ends before the mismatch.
             for (Listener& x : l) MessageCenter::RemoveListener(name, x.None());
             MessageCenter::RemoveListener(name, MakeCallback<&Listener::OnOther>(&l[2]));
             MessageCenter::RemoveListener(name, l[1].Int());
         },
         {"e", "d"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        std::vector<Listener> l;
        // The vector is filled before a callback takes an element's address, because push_back may
        // move the listeners while it grows.
        for (const char* n : {"a", "b", "c", "d", "e", "f"}) l.push_back(Make(n));
        // a, b: one run; then an Int listener (a mismatch); c by another method; d, e: a run.
        MessageCenter::AddListener(Name(), l[0].None());
        MessageCenter::AddListener(Name(), l[1].Int());
        MessageCenter::AddListener(Name(), l[1].None());
        MessageCenter::AddListener(Name(), MakeCallback<&Listener::OnOther>(&l[2]));
        MessageCenter::AddListener(Name(), l[3].None());
        MessageCenter::AddListener(Name(), l[4].None());
        // Set after registration, which works because the callbacks point at the listener and do
        // not hold a copy of it. The first case has no hook, and an empty std::function would
        // throw if it were called.
        if (c.during) l[3].during = [&] { c.during(Name(), l); };
        engine::LogCapture log;
        MessageCenter::SendMessage(Name());
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.mismatches);
        // The cases share one message name, so what one leaves behind would be called in the next.
        // Every shape is removed for every listener, registered or not, because removing an absent
        // callback is silent.
        for (Listener& x : l) {
            MessageCenter::RemoveListener(Name(), x.None());
            MessageCenter::RemoveListener(Name(), x.Int());
            MessageCenter::RemoveListener(Name(), MakeCallback<&Listener::OnOther>(&x));
        }
    }
}

// Other threads send while this one does: each delivery has the bus to itself.
TEST_F(MessageCenterTest, SendsFromSeveralThreadsNeverOverlap) {
    // Detects overlap in two ways: `inside` is above zero on entry when another thread is in the
    // listener, and `count` is a plain number that could lose increments if two threads raised it
    // together.
    struct Counter {
        long long count = 0;
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        void OnInt(int) {
            // fetch_add returns the value before the addition, so 0 means that this call is alone.
            if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
            ++count;
            inside.fetch_sub(1);
        }
    } counter;
    MessageCenter::AddListener(Name(), MakeCallback<&Counter::OnInt>(&counter));
    constexpr int kSends = 2000;
    const auto send = [&] {
        for (int i = 0; i < kSends; ++i) MessageCenter::SendMessage(Name(), i);
    };
    std::vector<std::thread> others;
    for (int t = 0; t < 3; ++t) others.emplace_back(send);
    send();
    // Joining first makes the other threads' increments visible before `count`, which is not
    // atomic, is read below.
    for (std::thread& t : others) t.join();
    MessageCenter::RemoveListener(Name(), MakeCallback<&Counter::OnInt>(&counter));
    EXPECT_EQ(counter.overlaps.load(), 0);
    // Three extra threads and this one send 2000 times each, so 8000 calls are expected.
    EXPECT_EQ(counter.count, 4LL * kSends);
}

TEST_F(MessageCenterTest, RemovingEveryoneFromTheFirstListenerEndsTheSendSafely) {
    Listener a = Make("A"), b = Make("B"), c = Make("C");
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::AddListener(Name(), b.None());
    MessageCenter::AddListener(Name(), c.None());
    // C is the newest and is called first. Its hook empties the list, so the send has to stop
    // there without calling B or A and without logging an error.
    c.during = [&] {
        MessageCenter::RemoveListener(Name(), a.None());
        MessageCenter::RemoveListener(Name(), b.None());
        MessageCenter::RemoveListener(Name(), c.None());
    };
    engine::LogCapture log;
    MessageCenter::SendMessage(Name());
    EXPECT_EQ(journal, (std::vector<std::string>{"C"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(MessageCenterTest, ListenerAddedDuringASendIsCalledFromTheNextSend) {
    Listener a = Make("A"), late = Make("late");
    // As the newest entry, late belongs ahead of A, a place this send has already passed. The
    // second send calls it first and runs this hook again, but adding the same callback twice
    // leaves one entry.
    a.during = [&] { MessageCenter::AddListener(Name(), late.None()); };
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::SendMessage(Name());
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
    journal.clear();
    MessageCenter::SendMessage(Name());
    EXPECT_EQ(journal, (std::vector<std::string>{"late", "A"}));
}

TEST_F(MessageCenterTest, ListenersMaySendFromInsideADelivery) {
    Listener outer = Make("outer"), inner = Make("inner");
    int depth = 0;
    // Sends nest on one thread, so the bus must let in a thread that is already delivering. The
    // depth reaches 3 on the third call, which stops the recursion and gives three pairs of outer
    // and inner.
    outer.during = [&] {
        MessageCenter::SendMessage(Name("Inner"), std::string("x"));
        if (++depth < 3) MessageCenter::SendMessage(Name());  // the same message again
    };
    MessageCenter::AddListener(Name(), outer.None());
    MessageCenter::AddListener(Name("Inner"), MakeCallback<&Listener::OnText>(&inner));
    MessageCenter::SendMessage(Name());
    EXPECT_EQ(journal, (std::vector<std::string>{"outer", "inner:x", "outer", "inner:x", "outer", "inner:x"}));
}

TEST_F(MessageCenterTest, ListenerFailureReachesTheSenderAndReleasesTheLock) {
    Listener a = Make("A"), thrower = Make("thrower");
    // The thrower is registered last and so is called first. The exception ends the walk, which is
    // why A is missing from the journal.
    thrower.during = [] { throw std::runtime_error("listener failed"); };
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::AddListener(Name(), thrower.None());
    EXPECT_THROW(MessageCenter::SendMessage(Name()), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"thrower"}));
    // Another thread can only get through if the lock was released.
    std::thread other([&] { MessageCenter::RemoveListener(Name(), thrower.None()); });
    // If the lock were still held, the test would hang at this join instead of failing a check.
    other.join();
    journal.clear();
    MessageCenter::SendMessage(Name());
    EXPECT_EQ(journal, (std::vector<std::string>{"A"}));
}

TEST_F(MessageCenterTest, FiveArgumentsArriveWithoutCopies) {
    FiveArguments listener;
    MessageCenter::AddListener(Name(), MakeCallback<&FiveArguments::OnFive>(&listener));
    const CopyCounter counter(9);
    const std::string text = "t";
    // Reset after the counter object is built, so only copies made by the send itself are counted.
    CopyCounter::copies = 0;
    MessageCenter::SendMessage(Name(), 1, 2.5f, text, counter, 4u);
    EXPECT_EQ(CopyCounter::copies, 0);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"1,2.500000,t,9,4"}));
}

TEST_F(MessageCenterTest, SendingToNobodyDoesNothing) {
    Listener a = Make("A");
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::RemoveListener(Name(), a.None());
    MessageCenter::AddListener(Name("None"), Callback<>());  // "none" is not registered
    // Three ways of having no listener are covered: a list that was emptied, a name nobody used,
    // and a "none" callback. Each has to be silent, even when an argument is passed.
    engine::LogCapture log;
    MessageCenter::SendMessage(Name());
    MessageCenter::SendMessage(Name("Unknown"), 1);
    MessageCenter::SendMessage(Name("None"));
    EXPECT_TRUE(log.Records().empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(MessageCenterTest, GameMessagesUseTheirNames) {
    // Sender and listener find each other by this text, so the tests pin the strings themselves.
    EXPECT_EQ(MessageID::UPDATE_COIN, "UPDATE_COIN");
    EXPECT_EQ(MessageID::UI_FollowQuillo, "UI_FollowQuillo");
    EXPECT_EQ(MessageID::UI_GAME_SHOW_MULTIPLE, "UI_GAME_SHOW_MULTIPLE");
}

// --- deferred delivery

TEST_F(MessageCenterTest, BrocastDeliversOnDrainOldestFirstWithCapturedArguments) {
    Listener a = Make("A"), b = Make("B");
    MessageCenter::AddListener(Name(), MakeCallback<&Listener::OnText>(&a));
    MessageCenter::AddListener(Name(), MakeCallback<&Listener::OnText>(&b));
    std::string text = "first";
    // The argument is captured by value at this point. The drain delivers "first" although the
    // variable has changed by then.
    MessageCenter::Brocast(Name(), text);
    text = "changed";
    EXPECT_TRUE(journal.empty());
    MessageCenter::ExecuteCallBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:first", "B:first"}));
    journal.clear();
    // The first drain emptied the queue, so a second one delivers nothing.
    MessageCenter::ExecuteCallBack();
    EXPECT_TRUE(journal.empty());
}

TEST_F(MessageCenterTest, BrocastWalksTheListAsItIsAtDrainTime) {
    Listener a = Make("A"), b = Make("B"), late = Make("late");
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::AddListener(Name(), b.None());
    MessageCenter::Brocast(Name());
    // Both changes come after Brocast but before the drain. The listeners are looked up when the
    // queue is drained, so A is gone and late is called, after B because deferred delivery starts
    // with the oldest.
    MessageCenter::RemoveListener(Name(), a.None());
    MessageCenter::AddListener(Name(), late.None());
    // Nobody listens yet: nothing is queued, so a later listener hears nothing.
    MessageCenter::Brocast(Name("Empty"));
    MessageCenter::AddListener(Name("Empty"), a.None());
    MessageCenter::ExecuteCallBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"B", "late"}));
}

TEST_F(MessageCenterTest, FailingDeferredDeliveryIsLoggedAndTheDrainGoesOn) {
    Listener thrower = Make("thrower"), after = Make("after"), mismatched = Make("mismatched");
    // A deferred delivery has no sender to throw to, unlike SendMessage, so the failure is logged
    // with its message name and the next queued message still runs. In that one the mismatch is
    // reported first, because mismatched is older than after.
    thrower.during = [] { throw std::runtime_error("boom"); };
    MessageCenter::AddListener(Name(), thrower.None());
    MessageCenter::AddListener(Name("Next"), mismatched.Int());
    MessageCenter::AddListener(Name("Next"), after.None());
    MessageCenter::Brocast(Name());
    MessageCenter::Brocast(Name("Next"));
    engine::LogCapture log;
    MessageCenter::ExecuteCallBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"thrower", "after"}));
    ASSERT_EQ(log.Records().size(), 2u);
    EXPECT_EQ(log.Records()[0].message, "Msg:" + Name() + ",Error:boom");
    EXPECT_EQ(log.Records()[1].message, MismatchText(Name("Next"), "mismatched (Listener)", "OnInt"));
}

TEST_F(MessageCenterTest, BrocastFromADeferredDeliveryRunsInTheSameDrain) {
    Listener a = Make("A"), b = Make("B");
    // Queues a second message while the queue is being drained. ExecuteCallBack has to pick up
    // such additions instead of stopping at the entries it started with.
    a.during = [&] { MessageCenter::Brocast(Name("Second")); };
    MessageCenter::AddListener(Name(), a.None());
    MessageCenter::AddListener(Name("Second"), b.None());
    MessageCenter::Brocast(Name());
    MessageCenter::ExecuteCallBack();
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B"}));
}

TEST(MsgActionTest, ExcuteRunsTheActionAndReportsFailures) {
    MsgAction record;
    int runs = 0;
    record.Init("M", [&] { ++runs; });
    record.Excute();
    EXPECT_EQ(runs, 1);

    engine::LogCapture log;
    // An int has no what() text, so the check ends at "Error:". It also shows that exceptions not
    // derived from std::exception are caught.
    record.Init("M", [] { throw 42; });
    record.Excute();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Msg:M,Error:"));

    // Release clears both the name and the action, and a record without an action runs as a silent
    // no-op.
    record.Release();
    EXPECT_EQ(record.msg, "");
    EXPECT_FALSE(record.action);
    log.Clear();
    record.Excute();  // nothing to run
    EXPECT_TRUE(log.Records().empty());
}

}  // namespace
