#pragma once
// Content fields holding audio clips, for the .cpp files that register components with such
// fields. Heavy (the field codecs): never include it from a header.
//   "EnterSound": "Sound/GateEnter"   -> the clip loaded from Sound/GateEnter.wav
//   "EnterSound": null or ""          -> none
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/object/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static std::string Kind() { return "audio clip (resource path)"; }
    static bool Read(const nlohmann::json& v, std::shared_ptr<const AudioClip>& out, FieldContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<const AudioClip>& v, WriteContext&);
};

}  // namespace engine
