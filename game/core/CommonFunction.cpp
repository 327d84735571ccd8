#include "game/core/CommonFunction.h"

#include <charconv>
#include <cmath>
#include <random>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

engine::Random& CommonFunction::Random() { return engine::Engine::Current().Random(); }

int CommonFunction::Next(int minInclusive, int maxExclusive) { return Random().Range(minInclusive, maxExclusive); }

engine::SceneObject* CommonFunction::CreateSceneObject(const engine::Template* item, engine::Transform* parent,
                                                       bool retainInfo) {
    if (!item || item->Empty() || !parent) return nullptr;
    engine::SceneObject* o = parent->GameObject().GetWorld().Instantiate(*item, parent, false);
    if (o && !retainInfo) {
        o->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        o->GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
    return o;
}

float CommonFunction::NextFloat(engine::Random& random, float vMin, float vMax) {
    const int lo = static_cast<int>(std::lround(vMin * 100.0f));
    const int hi = static_cast<int>(std::floor(vMax * 100.0f));
    if (lo < hi) return static_cast<float>(random.Range(lo, hi)) * 0.01f;
    return static_cast<float>(lo) * 0.01f;
}

int CommonFunction::GetWeaponYear(int weaponlv) { return 2 * weaponlv - 2; }

std::string_view CommonFunction::GetTimeUnitString(int timeUnitType) { return timeUnitType == 0 ? "年" : "月"; }

bool CommonFunction::IsConfigStringNull(const std::string* str) { return !str || IsConfigStringNull(std::string_view(*str)); }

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
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

namespace {
template <class T>
std::vector<T> ParseList(std::string_view str, char factor) {
    std::vector<T> out;
    for (const std::string& piece : CommonFunction::ToStringList(str, factor)) {
        if (piece.empty()) continue;
        T value{};
        const char* end = piece.data() + piece.size();
        auto [ptr, ec] = std::from_chars(piece.data(), end, value);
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

std::string CommonFunction::RemoveCloneStr(const std::string& str) {
    const size_t at = str.rfind("(Clone)");
    return at == std::string::npos ? str : str.substr(0, at);
}

void CommonFunction::SetLayer(engine::Transform& trans, int layer) {
    trans.GameObject().SetLayer(layer);
    for (engine::Transform* child : trans.Children()) SetLayer(*child, layer);
}

// ---- MouseEvent ----

MouseEvent::Vec3 MouseEvent::Position() {
    const engine::Input& in = engine::Engine::Current().Input();
    if (in.TouchCount() == 0) return {};
    const auto p = in.GetTouch(0).position;
    return {p.x, p.y, 0.0f};
}

bool MouseEvent::IsPointDown() {
    const engine::Input& in = engine::Engine::Current().Input();
    return in.TouchCount() > 0 && in.GetTouch(0).phase == engine::TouchPhase::Began;
}

bool MouseEvent::IsPointMove() { return engine::Engine::Current().Input().TouchCount() > 0; }

bool MouseEvent::IsPointUp() {
    const engine::Input& in = engine::Engine::Current().Input();
    if (in.TouchCount() == 0) return false;
    const auto phase = in.GetTouch(0).phase;
    return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

// ---- RandomHelper, MDebug ----

int32_t Extend::RandomTool::RandomHelper::GetRandomSeed() {
    std::random_device device;
    return static_cast<int32_t>(device());
}

void MDebug::Log(std::string_view msg) { engine::Log::Info(msg); }
void MDebug::Log(std::string_view tag, std::string_view msg) {
    engine::Log::Info("[" + std::string(tag) + "] " + std::string(msg));
}
void MDebug::LogWarning(std::string_view msg) { engine::Log::Warning(msg); }
void MDebug::LogError(std::string_view msg) { engine::Log::Error(msg); }
