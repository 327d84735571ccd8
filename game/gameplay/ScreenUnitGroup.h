#pragma once
#include "game/gameplay/RoadUnitGroup.h"

// Roadside scenery by era: the same rules as RoadUnitGroup (one variant shown, chosen by the
// level's year), kept as its own type so that scenes can tell road pieces from scenery.
//
// Content: {"type": "ScreenUnitGroup", "data": [{"year": 0, "obj": {"ref": 2}}, {"year": 200, "obj": {"ref": 3}}]}
class ScreenUnitGroup : public RoadUnitGroup {};
