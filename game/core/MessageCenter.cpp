/*
 * Keeps a list of distinct callbacks for each message name and a first-in, first-out queue of
 * deferred actions, both in one process-wide state behind a re-entrant lock. Registration and
 * removal edit the lists, and the header's templates look them up to deliver. A deferred delivery
 * arrives as a closure through AddCallBack and waits until ExecuteCallBack runs it on the calling
 * thread.
 */
#include "game/core/MessageCenter.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <unordered_map>

#include "engine/core/Log.h"
#include "game/core/PlainObjectPool.h"

namespace Extend::Event {

namespace {

// Together with std::equal_to<>, the transparent hash lets find() take a string_view without
// building a std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

using ListenerList = std::vector<AnyCallback>;

struct State {
    std::recursive_mutex lockObject;
    // Lists are created on first registration and then only emptied, so a
    // name's list outlives its last listener.
    std::unordered_map<std::string, std::shared_ptr<ListenerList>, NameHash, std::equal_to<>> MsgList;
    // Points at records taken from MsgActionPool; whoever pops one must give it back to the pool.
    std::deque<MsgAction*> callbackQueue;
    PlainObjectPool<MsgAction> MsgActionPool{nullptr, [](MsgAction& record) { record.Release(); }};
};

State& GetState() {
    // Built on first use, so a listener registered during static initialization already finds it
    // ready.
    static State state;
    return state;
}

}  // namespace

void MsgAction::Init(std::string_view msgName, std::function<void()> deferred) {
    msg.assign(msgName);
    action = std::move(deferred);
}

void MsgAction::Excute() {
    // Calling an empty std::function would throw and be logged as a failure.
    if (!action) return;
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
    // Destroys the closure now, with the arguments it captured, rather than when the record is
    // next filled.
    action = nullptr;
}

std::recursive_mutex& MessageCenter::LockObject() { return GetState().lockObject; }

void MessageCenter::AddListenerCore(std::string_view msgName, const AnyCallback& callback) {
    // Registering "none" would only produce a mismatch error on every send.
    if (!callback) return;
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lockObject);
    auto found = s.MsgList.find(msgName);
    if (found == s.MsgList.end()) {
        s.MsgList.emplace(std::string(msgName), std::make_shared<ListenerList>(1, callback));
        return;
    }
    ListenerList& list = *found->second;
    // Adding the same target and method twice keeps one entry, so it is called once per send and
    // one removal is enough.
    if (std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(callback);
}

void MessageCenter::RemoveListenerCore(std::string_view msgName, const AnyCallback& callback) {
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lockObject);
    auto found = s.MsgList.find(msgName);
    if (found == s.MsgList.end()) return;
    ListenerList& list = *found->second;
    auto entry = std::find(list.begin(), list.end(), callback);
    if (entry != list.end()) list.erase(entry);
}

// Takes no lock itself: the caller must hold LockObject() for the lookup and for its walk over the
// list.
std::shared_ptr<ListenerList> MessageCenter::FindList(std::string_view msgName) {
    State& s = GetState();
    auto found = s.MsgList.find(msgName);
    if (found == s.MsgList.end() || found->second->empty()) return nullptr;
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

// The name serves only the error text if the action throws.
void MessageCenter::AddCallBack(std::function<void()> action, std::string_view msgName) {
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lockObject);
    MsgAction& record = s.MsgActionPool.Get();
    record.Init(msgName, std::move(action));
    s.callbackQueue.push_back(&record);
}

void MessageCenter::ExecuteCallBack() {
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lockObject);
    // Runs until the queue is empty, including what the actions add: with A and B queued and A
    // adding C, one call runs A, B, C.
    while (!s.callbackQueue.empty()) {
        MsgAction* record = s.callbackQueue.front();
        // Popped before it runs, so a nested ExecuteCallBack or Clear cannot meet the same record
        // again.
        s.callbackQueue.pop_front();
        record->Excute();
        s.MsgActionPool.Release(*record);
    }
}

void MessageCenter::Clear() {
    // Locked like everything else: the lock is re-entrant, so this is safe from a listener too.
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lockObject);
    s.MsgList.clear();
    // Pending actions are dropped without running, but their records still go back to the pool.
    while (!s.callbackQueue.empty()) {
        MsgAction* record = s.callbackQueue.front();
        s.callbackQueue.pop_front();
        s.MsgActionPool.Release(*record);
    }
}

}  // namespace Extend::Event
