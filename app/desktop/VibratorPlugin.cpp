/*
 * Answers Java calls aimed at one class without a JVM: a static call yields a fixed object handle,
 * and an instance call on that handle records a pulse. A call that does not match comes back as an
 * error result and changes no counter. One mutex guards the counters, but each getter locks it
 * separately, so values read by two getters may come from different pulses.
 */
#include "app/desktop/VibratorPlugin.h"

namespace app {

engine::JavaResult VibratorPlugin::Invoke(const engine::JavaCall& call) {
    if (!Handles(call)) return engine::JavaResult::Error("class " + std::string(call.className) + " not found");
    const auto fail = [&call](const char* what) { return engine::JavaResult::Error(call.Describe() + ": " + what); };
    if (call.kind == engine::JavaCallKind::CallStatic && call.member == "getInstance") {
        if (call.args.size() != 1 || !call.args[0].Is<std::string>()) return fail("expected getInstance(String)");
        std::lock_guard lock(mutex_);
        ++instanceCalls_;
        return engine::JavaResult::OfObject({kInstanceId, className_});
    }
    if (call.kind == engine::JavaCallKind::Call && call.member == "StartShock") {
        if (call.objectId != kInstanceId) return fail("no such object");
        // With any count but two both pointers stay null, so a wrong count and a wrong type end in
        // the same error.
        const int64_t* milliseconds = call.args.size() == 2 ? call.args[0].TryGet<int64_t>() : nullptr;
        const int32_t* amplitude = call.args.size() == 2 ? call.args[1].TryGet<int32_t>() : nullptr;
        if (!milliseconds || !amplitude) return fail("expected StartShock(long, int)");
        // Taken after the checks, so a rejected call leaves the last pulse as it was.
        std::lock_guard lock(mutex_);
        lastMilliseconds_ = *milliseconds;
        lastAmplitude_ = *amplitude;
        ++pulses_;
        return engine::JavaResult::Ok();
    }
    return fail("no such method");
}

uint64_t VibratorPlugin::PulseCount() const {
    std::lock_guard lock(mutex_);
    return pulses_;
}

uint64_t VibratorPlugin::InstanceCalls() const {
    std::lock_guard lock(mutex_);
    return instanceCalls_;
}

int64_t VibratorPlugin::LastPulseMilliseconds() const {
    std::lock_guard lock(mutex_);
    return lastMilliseconds_;
}

int32_t VibratorPlugin::LastPulseAmplitude() const {
    std::lock_guard lock(mutex_);
    return lastAmplitude_;
}

}  // namespace app
