#pragma once
// What the platform services share: the lookup of the components that live on "Main", and the
// one place where a failed bridge call is turned into a logged, harmless outcome.
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "game/platform/InlandSdkTools.h"

namespace platform_detail {

// The registered component, else a new one added to the scene object "Main" (and registered);
// none when there is no "Main" or no engine running. The engine is asked first: a screen torn
// down at program exit may call here after the file-scope `registered` has been destroyed.
template <class T>
T* OnMain(engine::Ref<T>& registered) {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running) return nullptr;
    if (T* r = registered.Get(); r && !r->IsDestroying()) return r;
    engine::SceneObject* main = running->World().Find("Main");
    if (!main) return nullptr;
    T* created = main->AddComponent<T>();
    registered = created;
    return created;
}

// Runs `call` on the bridge. A bridge call that fails (logged with its method by the engine)
// is logged once more with what the game was doing, and `call` counts as not made: false.
template <class F>
bool CallSdk(std::string_view what, F&& call) {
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

}  // namespace platform_detail
