#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"

namespace engine {

// A clip of the simple animation player: its name and length.
struct AnimationClipInfo {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    static void DescribeFields(FieldList<AnimationClipInfo>& f);
};

// Plays named clips one at a time (UI pop-ups: "Close", "Gift_Change",
// "Gift_Full"). Poses are not computed; the clip time advances while enabled
// and a non-looping clip ends after its length.
//
// Content: {"type": "Animation", "clips": [{"name": "Close", "length": 0.2}],
// "clip": "Close", "playAutomatically": false}
class Animation : public Component {
public:
    std::vector<AnimationClipInfo> clips;
    std::string clip;  // played on enable when playAutomatically; empty: the first clip
    bool playAutomatically = true;
    float speed = 1.0f;

    using ClipEnded = std::function<void(const std::string& clipName)>;

    // Starts the clip from its beginning; false (and a warning) for an unknown name.
    bool Play(std::string_view clipName);
    bool Play();  // the default clip
    void Stop();
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(std::string_view clipName) const { return playing_ && current_ == clipName; }
    const std::string& CurrentClip() const { return current_; }
    float Time() const { return time_; }
    const AnimationClipInfo* GetClip(std::string_view clipName) const;
    // Called when a non-looping clip reaches its end (not when stopped).
    void SetClipEnded(ClipEnded callback) {
        clipEnded_ = std::move(callback);
        ++callbackVersion_;
    }

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void Update() override;

private:
    ClipEnded clipEnded_;
    unsigned callbackVersion_ = 0;
    std::string current_;
    float time_ = 0.0f;
    float length_ = 0.0f;
    bool loop_ = false;
    bool playing_ = false;
};

}  // namespace engine
