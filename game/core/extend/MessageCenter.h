#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/core/extend/Callback.h"
#include "game/core/extend/MessageLock.h"

namespace Extend::Event {

// Every message the game sends. The argument types are part of each message's
// contract; a listener of another shape is skipped with an error.
struct MessageID {
    static constexpr std::string_view UPDATE_WEAPON_LV = "UPDATE_WEAPON_LV";            // int: weapon upgrade level
    static constexpr std::string_view UPDATE_INCOME_LV = "UPDATE_INCOME_LV";            // int: income upgrade level
    static constexpr std::string_view UPDATE_COIN = "UPDATE_COIN";                      // int: coin balance
    static constexpr std::string_view YEAR_CHANGE_IN_LEVEL = "YEAR_CHANGE_IN_LEVEL";    // int: weapon year
    static constexpr std::string_view LEVEL_ROAD_FINISH = "LEVEL_ROAD_FINISH";          // no arguments
    static constexpr std::string_view UI_GAME_SHOW_MULTIPLE = "UI_GAME_SHOW_MULTIPLE";  // float multiple; r, g, b, a
    static constexpr std::string_view UI_FollowQuillo = "UI_FollowQuillo";              // no arguments
    static constexpr std::string_view CHANGE_SKIN = "CHANGE_SKIN";                      // unsigned: skin id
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

namespace detail {
// A name's listeners in registration order.
struct ListenerList {
    std::vector<AnyCallback> entries;
};
// Recent look-ups by the address and length of the name sent: a constant name (a MessageID,
// a literal) is hashed once, not on every send. A hit is checked against the stored name.
struct CacheSlot {
    const char* data = nullptr;
    std::size_t size = 0;
    const std::string* name = nullptr;
    ListenerList* list = nullptr;
};
}  // namespace detail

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
    using ListenerList = detail::ListenerList;
    using CacheSlot = detail::CacheSlot;
    static constexpr std::size_t kCacheSlots = 64;

    static void AddListenerCore(std::string_view msgName, const AnyCallback& callback);
    static void RemoveListenerCore(std::string_view msgName, const AnyCallback& callback);
    // The live list of msgName, or null when it has no listeners. A name's list lives as
    // long as the program (Clear empties it), so a delivery in progress can hold it raw.
    static ListenerList* FindList(std::string_view msgName) {
        const CacheSlot& slot = cache_[SlotOf(msgName)];
        ListenerList* list =
            slot.name && slot.data == msgName.data() && slot.size == msgName.size() && SameText(*slot.name, msgName)
                ? slot.list
                : FindAndCache(msgName);
        return list && !list->entries.empty() ? list : nullptr;
    }
    static ListenerList* FindAndCache(std::string_view msgName);
    static std::size_t SlotOf(std::string_view msgName) {
        return (reinterpret_cast<std::uintptr_t>(msgName.data()) >> 3 ^ msgName.size()) % kCacheSlots;
    }
    // Equal texts of equal length, compared a word at a time (names are short).
    static bool SameText(std::string_view a, std::string_view b) {
        const std::size_t n = b.size();
        const char* p = a.data();
        const char* q = b.data();
        if (a.size() != n) return false;
        if (n < sizeof(std::uint64_t)) return a == b;
        const auto word = [](const char* at) {
            std::uint64_t w;
            std::memcpy(&w, at, sizeof w);
            return w;
        };
        std::size_t i = 0;
        for (; i + sizeof(std::uint64_t) < n; i += sizeof(std::uint64_t))
            if (word(p + i) != word(q + i)) return false;
        return word(p + n - sizeof(std::uint64_t)) ==
               word(q + n - sizeof(std::uint64_t));  // the last word, overlapping
    }
    // The same list shared, for a queued delivery.
    static std::shared_ptr<ListenerList> FindSharedList(std::string_view msgName);
    static void ReportMismatch(std::string_view msgName, const AnyCallback& callback);

    template <class... Ts>
    static void DeliverInOrder(std::string_view msgName, const ListenerList& list, const Ts&... args);

    static inline MessageLock lock_;
    static inline std::array<CacheSlot, kCacheSlots> cache_{};
};

template <class... Ts>
void MessageCenter::SendMessage(std::string_view msgName, const Ts&... args) {
    static_assert(sizeof...(Ts) <= 5, "messages carry at most five arguments");
    std::lock_guard<MessageLock> lock(lock_);
    ListenerList* const list = FindList(msgName);
    if (!list) return;
    // Backwards over the live list: a listener may remove itself (or later ones)
    // without upsetting the walk, and listeners added now land behind it. Entries in a row
    // bound to the same method (objects of one kind) are checked once and called as a run.
    for (std::size_t i = list->entries.size(); i-- > 0;) {
        if (list->entries.data() + i >= std::to_address(list->entries.end()))
            continue;  // entries below the cursor were removed
        const AnyCallback& entry = list->entries[i];
        if (entry.Accepts<std::decay_t<Ts>...>())
            i = entry.InvokeRunUnchecked<std::decay_t<Ts>...>(list->entries, i, args...);
        else ReportMismatch(msgName, entry);
    }
}

template <class... Ts>
void MessageCenter::Brocast(std::string_view msgName, const Ts&... args) {
    static_assert(sizeof...(Ts) <= 5, "messages carry at most five arguments");
    std::lock_guard<MessageLock> lock(lock_);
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
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        const AnyCallback entry = list.entries[i];
        if (!entry.TryInvoke<Ts...>(args...)) ReportMismatch(msgName, entry);
    }
}

}  // namespace Extend::Event
