#pragma once
#include "game/core/LevelUnit.h"

// Marks where the road ends. It tells the level controller its forward position when the
// level is prepared, and ends the road when the player's collider enters its trigger.
// The road ends once per level: a second player collider (or the same one coming back)
// entering the trigger changes nothing.
//
// Content: {"type": "FinishPoint"} beside a trigger collider.
class FinishPoint : public LevelUnit {
public:
    void OnLevelInit() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool HasFinished() const { return finished_; }

private:
    bool finished_ = false;
};
