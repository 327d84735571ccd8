/*
 * Gives the game code shared helpers for random numbers, scene objects, config strings, timed
 * effects, year gates, pointer input and logging. Many of them reach the running engine through
 * Engine::Current(), so it has to exist before they are called. The effect functions share one
 * list of records: PlayEffect adds a record and starts a timer that switches the effect off, and
 * the recycle functions take the record out and cancel that timer. Gate arithmetic first brings
 * the operand to whole years and then hands it to a calculator.
 */
#include "game/core/CommonFunction.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <random>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Materials.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "game/config/ScriptConfigManager.h"
#include "game/core/extend/StringFormatter.h"
#include "game/core/Calculator.h"
#include "game/core/GateInfo.h"
#include "game/core/extend/Scheduler.h"

engine::Random& CommonFunction::Random() { return engine::Engine::Current().Random(); }

int CommonFunction::Next(int minInclusive, int maxExclusive) { return Random().Range(minInclusive, maxExclusive); }

engine::SceneObject* CommonFunction::CreateSceneObject(const engine::Template* item, engine::Transform* parent,
                                                       bool retainInfo) {
    if (!item || item->Empty() || !parent) return nullptr;
    engine::SceneObject* o = parent->GameObject().GetWorld().Instantiate(*item, parent, false);
    // Without retainInfo the object lands on its parent's origin at scale 1, but the rotation from
    // the template stays.
    if (o && !retainInfo) {
        o->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        o->GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
    return o;
}

std::shared_ptr<engine::Material> CommonFunction::MAT_GRAY() {
    // The material cache keeps it after the first load.
    engine::Engine& e = engine::Engine::Current();
    std::string error;
    auto material = engine::EnsureRender(e).GetMaterials().Load("Gray/MatGray", error);
    // A failed load is logged and null is returned, so callers have to test the result.
    if (!material) engine::Log::Error("CommonFunction.MAT_GRAY: " + error);
    return material;
}

// Draws in whole hundredths: 0.5 to 1.0 becomes 50 to 100, and the drawn number is scaled back by
// 0.01. If no hundredth lies between the bounds, or they are reversed, the result is vMin rounded
// to hundredths and nothing is drawn from random.
float CommonFunction::NextFloat(engine::Random& random, float vMin, float vMax) {
    const int lo = static_cast<int>(std::lround(vMin * 100.0f));
    const int hi = static_cast<int>(std::floor(vMax * 100.0f));
    if (lo < hi) return static_cast<float>(random.Range(lo, hi)) * 0.01f;
    return static_cast<float>(lo) * 0.01f;
}

// Level 1 gives year 0 and each further level adds 2, so level 5 gives 8. Level 0 gives -2: there
// is no lower bound but that of int.
int CommonFunction::GetWeaponYear(int weaponlv) {
    // In 64 bits, held to the int range: a level near the int limit must not wrap the year.
    return static_cast<int>(std::clamp<int64_t>(2 * int64_t{weaponlv} - 2, INT_MIN, INT_MAX));
}

std::string_view CommonFunction::GetTimeUnitString(int timeUnitType) { return timeUnitType == 0 ? "年" : "月"; }

bool CommonFunction::IsConfigStringNull(const std::string* str) {
    return !str || IsConfigStringNull(std::string_view(*str));
}

// Only a string equal to ConfigNullStr as a whole is emptied; one that merely contains it is kept.
std::string CommonFunction::SetConfigStringToEmptyIf0(const std::string& str) {
    return str == ConfigNullStr ? std::string() : str;
}

std::vector<std::string> CommonFunction::ToStringList(std::string_view str, char factor) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t at = str.find(factor, start);
        if (at == std::string_view::npos) {
            out.emplace_back(str.substr(start));
            break;
        }
        out.emplace_back(str.substr(start, at - start));
        start = at + 1;
    }
    // ListToString ends its text with a separator, so one empty last piece is dropped: "1,2,"
    // gives two pieces, and an empty string gives none. Empty pieces further in stay, so "1,,2"
    // gives three.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

namespace {
// Bad and empty pieces are left out, not replaced by 0, so the result can be shorter than the
// text: "1,x,3" gives 1 and 3. Callers that go by position must allow for that.
template <class T>
std::vector<T> ParseList(std::string_view str, char factor) {
    std::vector<T> out;
    for (const std::string& piece : CommonFunction::ToStringList(str, factor)) {
        if (piece.empty()) continue;
        T value{};
        const char* end = piece.data() + piece.size();
        auto [ptr, ec] = std::from_chars(piece.data(), end, value);
        // from_chars reads "12a" as 12 without an error and stops at the letter, so the end is
        // compared as well. Leading spaces and numbers too large for T are refused by the error
        // code.
        if (ec != std::errc() || ptr != end) {
            engine::Log::Error("CommonFunction: \"" + piece + "\" is not a whole number; skipped");
            continue;
        }
        out.push_back(value);
    }
    return out;
}
}  // namespace

