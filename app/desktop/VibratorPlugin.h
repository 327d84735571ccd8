#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/bridge/JavaSide.h"

namespace app {

// The desktop stand-in for the phone's vibration plug-in: the Java side of a class with a static
// "getInstance(String)" that hands out one instance, and an instance method
// "StartShock(long milliseconds, int amplitude)" that gives one pulse. There is no vibrator on a
// desktop, so pulses are counted for tests and run reports.
//
// It answers only its own class. A desktop side that simulates more of the Java layer can keep
// one and pass it the calls for which Handles() is true.
class VibratorPlugin : public engine::JavaSide {
public:
    explicit VibratorPlugin(std::string className) : className_(std::move(className)) {}

    const std::string& ClassName() const { return className_; }
    bool Handles(const engine::JavaCall& call) const { return call.className == className_; }
    engine::JavaResult Invoke(const engine::JavaCall& call) override;

    // Pulses given so far.
    uint64_t PulseCount() const;
    // The arguments of the last pulse (0, 0 before the first).
    int64_t LastPulseMilliseconds() const;
    int32_t LastPulseAmplitude() const;
    // "getInstance" calls answered.
    uint64_t InstanceCalls() const;

private:
    static constexpr uint64_t kInstanceId = 1;

    std::string className_;
    // Calls may come from any thread; the counters are read from the main thread.
    mutable std::mutex mutex_;
    uint64_t pulses_ = 0;
    uint64_t instanceCalls_ = 0;
    int64_t lastMilliseconds_ = 0;
    int32_t lastAmplitude_ = 0;
};

}  // namespace app
