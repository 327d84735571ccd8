#pragma once
// What the platform services share: the lookup of the components that live on "Main", and the
// one place where a failed bridge call is turned into a logged, harmless outcome (SdkCall.h).
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "game/platform/SdkCall.h"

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

}  // namespace platform_detail