std::vector<int> CommonFunction::ToIntList(std::string_view str, char factor) { return ParseList<int>(str, factor); }

std::vector<uint32_t> CommonFunction::ToUintList(std::string_view str, char factor) {
    return ParseList<uint32_t>(str, factor);
}

std::string CommonFunction::ListToString(const std::vector<int>& list, char factor) {
    std::string out;
    for (int v : list) {
        out += std::to_string(v);
        out += factor;
    }
    return out;
}

// Cuts at the last "(Clone)" and drops whatever follows it. A name that carries the mark twice
// keeps the first one.
std::string CommonFunction::RemoveCloneStr(const std::string& str) {
    const size_t at = str.rfind("(Clone)");
    return at == std::string::npos ? str : str.substr(0, at);
}

void CommonFunction::SetLayer(engine::Transform& trans, int layer) {
    trans.GameObject().SetLayer(layer);
    for (engine::Transform* child : trans.Children()) SetLayer(*child, layer);
}

// ---- timed scene effects ----

struct CommonFunction::EffectCloser {
    engine::Ref<engine::SceneObject> effect;
    void Close() {
        if (engine::SceneObject* o = effect.Get()) o->SetActive(false);
    }
};

namespace {
// One list for the whole program, made on first use. A record stays after its timer has fired,
// until a recycle function takes it out.
std::vector<CommonFunction::EffectInstanceStruct>& EffectRecords() {
    static std::vector<CommonFunction::EffectInstanceStruct> records;
    return records;
}
}  // namespace

const std::vector<CommonFunction::EffectInstanceStruct>& CommonFunction::EffectInstances() { return EffectRecords(); }

engine::SceneObject* CommonFunction::PlayEffect(std::string_view name, engine::Transform* parent, float time) {
    if (!parent) return nullptr;
    const std::string path = "Effect/" + std::string(name);
    const auto item = engine::Engine::Current().Resources().LoadTemplate(path);
    if (!item) {
        // A bad file has logged its own errors already; a missing one has not.
        engine::Log::Error("PlayEffect: no usable effect template '" + path + "'");
        return nullptr;
    }
    engine::SceneObject* effect = CreateSceneObject(item.get(), parent, true);
    if (effect) PlayEffect(effect, time);
    return effect;
}

void CommonFunction::PlayEffect(engine::SceneObject* effect, float time) {
    if (!effect) return;
    effect->SetActive(true);
    auto closer = std::make_shared<EffectCloser>(EffectCloser{effect});
    // Each record has its own target, so timers of two effects never compare equal.
    const auto delayClose = Extend::Event::MakeCallback<&EffectCloser::Close>(closer.get());
    Scheduler::Instance().AddTimer(time, false, delayClose);
    // The callback holds a bare pointer to the closer, and the record is what keeps the closer
    // alive. Moving the shared_ptr does not move the closer, so the pointer stays good.
    EffectRecords().push_back(EffectInstanceStruct{effect, delayClose, std::move(closer)});
}

void CommonFunction::RecycleEffect(const engine::SceneObject* obj) {
    auto& records = EffectRecords();
    // Without the test of obj, a null argument would match a record whose object is gone.
    const auto it = std::find_if(records.begin(), records.end(),
                                 [obj](const EffectInstanceStruct& r) { return obj && r.Gobj_effect.Get() == obj; });
    if (it == records.end()) return;
    // A copy, because erase ends the iterator's life and the closer has to outlive the timer that
    // points to it. Deactivating comes last, when the list is no longer being worked on.
    const EffectInstanceStruct record = *it;
    records.erase(it);
    Scheduler::Instance().RemoveTimer(record.delayClose);
    if (engine::SceneObject* o = record.Gobj_effect.Get()) o->SetActive(false);
}

void CommonFunction::RecycleAllEffect() {
    auto& records = EffectRecords();
    // The list is asked again on each round, so an effect played while another is being switched
    // off is recycled too.
    while (!records.empty()) {
        // Taken off first: deactivating runs component code that may play or recycle effects.
        const EffectInstanceStruct record = records.back();
        records.pop_back();
        Scheduler::Instance().RemoveTimer(record.delayClose);
        if (engine::SceneObject* o = record.Gobj_effect.Get()) o->SetActive(false);
    }
}

int CommonFunction::GetUpgradeCost(int curlv) {
    return ScriptConfigManager::Instance().UpgradeCoinConfig.GetUpgradeCost(curlv);
}

// ---- year arithmetic ----

namespace {
// Whole years only: 30 months count as 2 and 11 months as 0. A 0 leaves additions and subtractions
// without effect, and Cal_Division::Init turns it into 1.
int32_t OperandInYears(const GateInfo& info) {
    return info.TimeUnitType == ETimeUnitType::Month ? info.Number / 12 : info.Number;
}
}  // namespace

