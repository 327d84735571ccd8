#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/core/Callback.h"

namespace Extend::Event {

// Every message the game sends. The argument types are part of each message's
// contract; a listener of another shape is skipped with an error.
struct MessageID {
    static constexpr std::string_view UPDATE_WEAPON_LV = "UPDATE_WEAPON_LV";          // int: weapon upgrade level
    static constexpr std::string_view UPDATE_INCOME_LV = "UPDATE_INCOME_LV";          // int: income upgrade level
    static constexpr std::string_view UPDATE_COIN = "UPDATE_COIN";                    // int: coin balance
    static constexpr std::string_view YEAR_CHANGE_IN_LEVEL = "YEAR_CHANGE_IN_LEVEL";  // int: weapon year
    static constexpr std::string_view LEVEL_ROAD_FINISH = "LEVEL_ROAD_FINISH";        // no arguments
    static constexpr std::string_view UI_GAME_SHOW_MULTIPLE = "UI_GAME_SHOW_MULTIPLE";  // float multiple; r, g, b, a
    static constexpr std::string_view UI_FollowQuillo = "UI_FollowQuillo";            // no arguments
    static constexpr std::string_view CHANGE_SKIN = "CHANGE_SKIN";                    // unsigned: skin id
    static constexpr std::string_view CHANGE_SCORE = "CHANGE_SCORE";
    static constexpr std::string_view UI_TEST_1 = "UI_TEST_1";  // no arguments
    static constexpr std::string_view UI_TEST_2 = "UI_TEST_2";  // std::string
};

// A queued deferred delivery.
class MsgAction {
public:
    std::string msg;
    std::function<void()> action;

    void Init(std::string_view msgName, std::function<void()> deferred);
    // Runs the action; a failure is logged, never passed on, so one bad
    // delivery does not stop the queue.
    void Excute();
    void Release();
};

// A re-entrant lock whose nested use by the thread holding it costs no atomic operation, and
// whose first use costs one uncontended mutex lock (cheaper than std::recursive_mutex).
class MessageLock {
public:
    void lock() {
        const std::thread::id me = std::this_thread::get_id();
        if (owner_.load(std::memory_order_relaxed) == me) {
            ++depth_;
            return;
        }
        mutex_.lock();
        owner_.store(me, std::memory_order_relaxed);
        depth_ = 1;
    }
    void unlock() {
        if (--depth_ > 0) return;
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;
};

// The string-keyed event bus. Delivery is synchronous, newest listener first,
// under one re-entrant lock, so listeners may send, add and remove freely.
class MessageCenter {
public:
    MessageCenter() = delete;

    template <class... Args>
    static void AddListener(std::string_view msgName, const Callback<Args...>& _callback) {
        AddListenerCore(msgName, _callback);
    }
    template <class... Args>
    static void RemoveListener(std::string_view msgName, const Callback<Args...>& _callback) {
        RemoveListenerCore(msgName, _callback);
    }

    // Calls every listener of msgName now. Only a listener of exactly the
    // argument types sent (after decay) is called; the arguments are passed by
    // reference, nothing is copied or allocated.
    template <class... Ts>
    static void SendMessage(std::string_view msgName, const Ts&... args);

    // Queues a delivery (arguments copied) for the next ExecuteCallBack.
    template <class... Ts>
    static void Brocast(std::string_view msgName, const Ts&... args);

    static void AddCallBack(std::function<void()> action, std::string_view msgName);
    static void ExecuteCallBack();
    // Drops every listener and every queued delivery.
    static void Clear();

private:
    using ListenerList = std::vector<AnyCallback>;

    static void AddListenerCore(std::string_view msgName, const AnyCallback& callback);
    static void RemoveListenerCore(std::string_view msgName, const AnyCallback& callback);
    static MessageLock& LockObject();
    // The live list of msgName, or null when it has no listeners. A name's list lives as
    // long as the program (Clear empties it), so a delivery in progress can hold it raw.
    static ListenerList* FindList(std::string_view msgName);
    // The same list shared, for a queued delivery.
    static std::shared_ptr<ListenerList> FindSharedList(std::string_view msgName);
    static void ReportMismatch(std::string_view msgName, const AnyCallback& callback);

    template <class... Ts>
    static void DeliverInOrder(std::string_view msgName, const ListenerList& list, const Ts&... args);
};

template <class... Ts>
void MessageCenter::SendMessage(std::string_view msgName, const Ts&... args) {
    static_assert(sizeof...(Ts) <= 5, "messages carry at most five arguments");
    std::lock_guard<MessageLock> lock(LockObject());
    ListenerList* const list = FindList(msgName);
    if (!list) return;
    // Backwards over the live list: a listener may remove itself (or later ones)
    // without upsetting the walk, and listeners added now land behind it.
    for (std::size_t i = list->size(); i-- > 0;) {
        if (i >= list->size()) continue;  // entries below the cursor were removed
        const AnyCallback entry = (*list)[i];  // a listener may grow the list and move it
        if (!entry.TryInvoke<std::decay_t<Ts>...>(args...)) ReportMismatch(msgName, entry);
    }
}

template <class... Ts>
void MessageCenter::Brocast(std::string_view msgName, const Ts&... args) {
    static_assert(sizeof...(Ts) <= 5, "messages carry at most five arguments");
    std::lock_guard<MessageLock> lock(LockObject());
    std::shared_ptr<ListenerList> list = FindSharedList(msgName);
    if (!list) return;
    AddCallBack(
        [list = std::move(list), name = std::string(msgName), captured = std::tuple<std::decay_t<Ts>...>(args...)] {
            std::apply([&](const auto&... values) { DeliverInOrder(name, *list, values...); }, captured);
        },
        msgName);
}

template <class... Ts>
void MessageCenter::DeliverInOrder(std::string_view msgName, const ListenerList& list, const Ts&... args) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AnyCallback entry = list[i];
        if (!entry.TryInvoke<Ts...>(args...)) ReportMismatch(msgName, entry);
    }
}

}  // namespace Extend::Event
