#pragma once
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/object/FieldFwd.h"

namespace engine {

class Resources;
class SceneObject;

// What one curve of a clip drives. Transform values are local; rotations are Euler degrees.
// UI values need the component on the target: colour and alpha a Graphic, the fill an Image,
// the anchored position and size a RectTransform.
enum class ClipProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    ColorR,
    ColorG,
    ColorB,
    Alpha,
    FillAmount,
    AnchoredX,
    AnchoredY,
    SizeX,
    SizeY,
};
std::span<const EnumEntry<ClipProperty>> EnumEntries(ClipProperty);

enum class ClipTargetKind { Transform, Graphic, Image, RectTransform };
ClipTargetKind TargetKindOf(ClipProperty property);
// "a Graphic (colour and alpha)", for error texts.
const char* TargetKindName(ClipTargetKind kind);

// One animated value: the object it drives, by child path from the animator's object
// ("" the object itself, "Content/Glow" a descendant), the property and its keys.
struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::PositionX;
    AnimationCurve curve;
    static void DescribeFields(FieldList<ClipCurve>& f);
};

// Keyframed curves played together by an animator state. Time runs from 0 to `length`;
// a looping clip starts over, any other holds its values at the end.
//
// File "Animations/<Name>.json":
//   {"length": 1, "loop": true, "curves": [
//     {"path": "", "property": "localEulerAngles.y", "curve": {"keys": [[0, 0], [1, 360]], "interpolation": "Linear"}}]}
struct AnimationClip {
    std::string name;  // the file's name under Animations/
    float length = 1.0f;
    bool loop = false;
    std::vector<ClipCurve> curves;
    static void DescribeFields(FieldList<AnimationClip>& f);

    // The clip's own time for a state that has run `stateTime` seconds.
    float ClipTime(float stateTime) const;
    bool Ended(float stateTime) const { return !loop && stateTime >= length; }
};

// Reads a clip file's text; null with the problems in `errors` ("<file>: object '<name>':
// field '...': ...") when it is no valid clip.
std::shared_ptr<const AnimationClip> ParseAnimationClip(const std::string& text, const std::string& name,
                                                        std::vector<std::string>& errors);

// The clip path an animator state names: "Animations/" + name.
std::string ClipResourcePath(const std::string& name);

// Why `property` at `path` cannot be driven below `root`, or empty when it can.
std::string ClipTargetProblem(const SceneObject& root, const std::string& path, ClipProperty property);

// The engine's parsed clips by name, read again when the content has been reloaded.
class AnimationClips : public EngineSystem {
public:
    explicit AnimationClips(Resources& resources) : resources_(resources) {}
    // Null with `error` (every problem of the file, one per line) when missing or invalid.
    std::shared_ptr<const AnimationClip> Load(const std::string& name, std::string& error);

private:
    struct Entry {
        std::shared_ptr<const std::string> text;  // what the clip was read from
        std::shared_ptr<const AnimationClip> clip;
        std::string error;
    };
    Resources& resources_;
    std::map<std::string, Entry, std::less<>> entries_;
};

AnimationClips& EnsureAnimationClips(Engine& engine);

}  // namespace engine