// Adding 24 months to year 2000 passes 2 to Cal_Addition and gives 2002. The choice of calculator,
// with division for any other type, must stay the same as in CreateCalculator.
int CommonFunction::CalculateResult(const GateInfo& info, int year) {
    const int32_t number = OperandInYears(info);
    switch (info.CalculateType) {
        case ECalculateType::Addition: return Cal_Addition().Init(number).GetResult(year);
        case ECalculateType::Subtraction: return Cal_Subtraction().Init(number).GetResult(year);
        case ECalculateType::Multiplication: return Cal_Multiplication().Init(number).GetResult(year);
        default: return Cal_Division().Init(number).GetResult(year);
    }
}

std::unique_ptr<CalculatorBase> CommonFunction::CreateCalculator(const GateInfo& info) {
    const int32_t number = OperandInYears(info);
    std::unique_ptr<CalculatorBase> calculator;
    switch (info.CalculateType) {
        case ECalculateType::Addition: calculator = std::make_unique<Cal_Addition>(); break;
        case ECalculateType::Subtraction: calculator = std::make_unique<Cal_Subtraction>(); break;
        case ECalculateType::Multiplication: calculator = std::make_unique<Cal_Multiplication>(); break;
        default: calculator = std::make_unique<Cal_Division>(); break;
    }
    // Init is virtual, so the call through the base pointer still reaches the division's own
    // handling of 0. The operand is fixed here; later changes to info do not reach the calculator.
    calculator->Init(number);
    return calculator;
}

// Goes by the kind of operation alone: adding a negative number still counts as positive.
bool CommonFunction::IsCalculatePositive(ECalculateType calculateType) {
    return calculateType == ECalculateType::Addition || calculateType == ECalculateType::Multiplication;
}

std::string_view CommonFunction::GetCalculateSign(ECalculateType calculateType) {
    switch (calculateType) {
        case ECalculateType::Addition: return "+";
        case ECalculateType::Subtraction: return "-";
        case ECalculateType::Multiplication: return "X";
        default: return "÷";
    }
}

// Shows the number in the gate's own unit, not in the years it is calculated with: an addition of
// 30 months reads "+30" above the month sign, though it adds 2 years.
std::string CommonFunction::GetGateNumString(const GateInfo& info) {
    return Extend::Formatter::StringFormatter::Format("{0}{1}\n{2}", GetCalculateSign(info.CalculateType), info.Number,
                                                      GetTimeUnitString(static_cast<int>(info.TimeUnitType)));
}

// ---- MouseEvent ----

std::string CommonFunction::GetSprite(std::string_view icon) { return "Image/" + std::string(icon); }

// The three are set together so that a hidden group also stops responding and lets touches
// through. The object itself stays active.
void CommonFunction::SetCanvasGroupEnable(engine::CanvasGroup* group, bool enable) {
    if (!group) return;
    group->alpha = enable ? 1.0f : 0.0f;
    group->interactable = enable;
    group->blocksRaycasts = enable;
}

bool CommonFunction::IsTouchedGUIObjects() {
    engine::Engine& e = engine::Engine::Current();
    return engine::EnsureUI(e).IsPointerOverUI(e.Input().PointerPosition());
}

bool MouseEvent::IsTouchedGUIObjects() { return CommonFunction::IsTouchedGUIObjects(); }

MouseEvent::Vec3 MouseEvent::Position() {
    const engine::Input& in = engine::Engine::Current().Input();
    // GetTouch(0) is read only when there is a touch. Callers that must tell a missing touch from
    // a real position can ask IsPointMove.
    if (in.TouchCount() == 0) return {};
    const auto p = in.GetTouch(0).position;
    return {p.x, p.y, 0.0f};
}

bool MouseEvent::IsPointDown() {
    const engine::Input& in = engine::Engine::Current().Input();
    return in.TouchCount() > 0 && in.GetTouch(0).phase == engine::TouchPhase::Began;
}

// True for as long as there is any touch, also a resting one and in the frames where IsPointDown
// or IsPointUp is true. Code that tells the three apart has to ask those first.
bool MouseEvent::IsPointMove() { return engine::Engine::Current().Input().TouchCount() > 0; }

bool MouseEvent::IsPointUp() {
    const engine::Input& in = engine::Engine::Current().Input();
    if (in.TouchCount() == 0) return false;
    const auto phase = in.GetTouch(0).phase;
    // A cancelled touch counts as released, so a drag that the system breaks off still ends.
    return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

// ---- RandomHelper, MDebug ----

int32_t Extend::RandomTool::RandomHelper::GetRandomSeed() {
    std::random_device device;
    // The device gives an unsigned value, so the upper half of its range comes out as negative
    // seeds.
    return static_cast<int32_t>(device());
}

void MDebug::Log(std::string_view msg) { engine::Log::Info(msg); }
void MDebug::Log(std::string_view tag, std::string_view msg) {
    // Tested first so that the joined text is not built when Info messages are switched off.
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("[" + std::string(tag) + "] " + std::string(msg));
}
void MDebug::LogWarning(std::string_view msg) { engine::Log::Warning(msg); }
void MDebug::LogError(std::string_view msg) { engine::Log::Error(msg); }
