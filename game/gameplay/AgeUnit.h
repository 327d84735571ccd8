#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "game/core/GateInfo.h"
#include "engine/object/FieldFwd.h"

namespace engine {
class Collider;
}  // namespace engine

// One year bracket of a road section's pickups: from `Score` on, raising pickups show the model
// made from the object template `obj_AddUnit` and lowering ones the one from `obj_DecUnit`
// (template paths under the content root; an empty path shows no model).
// Content: {"Score": 50, "obj_AddUnit": "Prefabs/Units/AddBronze", "obj_DecUnit": "Prefabs/Units/DecBronze"}
struct UnitScore {
    int Score = 0;
    std::string obj_AddUnit;
    std::string obj_DecUnit;

    static void DescribeFields(engine::FieldList<UnitScore>& f);
};

// A year pickup on the road: driving through it (a collider tagged "Player" entering its
// trigger) applies `unitInfo` to the level's year once per level. Its look follows the year
// bracket its AgeUnitGroup hands it; each bracket's model is created under the pickup at level init
// (hidden until its bracket is reached) and reused afterwards. Lowering pickups also carry the smoke "Effect/smoke".
//
// Content: {"type": "AgeUnit", "unitInfo": {"CalculateType": "Subtraction", "Number": 10},
//           "obj_default": "Prefabs/Units/AddStone"}
class AgeUnit : public engine::Component {
public:
    static constexpr std::string_view SmokeTemplate = "Effect/smoke";

    ::GateInfo unitInfo;
    // Collected in this level.
    bool isTriggered = false;
    // "GotUnit" for a raising pickup, "BeHit" for a lowering one; set when a model is created.
    std::string TriggerSound;
    // The model the authoring command EditorCreate places (a template path).
    std::string obj_default;
    // Models created under this pickup, by bracket Score.
    std::map<int, engine::Ref<engine::SceneObject>> unitPool;
    // Bracket Score of the model shown now (0: none yet).
    int curSource = 0;
    engine::Ref<engine::SceneObject> gobj_effect;
    // The pickup lowers the year (Subtraction or Division).
    bool badguy = false;

    void Init(const UnitScore& data);
    // Shows the model of `data`'s bracket, creating it the first time.
    void ChangeModel(const UnitScore& data);
    // Makes the model of `data`'s bracket, hidden, unless it exists: the level makes every
    // bracket's model at its start, so a year change in play only shows and hides.
    void Prepare(const UnitScore& data);
    // Forgets the models (they stay where they are).
    void Clear();
    void OnTriggerEnter(engine::Collider& other) override;

    // Authoring commands: place `obj_default` under the pickup; remove every child.
    void EditorCreate();
    void EditorClear();

    // The model of the current bracket, or null.
    engine::SceneObject* ShownModel() const;

private:
    engine::SceneObject* CreateModel(const UnitScore& data);
};
