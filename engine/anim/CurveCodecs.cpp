/*
 * Reads and writes animation curves and min-max curves as JSON. Reading descends from curve to key
 * list to key to number, and a shared FieldContext carries the path of the field being read down
 * through those steps. Each reader fills a local value and hands it to the caller only when
 * everything under it was good, so a failed read leaves the caller's object as it was. Writing
 * produces forms that the readers here accept.
 */
#include "engine/anim/CurveCodecs.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Pushes a field name for error texts for the life of the object.
class FieldScope {
public:
    FieldScope(FieldContext& ctx, std::string name) : ctx_(ctx) { ctx_.fieldPath.push_back(std::move(name)); }
    ~FieldScope() { ctx_.fieldPath.pop_back(); }
    // A copy would pop a name it never pushed, so the path would lose an outer field's entry.
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    FieldContext& ctx_;
};

// The finiteness test comes after narrowing to float: 1e39 is a finite double but becomes infinity
// as a float, so it is refused. `out` is written only on success.
bool ReadFinite(const nlohmann::json& v, float& out, FieldContext& ctx) {
    if (!v.is_number()) return ctx.Error("expected a number, found " + JsonKindName(v));
    const double d = v.get<double>();
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) return ctx.Error("the number is out of range");
    out = f;
    return true;
}

bool ReadKey(const nlohmann::json& v, Keyframe& key, FieldContext& ctx) {
    if (v.is_array()) {
        if (v.size() != 2 && v.size() != 4)
            return ctx.Error("expected a key [time, value] or [time, value, inTangent, outTangent], found " +
                             std::to_string(v.size()) + " numbers");
        // The short form leaves the tangents at 0: [1, 5] becomes time 1, value 5 and both
        // tangents 0.
        float f[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < v.size(); ++i)
            if (!ReadFinite(v[i], f[i], ctx)) return false;
        key = Keyframe{f[0], f[1], f[2], f[3]};
        return true;
    }
    if (v.is_object()) {
        Keyframe k;
        bool ok = true;
        bool hasTime = false, hasValue = false;
        // Reading goes on after a bad field. `ok` stands last in each `&&` so the read on its left
        // runs even when an earlier field has failed.
        for (auto it = v.begin(); it != v.end(); ++it) {
            FieldScope scope(ctx, it.key());
            if (it.key() == "time") ok = (hasTime = ReadFinite(it.value(), k.time, ctx)) && ok;
            else if (it.key() == "value") ok = (hasValue = ReadFinite(it.value(), k.value, ctx)) && ok;
            else if (it.key() == "inTangent") ok = ReadFinite(it.value(), k.inTangent, ctx) && ok;
            else if (it.key() == "outTangent") ok = ReadFinite(it.value(), k.outTangent, ctx) && ok;
            else ok = ctx.Error("unknown field") && ok;
        }
        // Checked after the loop, when the field's scope has been popped, so the path names the
        // key itself. A malformed "time" has already cleared `ok`, so it is not also reported as
        // missing.
        if (ok && (!hasTime || !hasValue)) return ctx.Error("a key needs \"time\" and \"value\"");
        if (ok) key = k;
        return ok;
    }
    return ctx.Error("expected a key (an array or an object), found " + JsonKindName(v));
}

// Checks each key and the order of their times. Equal neighbouring times pass: 0, 1, 1 is
// accepted, while 0, 2, 1 fails at "[2]". An empty array gives an empty key list.
bool ReadKeys(const nlohmann::json& v, std::vector<Keyframe>& out, FieldContext& ctx) {
    if (!v.is_array()) return ctx.Error("expected an array of keys, found " + JsonKindName(v));
    std::vector<Keyframe> keys(v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        FieldScope scope(ctx, "[" + std::to_string(i) + "]");
        // A key that fails keeps its default values, so comparing times with it would mean
        // nothing. `ok` stays false from here on, which skips the order check for the remaining
        // keys while they are still read.
        if (!ReadKey(v[i], keys[i], ctx)) {
            ok = false;
            continue;
        }
        // Evaluation searches the keys by time.
        if (i > 0 && ok && keys[i].time < keys[i - 1].time)
            ok = ctx.Error("keys must be in ascending time order (time " + FieldNumberText(keys[i].time) +
                           " comes after " + FieldNumberText(keys[i - 1].time) + ")");
    }
    if (ok) out = std::move(keys);
    return ok;
}

nlohmann::json WriteKeys(const std::vector<Keyframe>& keys) {
    nlohmann::json a = nlohmann::json::array();
    for (const Keyframe& k : keys) {
        // Zero tangents are what ReadKey fills in for a two-number key, so the short form loses
        // nothing. One nonzero tangent is enough to need all four numbers.
        if (k.inTangent == 0.0f && k.outTangent == 0.0f) a.push_back({k.time, k.value});
        else a.push_back({k.time, k.value, k.inTangent, k.outTangent});
    }
    return a;
}

}  // namespace

