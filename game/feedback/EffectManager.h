#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "game/core/extend/MonoSingleton.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// Shows effects by activating the effect point objects of the runner's current model for a
// while: keeps what is showing with its end time, hides expired effects each level frame, moves
// a running effect to the next model's point and hides everything at the end of a level.
//
// The list is guarded by a monitor and a walking flag: showing or hiding an effect activates or
// deactivates objects, whose components may ask for another effect while the list is being
// walked; such a request is dropped instead of changing the list under the walk.
class EffectManager : public Extend::MonoSingleton<EffectManager> {
public:
    // One effect now showing.
    struct Effect {
        std::string name;                      // the point object's name
        engine::Ref<engine::SceneObject> obj;  // the point object showing it
        float endTime = 0.0f;                  // game time at which it is hidden
    };

    // Shows the effect of the point `transform` (named after its object). An effect of that name
    // already showing moves to this point; with `isReflash` it keeps its end time, otherwise it
    // lasts `activeRecycleTime` seconds from now, or its particle duration when that is 0.
    void PlayEffect(engine::Transform& transform, float activeRecycleTime, bool isReflash);
    // An effect of that name is in the list (also one that expired but was not swept yet).
    bool isPlaying(std::string_view name) const;

    // Called by the weapon root: forgets the effects of the last level (their objects are not touched).
    void OnLevelStart();
    // Called by the weapon root at level finish: hides every effect, newest first.
    void OnLevelEnd();

    void Update() override;

    const std::vector<Effect>& Effects() const { return effectsList; }
    bool LevelStarted() const { return levelStart; }

private:
    // Logs, removes the entry at `index` and deactivates its object.
    void RecycleEffect(size_t index);
    static float Now();

    std::vector<Effect> effectsList;
    bool mIslock = false;
    bool levelStart = false;
    mutable std::recursive_mutex _listLock;
};
