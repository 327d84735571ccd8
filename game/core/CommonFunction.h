#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "game/core/extend/Callback.h"

namespace engine {
struct Material;
class CanvasGroup;
class Random;
class SceneObject;
class Template;
class Transform;
}  // namespace engine
class CalculatorBase;
struct GateInfo;
enum class ECalculateType : int32_t;

// Shared helpers of the game. The gate arithmetic and the timed scene effects
// join this class with the subsystems that use them.
class CommonFunction {
public:
    static constexpr std::string_view ConfigNullStr = "0";

    // The game's shared random source: the engine's, seeded once at start
    // (from --seed, or from the clock when none is given).
    static engine::Random& Random();
    // Next(min, max): uniform in min..max-1.
    static int Next(int minInclusive, int maxExclusive);

    // An instance of `item` under `parent`; unless retainInfo, at local position 0 and scale 1.
    static engine::SceneObject* CreateSceneObject(const engine::Template* item, engine::Transform* parent,
                                                  bool retainInfo);
    static float NextFloat(engine::Random& random, float vMin, float vMax);
    // The grey material "Gray/MatGray", loaded on first use and kept; null (and logged) when
    // the content lacks it.
    static std::shared_ptr<engine::Material> MAT_GRAY();
    // The sprite of an icon: its resource path "Image/<icon>" (images name sprites by path;
    // the picture is read when first drawn, and a missing one draws magenta).
    static std::string GetSprite(std::string_view icon);
    // Opacity 1 or 0, and touches and interaction on or off, for a UI group (none: nothing).
    static void SetCanvasGroupEnable(engine::CanvasGroup* group, bool enable);
    // Whether a UI raycast at the pointer hits any graphic that takes touches.
    static bool IsTouchedGUIObjects();
    // The starting year of a weapon upgrade level: 2 × level − 2.
    static int GetWeaponYear(int weaponlv);
    static std::string_view GetTimeUnitString(int timeUnitType);
    static bool IsConfigStringNull(const std::string* str);
    static bool IsConfigStringNull(std::string_view str) { return str.empty() || str == ConfigNullStr; }
    static std::string SetConfigStringToEmptyIf0(const std::string& str);
    static std::vector<std::string> ToStringList(std::string_view str, char factor);
    static std::vector<int> ToIntList(std::string_view str, char factor);
    static std::vector<uint32_t> ToUintList(std::string_view str, char factor);
    static std::string ListToString(const std::vector<int>& list, char factor);
    static std::string RemoveCloneStr(const std::string& str);
    static void SetLayer(engine::Transform& trans, int layer);
    // The coin price of upgrading from level curlv (the UpgradeCoinConfig asset).
    static int GetUpgradeCost(int curlv);

    // ---- year arithmetic: what gates, pickups, enemies and obstacles do to the year ----
    // The calculator of `info`, its operand in whole years (months divided by 12, truncated);
    // an operation outside 1..4 divides.
    static std::unique_ptr<CalculatorBase> CreateCalculator(const GateInfo& info);
    // What that calculator makes of `year`, with no calculator kept (nothing allocated).
    static int CalculateResult(const GateInfo& info, int year);
    // Addition and multiplication raise the year; everything else lowers it.
    static bool IsCalculatePositive(ECalculateType calculateType);
    // "+", "-", "X", and "÷" for every other value.
    static std::string_view GetCalculateSign(ECalculateType calculateType);
    // The gate label: sign and number as entered on the first line, "年" or "月" on the second.
    static std::string GetGateNumString(const GateInfo& info);

    // ---- timed scene effects: effect objects made from "Effect/<name>" templates ----
    struct EffectCloser;  // the target of an effect's hide callback
    struct EffectInstanceStruct {
        engine::Ref<engine::SceneObject> Gobj_effect;
        Extend::Event::Callback<> delayClose;  // the scheduler timer that hides it
        std::shared_ptr<EffectCloser> closer;  // keeps the callback's target alive with the record
    };
    // Creates the template "Effect/<name>" under `parent` (keeping its local placement) and shows it
    // for `time` seconds. Null when the template is missing (its loader logs why).
    static engine::SceneObject* PlayEffect(std::string_view name, engine::Transform* parent, float time);
    // Shows `effect` and hides it after `time` seconds of game time. The record stays listed after
    // the timer fired, until RecycleEffect or RecycleAllEffect.
    static void PlayEffect(engine::SceneObject* effect, float time);
    // Cancels the timer of the record holding `obj`, hides `obj` and drops the record.
    static void RecycleEffect(const engine::SceneObject* obj);
    // The same for every record, newest first.
    static void RecycleAllEffect();
    static const std::vector<EffectInstanceStruct>& EffectInstances();
};

// Touch queries of the movement input: the first touch only.
class MouseEvent {
public:
    struct Vec3 {
        float x = 0, y = 0, z = 0;
    };
    static Vec3 Position();
    static bool IsPointDown();
    static bool IsPointMove();
    static bool IsPointUp();
    // As CommonFunction::IsTouchedGUIObjects (the raycast keeps no per-call state).
    static bool IsTouchedGUIObjects();
};

namespace Extend::RandomTool {

struct IRandomObject {
    int Weight = 0;
};

// Weighted choices over lists of records carrying a Weight. No feature uses them yet.
class RandomHelper {
public:
    template <class T>
    static const T* GetRandomOne_TrueRatio(const std::vector<T>& randomlist);
    template <class T>
    static std::vector<T> GetRandomList_TrueRatio(const std::vector<T>& randomlist);
    static int32_t GetRandomSeed();
};

template <class T>
const T* RandomHelper::GetRandomOne_TrueRatio(const std::vector<T>& randomlist) {
    if (randomlist.empty()) return nullptr;
    int64_t sum = 0;
    for (const T& item : randomlist) sum += item.Weight;
    int64_t r = CommonFunction::Next(0, static_cast<int>(std::max<int64_t>(sum, 1)));
    for (const T& item : randomlist) {
        if (item.Weight > r) return &item;
        r -= item.Weight;
    }
    return &randomlist.back();
}

template <class T>
std::vector<T> RandomHelper::GetRandomList_TrueRatio(const std::vector<T>& randomlist) {
    std::vector<T> list = randomlist;
    int64_t sum = 0;
    for (const T& item : list) sum += item.Weight;
    for (size_t i = 0; i < list.size(); ++i) {
        int64_t r = CommonFunction::Next(0, static_cast<int>(std::max<int64_t>(sum, 1)));
        size_t pick = list.size() - 1;
        for (size_t j = i; j < list.size(); ++j) {
            if (list[j].Weight > r) {
                pick = j;
                break;
            }
            r -= list[j].Weight;
        }
        std::swap(list[i], list[pick]);
        sum -= list[i].Weight;
    }
    return list;
}

}  // namespace Extend::RandomTool

// Logging front: forwards to the engine log.
class MDebug {
public:
    static void Log(std::string_view msg);
    static void Log(std::string_view tag, std::string_view msg);
    static void LogWarning(std::string_view msg);
    static void LogError(std::string_view msg);
};
