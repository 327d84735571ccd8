#include "game/feedback/EffectManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "game/core/extend/WalkScope.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "game/feedback/ExtendParticles.h"

namespace {

// The end time of an effect shown now: an explicit lifetime, or the particles' own duration.
float EndTime(float now, float activeRecycleTime, const engine::SceneObject& obj) {
    if (activeRecycleTime != 0.0f) return now + activeRecycleTime;
    return now + ExtendParticles::GetParticleDuration(obj, true, false, false);
}

}  // namespace

float EffectManager::Now() {
    const engine::Engine* running = engine::Engine::TryCurrent();
    return running ? static_cast<float>(engine::CurrentTime().time) : 0.0f;
}

void EffectManager::PlayEffect(engine::Transform& transform, float activeRecycleTime, bool isReflash) {
    std::lock_guard lock(_listLock);
    if (mIslock) return;
    WalkScope walking(mIslock);

    engine::SceneObject& point = transform.GameObject();
    const std::string& name = point.Name();

    // Newest first: the most recent effect of this name is kept, older duplicates go.
    size_t retained = effectsList.size();
    for (size_t i = effectsList.size(); i-- > 0;) {
        if (i >= effectsList.size() || effectsList[i].name != name) continue;
        if (retained == effectsList.size()) {
            retained = i;
            continue;
        }
        RecycleEffect(i);
        --retained;  // it sat above the removed entry
    }

    const float now = Now();
    if (retained < effectsList.size()) {
        // The entry is looked up again after each callback: activation may run component code.
        if (engine::SceneObject* shown = effectsList[retained].obj.Get(); shown) shown->SetActive(false);
        if (retained >= effectsList.size()) return;
        effectsList[retained].obj = &point;
        point.SetActive(true);
        if (isReflash || retained >= effectsList.size()) return;
        effectsList[retained].endTime = EndTime(now, activeRecycleTime, point);
        return;
    }
    point.SetActive(true);
    effectsList.push_back(Effect{name, &point, EndTime(now, activeRecycleTime, point)});
}

bool EffectManager::isPlaying(std::string_view name) const {
    std::lock_guard lock(_listLock);
    for (const Effect& effect : effectsList)
        if (effect.name == name) return true;
    return false;
}

void EffectManager::OnLevelStart() {
    std::lock_guard lock(_listLock);
    levelStart = true;
    effectsList.clear();
    effectsList.reserve(16);  // effects shown in play are listed without growing
}

void EffectManager::OnLevelEnd() {
    std::lock_guard lock(_listLock);
    levelStart = false;
    // Walking like the frame sweep does: a request made by a hidden effect's components is dropped.
    WalkScope walking(mIslock);
    for (size_t i = effectsList.size(); i-- > 0;)
        if (i < effectsList.size()) RecycleEffect(i);
}

void EffectManager::Update() {
    if (!levelStart) return;
    std::lock_guard lock(_listLock);
    if (mIslock) return;
    WalkScope walking(mIslock);
    const float now = Now();
    for (size_t i = effectsList.size(); i-- > 0;)
        if (i < effectsList.size() && effectsList[i].endTime <= now) RecycleEffect(i);
}

void EffectManager::RecycleEffect(size_t index) {
    Effect effect = std::move(effectsList[index]);
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("特效：" + effect.name + "结束 " + ShortestText(Now()));
    effectsList.erase(effectsList.begin() + static_cast<std::ptrdiff_t>(index));
    if (engine::SceneObject* obj = effect.obj.Get()) obj->SetActive(false);
}

namespace {
const bool kRegisteredEffectManager = engine::RegisterComponent<EffectManager>("EffectManager");
}  // namespace
