#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"

class LevelService;

// Base of every component that takes part in a level (gates, enemies, road groups, the camera,
// the finish point ...). It registers with the scene's level controller when it wakes and
// leaves it when destroyed; the controller fans the level phases out to the registered units
// in registration order. A subclass that overrides Awake or OnDestroy calls the base.
class LevelUnit : public engine::Component {
public:
    virtual void OnLevelInit() {}
    virtual void OnLevelStart() {}
    virtual void OnLevelFinish() {}
    // Recycles every running timed scene effect.
    virtual void OnRoadFinish();
    virtual void OnWeaponYearChange(int /*year*/) {}

    void Awake() override;
    void OnDestroy() override;

    // The controller this unit registered with; null when there was none.
    LevelService* Controller() const;

protected:
    LevelUnit() = default;

private:
    engine::Ref<LevelService> _controller;
};
