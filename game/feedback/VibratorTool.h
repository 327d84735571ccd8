#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/bridge/JavaClass.h"
#include "engine/bridge/JavaObject.h"
#include "game/core/extend/MonoSingleton.h"

namespace Extend::PlayerPrefsValues {
class PrefsInt;
}

// Short haptic pulses for gates, pickups, coins and obstacles, at most one per 10 frames, through
// the vibration plug-in on the Java side. The player's switch is persisted ("key_VibatorState":
// 1 on, 0 off).
class VibratorTool : public Extend::MonoSingleton<VibratorTool> {
public:
    // The plug-in's activity class on the Java side.
    static constexpr std::string_view PluginClass = "com.erarunner.vibrator.VibratorActivity";
    static constexpr std::string_view VibrateStateKey = "key_VibatorState";

    VibratorTool();
    ~VibratorTool() override;

    bool VibrateState = true;

    // Opens a pulse window unless vibration is off or a window is running.
    void StartVibrator();
    void SetVibatorState(bool state);
    void SaveVibatorState();

    // Binds the plug-in's instance once ("getInstance" with "Main").
    void IniAnroid();
    // Asks the plug-in for one pulse ("StartShock" with the pulse length and 5).
    void SetVibrator();

    void Awake() override;
    void Update() override;

    int FramesLeftInWindow() const { return _needVivrate; }
    bool PluginBound() const { return !jo.IsNull(); }

private:
    static constexpr int _vibrateInterval = 10;

    int _needVivrate = 0;
    int64_t _time = 60;
    engine::JavaClass jc{std::string(PluginClass)};
    engine::JavaObject jo;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsInt> _vibrateState;
};
