#pragma once
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIEvent.h"
#include "game/rewards/LotteryItem.h"

namespace engine {
class SceneObject;
}

// The swing of a needle, authored on the template: between two values (degrees for the
// rotating needle, units for the sliding one), one way in `duration` seconds, back and forth.
struct LotterySwing {
    float from = 30.0f;
    float to = -30.0f;
    float duration = 0.8f;
    static void DescribeFields(engine::FieldList<LotterySwing>& f);
};

// The multiplier needle: swings over its zones and raises OnMultiChange with the zone's
// multiplier whenever the zone under it changes (at most one zone step per frame). Zones
// follow one another toward smaller angles; past the first or last zone the index stays at
// the end of the array.
class LotteryRotate : public engine::Component {
public:
    engine::Ref<engine::SceneObject> _handle;
    LotterySwing _tweenAnim;
    std::vector<LotteryItem> _lotteryItems;
    // Canvases draw no rotation: this picture (optional) shows the needle's tip on its arc of
    // `_pointerRadius` around the handle, following the handle's angle.
    engine::Ref<engine::SceneObject> _pointer;
    float _pointerRadius = 0.0f;
    engine::UIEvent<int> OnMultiChange;

    void Restart();
    void Pause();
    void Close();
    void Update() override;
    void OnDestroy() override;

    bool IsPlaying() const { return _isPlaying; }
    int CurIndex() const { return _curIndex; }
    float HandleZ() const { return _handleZ; }
    // The needle angle read as the zones expect it: above 32 degrees it counts down from 0.
    static float NormaliseAngle(float z);

protected:
    // The needle's current value (its angle about z, or its height for the sliding twin).
    virtual float ReadHandle() const;
    virtual void StartSwing();
    // Steps at most one zone toward the value; true when it stepped.
    virtual bool StepToward(float value);
    void StepTo(int index);
    void PlacePointer();

    int _curIndex = 0;
    float _handleZ = 0.0f;
    LotteryItem _curItem;
    bool _isPlaying = false;
    engine::Tween swing_;
};

// The same needle sliding along its vertical axis: a value above the zone's y steps to the next
// zone, one below its x to the previous.
class Lottery : public LotteryRotate {
public:
    float HandleY() const { return _handleZ; }

protected:
    float ReadHandle() const override;
    void StartSwing() override;
    bool StepToward(float value) override;
};
