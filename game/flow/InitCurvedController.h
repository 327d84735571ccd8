#pragma once
#include "game/core/LevelUnit.h"

// Points the world-bending effect at the runner when the level is prepared, so the road
// bends away around it. It sits next to the level's curved-world controller (the object
// tagged "CurveCtl"); the level controller switches that off at the end of the road.
//
// Content: {"type": "InitCurvedController"} beside a "CurvedWorldController".
class InitCurvedController : public LevelUnit {
public:
    void OnLevelInit() override;
};
