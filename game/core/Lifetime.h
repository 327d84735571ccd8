#pragma once
#include "engine/object/Component.h"
#include "game/core/extend/MonoSingleton.h"

// Marks its scene object to survive scene loads on its first frame.
class DontDestroy : public engine::Component {
public:
    void Start() override;
};

// Survives scene loads from its creation. Nothing reads its two fields.
class FixedSceneIndex : public Extend::MonoSingleton<FixedSceneIndex> {
public:
    bool IsFixed = false;
    int SceneIndex = 0;

    // Its own creation step: it becomes the instance only when a lookup finds it.
    void Awake() override;
};
