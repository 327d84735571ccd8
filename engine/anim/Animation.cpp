/*
 * Keeps a clock for one named clip at a time and reports when a non-looping clip runs out. Play
 * copies the chosen clip's name, length and loop flag into the playing state. Update adds scaled
 * frame time to that state, then wraps it or ends the clip. Ending clears the playing flag before
 * the callback runs, so the callback can start another clip.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"

namespace engine {

namespace {
const bool kRegisteredAnimation = RegisterComponent<Animation>("Animation", [](FieldList<Animation>& f) {
    f.Field("clips", &Animation::clips)
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("speed", &Animation::speed);
});
}  // namespace

void AnimationClipInfo::DescribeFields(FieldList<AnimationClipInfo>& f) {
    f.Field("name", &AnimationClipInfo::name)
        .Field("length", &AnimationClipInfo::length)
        .Field("loop", &AnimationClipInfo::loop);
}

// Names match exactly, and the first of two equal names wins. The pointer leads into clips, so
// adding or removing clips can invalidate it.
const AnimationClipInfo* Animation::GetClip(std::string_view clipName) const {
    for (const auto& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

bool Animation::Play(std::string_view clipName) {
    const AnimationClipInfo* c = GetClip(clipName);
    if (!c) {
        Log::Warning("anim", ToString() + ": no clip \"" + std::string(clipName) + "\"");
        return false;
    }
    // These are copies, so editing clips while one plays does not affect the running clip.
    current_ = c->name;
    length_ = c->length;
    loop_ = c->loop;
    time_ = 0.0f;
    playing_ = true;
    return true;
}

bool Animation::Play() {
    if (!clip.empty()) return Play(clip);
    if (clips.empty()) {
        Log::Warning("anim", ToString() + ": no clips to play");
        return false;
    }
    return Play(clips.front().name);
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0.0f;
}

void Animation::OnEnable() {
    // Checking for clips first keeps an empty component from logging a warning each time it is
    // enabled.
    if (playAutomatically && (!clip.empty() || !clips.empty())) Play();
}

void Animation::Update() {
    if (!playing_) return;
    time_ += CurrentTime().deltaTime * speed;
    if (time_ < length_) return;
    if (loop_) {
        // Keeps the overshoot so loops don't drift: length 0.5 and time 0.6 continue at 0.1. A
        // zero length has no remainder, so it restarts at 0.
        time_ = length_ > 0.0f ? std::fmod(time_, length_) : 0.0f;
        return;
    }
    time_ = length_;
    playing_ = false;
    // The callback may play the next clip, so it runs after this one has ended;
    // it is held aside while it runs in case it replaces itself.
    if (clipEnded_) {
        ClipEnded callback = std::move(clipEnded_);
        clipEnded_ = nullptr;
        // SetClipEnded raises the version even when it clears the callback, so the old one is put
        // back only if the callback did not call it.
        const unsigned version = callbackVersion_;
        // A copy, because playing another clip inside the callback overwrites current_.
        const std::string ended = current_;
        callback(ended);
        if (callbackVersion_ == version) clipEnded_ = std::move(callback);
    }
}

}  // namespace engine
