/*
 * Shows one object out of a list according to the current year. The group listens for year changes
 * from level init until the road finishes, it is cleared or it is destroyed; each message reaches
 * ChangeScreen, which picks an entry through IndexForYear and switches the objects.
 */
#include "game/gameplay/RoadUnitGroup.h"

#include "engine/object/FieldCodec.h"
#include "game/core/extend/MessageCenter.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
const bool kRegisteredRoadUnitGroup = engine::RegisterComponent<RoadUnitGroup>(
    "RoadUnitGroup", [](engine::FieldList<RoadUnitGroup>& f) { f.Field("data", &RoadUnitGroup::data); });
}  // namespace

void ScreenObjData::DescribeFields(engine::FieldList<ScreenObjData>& f) {
    f.Field("year", &ScreenObjData::year).Field("obj", &ScreenObjData::obj);
}

void RoadUnitGroup::OnLevelInit() { Listen(true); }

void RoadUnitGroup::OnRoadFinish() {
    Listen(false);
    LevelUnit::OnRoadFinish();
}

void RoadUnitGroup::OnDestroy() {
    // The message center holds a plain pointer to this group.
    Listen(false);
    LevelUnit::OnDestroy();
}

void RoadUnitGroup::Clear() { Listen(false); }

void RoadUnitGroup::Listen(bool on) {
    // Makes repeated calls harmless: a second level init adds no second listener, and OnDestroy
    // after OnRoadFinish removes nothing twice.
    if (on == _listening) return;
    // Built identically for both calls, so removal names the same method and object as the
    // registration did.
    const auto callback = MakeCallback<&RoadUnitGroup::ChangeScreen>(this);
    if (on) MessageCenter::AddListener(MessageID::YEAR_CHANGE_IN_LEVEL, callback);
    else MessageCenter::RemoveListener(MessageID::YEAR_CHANGE_IN_LEVEL, callback);
    _listening = on;
}

// Scans from the back, so entries must be in ascending year order. With years 0, 10 and 20, year
// 15 gives index 1. Entry 0 is never compared: it is the fallback for earlier years, and an empty
// list also returns 0, which the caller must rule out.
int RoadUnitGroup::IndexForYear(const std::vector<ScreenObjData>& data, int year) {
    for (size_t i = data.size(); i-- > 1;)
        if (data[i].year <= year) return static_cast<int>(i);
    return 0;
}

void RoadUnitGroup::ChangeScreen(int year) {
    if (data.empty()) return;
    const size_t shown = static_cast<size_t>(IndexForYear(data, year));
    // The others go first, so that an object listed twice still ends up shown.
    for (size_t i = 0; i < data.size(); ++i)
        if (engine::SceneObject* o = data[i].obj.Get(); o && i != shown) o->SetActive(false);
    if (engine::SceneObject* o = data[shown].obj.Get()) o->SetActive(true);
}
