#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "game/core/LevelUnit.h"
#include "engine/object/FieldFwd.h"

namespace engine {}

// One variant of an era scenery group: shown from `year` on.
// Content: {"year": 50, "obj": {"ref": 12}}
struct ScreenObjData {
    int year = 0;
    engine::Ref<engine::SceneObject> obj;

    static void DescribeFields(engine::FieldList<ScreenObjData>& f);
};

// Alternative scene objects of which exactly one is shown, chosen by the level's year (road
// pieces of each era). Entries are listed in ascending `year`; entry 0 is the default and its
// own year is never consulted. Until the first year change of a level the designer's initial
// activation stays. Listens to "YEAR_CHANGE_IN_LEVEL" from level init until the road finish.
//
// Content: {"type": "RoadUnitGroup", "data": [{"year": 0, "obj": {"ref": 2}}, {"year": 50, "obj": {"ref": 3}}]}
class RoadUnitGroup : public LevelUnit {
public:
    std::vector<ScreenObjData> data;

    void OnLevelInit() override;
    void OnRoadFinish() override;
    void OnDestroy() override;
    // Stops following the year.
    void Clear();
    // Shows the entry for `year` and hides every other one.
    void ChangeScreen(int year);

    // The entry `year` selects: the largest index i >= 1 with data[i].year <= year, else 0.
    static int IndexForYear(const std::vector<ScreenObjData>& data, int year);
    bool IsListening() const { return _listening; }

private:
    void Listen(bool on);

    bool _listening = false;
};