bool FieldCodec<AnimationCurve>::Read(const nlohmann::json& v, AnimationCurve& out, FieldContext& ctx) {
    AnimationCurve c;
    // A bare array gives only the keys; the interpolation keeps the default from AnimationCurve.
    // In the object form both fields are optional as well.
    if (v.is_array()) {
        if (!ReadKeys(v, c.keys, ctx)) return false;
        out = std::move(c);
        return true;
    }
    if (!v.is_object())
        return ctx.Error("expected a curve ({\"keys\": [...]} or an array of keys), found " + JsonKindName(v));
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        FieldScope scope(ctx, it.key());
        if (it.key() == "keys") ok = ReadKeys(it.value(), c.keys, ctx) && ok;
        else if (it.key() == "interpolation")
            ok = FieldCodec<CurveInterpolation>::Read(it.value(), c.interpolation, ctx) && ok;
        else ok = ctx.Error("unknown field") && ok;
    }
    if (ok) out = std::move(c);
    return ok;
}

nlohmann::json FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, WriteContext&) {
    return nlohmann::json{{"keys", WriteKeys(v.keys)}, {"interpolation", EnumName(v.interpolation)}};
}

bool FieldCodec<MinMaxCurve>::Read(const nlohmann::json& v, MinMaxCurve& out, FieldContext& ctx) {
    MinMaxCurve c;
    // A bare number sets only `constant`; the mode is already Constant by default.
    if (v.is_number()) {
        if (!ReadFinite(v, c.constant, ctx)) return false;
        out = std::move(c);
        return true;
    }
    if (!v.is_object()) return ctx.Error("expected a number or a min-max curve (an object), found " + JsonKindName(v));
    bool ok = true;
    bool hasMode = false;
    // Indexed by the numeric value of MinMaxCurveMode, so a further mode needs a larger array and
    // a longer loop below.
    bool groups[4] = {false, false, false, false};  // which mode each given field belongs to
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        FieldScope scope(ctx, key);
        const nlohmann::json& value = it.value();
        if (key == "mode") {
            hasMode = true;
            ok = FieldCodec<MinMaxCurveMode>::Read(value, c.mode, ctx) && ok;
        } else if (key == "constant") {
            groups[static_cast<int>(MinMaxCurveMode::Constant)] = true;
            ok = ReadFinite(value, c.constant, ctx) && ok;
        } else if (key == "constantMin" || key == "constantMax") {
            groups[static_cast<int>(MinMaxCurveMode::TwoConstants)] = true;
            ok = ReadFinite(value, key == "constantMin" ? c.constantMin : c.constantMax, ctx) && ok;
        } else if (key == "curve") {
            groups[static_cast<int>(MinMaxCurveMode::Curve)] = true;
            ok = FieldCodec<AnimationCurve>::Read(value, c.curve, ctx) && ok;
        } else if (key == "curveMin" || key == "curveMax") {
            groups[static_cast<int>(MinMaxCurveMode::TwoCurves)] = true;
            ok = FieldCodec<AnimationCurve>::Read(value, key == "curveMin" ? c.curveMin : c.curveMax, ctx) && ok;
        } else if (key == "curveMultiplier") {
            // Marks no group because the multiplier does not tell one curve mode from another.
            // Given alone, it leaves the mode at Constant.
            ok = ReadFinite(value, c.curveMultiplier, ctx) && ok;
        } else {
            ok = ctx.Error("unknown field") && ok;
        }
    }
    // Without "mode" the single marked group decides: "constantMin" and "constantMax" both mark
    // index 3, which is TwoConstants. No marked group keeps Constant, and two or more are refused.
    // With an explicit "mode", fields of other modes are read and kept without complaint.
    if (ok && !hasMode) {
        int count = 0;
        for (int m = 0; m < 4; ++m)
            if (groups[m]) {
                ++count;
                c.mode = static_cast<MinMaxCurveMode>(m);
            }
        if (count > 1)
            return ctx.Error(
                "the fields given belong to different modes; say which \"mode\" "
                "(Constant, Curve, TwoCurves, TwoConstants)");
    }
    if (ok) out = std::move(c);
    return ok;
}

nlohmann::json FieldCodec<MinMaxCurve>::Write(const MinMaxCurve& v, WriteContext& ctx) {
    // Fields of all modes are written, whichever is in use, so "mode" must be among them: without
    // it Read would find several groups marked and refuse the result.
    return nlohmann::json{{"mode", EnumName(v.mode)},
                          {"constant", v.constant},
                          {"constantMin", v.constantMin},
                          {"constantMax", v.constantMax},
                          {"curve", FieldCodec<AnimationCurve>::Write(v.curve, ctx)},
                          {"curveMin", FieldCodec<AnimationCurve>::Write(v.curveMin, ctx)},
                          {"curveMax", FieldCodec<AnimationCurve>::Write(v.curveMax, ctx)},
                          {"curveMultiplier", v.curveMultiplier}};
}

}  // namespace engine
