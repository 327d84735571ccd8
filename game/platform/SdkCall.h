#pragma once
// The one way a failed publisher SDK call is handled: logged once with what the game was doing,
// at error level, and the call counts as not made.
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/platform/InlandSdkTools.h"

// Runs `call` on the bridge. A bridge call that fails (logged with its method by the engine)
// is logged once more with `what`, and `call` counts as not made: false. No bridge (no engine
// running) is a failure too.
template <class F>
[[nodiscard("a failed SDK call must be handled or explicitly ignored")]] bool TryCallSdk(std::string_view what,
                                                                                         F&& call) {
    InlandSdkTools* sdk = InlandSdkTools::instance();
    if (!sdk) {
        engine::Log::Error("InlandSdk", std::string(what) + ": there is no SDK bridge (no engine running)");
        return false;
    }
    try {
        call(*sdk);
        return true;
    } catch (const InlandSdkError& e) {
        engine::Log::Error("InlandSdk", std::string(what) + ": " + e.what());
        return false;
    }
}

// The same where a failure needs nothing more than the log line: the tap or the event is lost.
template <class F>
void CallSdk(std::string_view what, F&& call) {
    static_cast<void>(TryCallSdk(what, std::forward<F>(call)));
}
