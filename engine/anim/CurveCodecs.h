#pragma once
// Content codecs of the curve types. Include from the .cpp of a component that
// registers a field of one of these types (never from a header: it pulls in
// the field codecs and the JSON library).
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/MinMaxCurve.h"
#include "engine/object/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<AnimationCurve> {
    static std::string Kind() { return "curve"; }
    static bool Read(const nlohmann::json& v, AnimationCurve& out, FieldContext& ctx);
    static nlohmann::json Write(const AnimationCurve& v, WriteContext& ctx);
};

template <>
struct FieldCodec<MinMaxCurve> {
    static std::string Kind() { return "min-max curve"; }
    static bool Read(const nlohmann::json& v, MinMaxCurve& out, FieldContext& ctx);
    static nlohmann::json Write(const MinMaxCurve& v, WriteContext& ctx);
};

}  // namespace engine
