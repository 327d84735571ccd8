/*
 * Keeps the listener lists and the delivery queue behind the message bus. Registering, removing,
 * sending and queueing meet in one process-wide State guarded by lock_; FindAndCache and
 * FindSharedList do not take the lock themselves, so their callers must hold it. An immediate send
 * reaches its list through the look-up cache, while a queued one passes through AddCallBack and
 * waits until ExecuteCallBack runs it. Lists and map keys stay in place once created, which lets
 * the cache keep raw pointers to them.
 */
#include "game/core/extend/MessageCenter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <exception>
#include <unordered_map>

#include "engine/core/Log.h"
#include "game/core/extend/PlainObjectPool.h"

namespace Extend::Event {

namespace {

using detail::ListenerList;

// Hashes a string_view directly, so a look-up needs no temporary std::string; the map's
// std::equal_to<> is the other half of that.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct State {
    // Lists are created on first registration and then only emptied, never erased, so a
    // name's list outlives its last listener and pointers to it stay good.
    std::unordered_map<std::string, std::shared_ptr<ListenerList>, NameHash, std::equal_to<>> MsgList;
    // Waiting deliveries, oldest first; the records belong to MsgActionPool.
    std::deque<MsgAction*> callbackQueue;
    PlainObjectPool<MsgAction> MsgActionPool{nullptr, [](MsgAction& record) { record.Release(); }};
};

State& GetState() {
    // Built on first use, so a listener registered during static initialization already finds it.
    static State state;
    return state;
}

}  // namespace

void MsgAction::Init(std::string_view msgName, std::function<void()> deferred) {
    msg.assign(msgName);
    action = std::move(deferred);
}

void MsgAction::Excute() {
    if (!action) return;
    // An exception let through would leave ExecuteCallBack before the record went back to the
    // pool.
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Error("Msg:" + msg + ",Error:" + e.what());
    } catch (...) {
        engine::Log::Error("Msg:" + msg + ",Error:unknown failure");
    }
}

void MsgAction::Release() {
    msg.clear();
    // Destroys the closure now, so an idle record does not keep argument copies or a listener list
    // alive.
    action = nullptr;
}

void MessageCenter::AddListenerCore(std::string_view msgName, const AnyCallback& callback) {
    // Registering "none" would only produce a mismatch error on every send.
    if (!callback) return;
    State& s = GetState();
    std::lock_guard<MessageLock> lock(lock_);
    auto found = s.MsgList.find(msgName);
    if (found == s.MsgList.end())
        found = s.MsgList.emplace(std::string(msgName), std::make_shared<ListenerList>()).first;
    ListenerList& list = *found->second;
    // An equal callback is not entered twice, so one removal is enough to end it.
    if (std::find(list.entries.begin(), list.entries.end(), callback) != list.entries.end()) return;
    list.entries.push_back(callback);
}

void MessageCenter::RemoveListenerCore(std::string_view msgName, const AnyCallback& callback) {
    State& s = GetState();
    std::lock_guard<MessageLock> lock(lock_);
    auto found = s.MsgList.find(msgName);
    if (found == s.MsgList.end()) return;
    ListenerList& list = *found->second;
    auto entry = std::find(list.entries.begin(), list.entries.end(), callback);
    if (entry == list.entries.end()) return;
    list.entries.erase(entry);
}

detail::ListenerList* MessageCenter::FindAndCache(std::string_view msgName) {
    State& s = GetState();
    auto found = s.MsgList.find(msgName);
    if (found == s.MsgList.end()) return nullptr;  // not cached: the name may be registered later
    // Replaces whatever shared the slot. For 11 characters at address 0x1000 the slot is (0x200 ^
    // 11) % 64 = 11.
    cache_[SlotOf(msgName)] = {msgName.data(), msgName.size(), &found->first, found->second.get()};
    return found->second.get();
}

std::shared_ptr<detail::ListenerList> MessageCenter::FindSharedList(std::string_view msgName) {
    State& s = GetState();
    auto found = s.MsgList.find(msgName);
    if (found == s.MsgList.end() || found->second->entries.empty()) return nullptr;
    return found->second;
}

void MessageCenter::ReportMismatch(std::string_view msgName, const AnyCallback& callback) {
    std::string text = "事件发送参数与接收方法不匹配=>MsgName:";
    text.append(msgName);
    text.append(",TargetName:");
    text.append(callback.TargetText());
    text.append(",MethodName:");
    text.append(callback.MethodName());
    engine::Log::Error(text);
}

void MessageCenter::AddCallBack(std::function<void()> action, std::string_view msgName) {
    State& s = GetState();
    std::lock_guard<MessageLock> lock(lock_);
    MsgAction& record = s.MsgActionPool.Get();
    record.Init(msgName, std::move(action));
    s.callbackQueue.push_back(&record);
}

void MessageCenter::ExecuteCallBack() {
    State& s = GetState();
    std::lock_guard<MessageLock> lock(lock_);
    while (!s.callbackQueue.empty()) {
        MsgAction* record = s.callbackQueue.front();
        // Taken off before it runs, so a Clear or a nested ExecuteCallBack inside the action
        // cannot release or run this record again. Deliveries queued meanwhile run in this same
        // loop.
        s.callbackQueue.pop_front();
        record->Excute();
        s.MsgActionPool.Release(*record);
    }
}

void MessageCenter::Clear() {
    // Locked like everything else: the lock is re-entrant, so this is safe from a listener too.
    State& s = GetState();
    std::lock_guard<MessageLock> lock(lock_);
    // Emptied, not erased: a delivery under way may be walking one of them.
    for (auto& [name, list] : s.MsgList) list->entries.clear();
    while (!s.callbackQueue.empty()) {
        MsgAction* record = s.callbackQueue.front();
        s.callbackQueue.pop_front();
        s.MsgActionPool.Release(*record);
    }
}

}  // namespace Extend::Event
