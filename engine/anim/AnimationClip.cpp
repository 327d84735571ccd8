/*
 * Turns the JSON text of a clip file into a checked AnimationClip and keeps the results per clip
 * name. A load asks the resources for the text, reuses the kept answer while that text is the same
 * object, and otherwise parses it through the field codecs and then the checks in CheckClip.
 * Problems are collected as text rather than thrown, so a clip is handed out only when its file
 * produced none. Whether a clip fits a given object is a separate question, answered by
 * ClipTargetProblem against the live hierarchy.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/CurveCodecs.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/resources/ContentJson.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The spellings a clip file may use. A new ClipProperty needs a row here and, unless it drives a
// Transform, a case in TargetKindOf.
constexpr EnumEntry<ClipProperty> kProperties[] = {
    {"localPosition.x", ClipProperty::PositionX},
    {"localPosition.y", ClipProperty::PositionY},
    {"localPosition.z", ClipProperty::PositionZ},
    {"localEulerAngles.x", ClipProperty::RotationX},
    {"localEulerAngles.y", ClipProperty::RotationY},
    {"localEulerAngles.z", ClipProperty::RotationZ},
    {"localScale.x", ClipProperty::ScaleX},
    {"localScale.y", ClipProperty::ScaleY},
    {"localScale.z", ClipProperty::ScaleZ},
    {"color.r", ClipProperty::ColorR},
    {"color.g", ClipProperty::ColorG},
    {"color.b", ClipProperty::ColorB},
    {"color.a", ClipProperty::Alpha},
    {"fillAmount", ClipProperty::FillAmount},
    {"anchoredPosition.x", ClipProperty::AnchoredX},
    {"anchoredPosition.y", ClipProperty::AnchoredY},
    {"sizeDelta.x", ClipProperty::SizeX},
    {"sizeDelta.y", ClipProperty::SizeY},
};

// What the field codecs cannot see: a clip needs a length and every curve keys inside it.
void CheckClip(const AnimationClip& clip, FieldContext& ctx) {
    // The negated comparison also catches NaN, which fails every ordering test; isfinite adds
    // infinity.
    if (!(clip.length > 0.0f) || !std::isfinite(clip.length)) {
        ctx.fieldPath = {"length"};
        ctx.Error("must be above 0 (found " + FieldNumberText(clip.length) + ")");
    }
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const AnimationCurve& c = clip.curves[i].curve;
        // The index in the path lets the message point at one curve, for example curves, [2],
        // curve for the third.
        ctx.fieldPath = {"curves", "[" + std::to_string(i) + "]", "curve"};
        // Keys exactly at 0 or at the length pass. With a length of 1, keys running from 0 to 1.5
        // are reported.
        if (c.Empty()) ctx.Error("a curve needs at least one key");
        else if (c.StartTime() < 0.0f || c.EndTime() > clip.length)
            ctx.Error("its keys run from " + FieldNumberText(c.StartTime()) + " to " + FieldNumberText(c.EndTime()) +
                      " s, outside the clip's 0 to " + FieldNumberText(clip.length) + " s");
    }
    ctx.fieldPath.clear();
}
}  // namespace

std::span<const EnumEntry<ClipProperty>> EnumEntries(ClipProperty) { return kProperties; }

// Anything not listed falls to Transform, the kind ClipTargetProblem accepts without looking for a
// component.
ClipTargetKind TargetKindOf(ClipProperty property) {
    switch (property) {
        case ClipProperty::ColorR:
        case ClipProperty::ColorG:
        case ClipProperty::ColorB:
        case ClipProperty::Alpha: return ClipTargetKind::Graphic;
        case ClipProperty::FillAmount: return ClipTargetKind::Image;
        case ClipProperty::AnchoredX:
        case ClipProperty::AnchoredY:
        case ClipProperty::SizeX:
        case ClipProperty::SizeY: return ClipTargetKind::RectTransform;
        default: return ClipTargetKind::Transform;
    }
}

const char* TargetKindName(ClipTargetKind kind) {
    switch (kind) {
        case ClipTargetKind::Graphic: return "a Graphic (an Image, RawImage or Text)";
        case ClipTargetKind::Image: return "an Image";
        case ClipTargetKind::RectTransform: return "a RectTransform";
        default: return "a transform";
    }
}

void ClipCurve::DescribeFields(FieldList<ClipCurve>& f) {
    f.Field("path", &ClipCurve::path).Field("property", &ClipCurve::property).Field("curve", &ClipCurve::curve);
}

void AnimationClip::DescribeFields(FieldList<AnimationClip>& f) {
    f.Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("curves", &AnimationClip::curves);
}

// Maps a state's running time into the clip. With length 2, a time of 5 gives 2 when not looping
// and 1 when looping. A looping clip at exactly its length is back at 0.
float AnimationClip::ClipTime(float stateTime) const {
    // Guards clips built in code, which skip CheckClip: fmod by zero would give NaN.
    if (!(length > 0.0f)) return 0.0f;
    if (!loop) return std::min(std::max(stateTime, 0.0f), length);
    const float t = std::fmod(stateTime, length);
    // fmod keeps the sign of its first argument, so -0.5 in a clip of length 2 becomes 1.5.
    return t < 0.0f ? t + length : t;
}

std::shared_ptr<const AnimationClip> ParseAnimationClip(const std::string& text, const std::string& name,
                                                        std::vector<std::string>& errors) {
    const std::string file = ClipResourcePath(name) + ".json";
    // The caller's list may already hold errors, so success is judged by whether it grew, not by
    // whether it is empty.
    const size_t before = errors.size();
    nlohmann::json doc;
    if (std::string error; !ParseJson(text, file, doc, error)) {
        errors.push_back(error);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    FieldContext ctx;
    ctx.file = file;
    ctx.objectPath = name;
    ctx.errors = &errors;
    ReadFieldsInto(clip.get(), doc, ctx, RecordFields<AnimationClip>(), "clip");
    // The range checks run only on cleanly read fields, so a value that failed to read does not
    // cause a second, misleading error.
    if (errors.size() == before) CheckClip(*clip, ctx);
    if (errors.size() != before) return nullptr;
    return clip;
}

std::string ClipResourcePath(const std::string& name) { return "Animations/" + name; }

std::string ClipTargetProblem(const SceneObject& root, const std::string& path, ClipProperty property) {
    // An empty path means the root itself; any other path is looked up below it.
    const Transform* target = path.empty() ? &root.GetTransform() : root.GetTransform().Find(path);
    if (!target) return "the path \"" + path + "\" names no child of '" + root.Name() + "'";
    const SceneObject& o = target->GameObject();
    const ClipTargetKind kind = TargetKindOf(property);
    bool has = true;
    switch (kind) {
        case ClipTargetKind::Graphic: has = o.GetComponent<Graphic>() != nullptr; break;
        case ClipTargetKind::Image: has = o.GetComponent<Image>() != nullptr; break;
        case ClipTargetKind::RectTransform: has = o.GetComponent<RectTransform>() != nullptr; break;
        case ClipTargetKind::Transform: break;
    }
    if (has) return {};
    return std::string("'") + EnumName(property) + "' needs " + TargetKindName(kind) + " on '" + o.Name() +
           "', which has none";
}

// The text is requested on every call, and comparing its pointer with the kept one is what detects
// a reload. The entry holds the text alive, so a new text cannot reuse its address and pass for
// the old one. Broken clips are kept too, and their error is returned again without another parse.
std::shared_ptr<const AnimationClip> AnimationClips::Load(const std::string& name, std::string& error) {
    const std::string path = ClipResourcePath(name);
    std::shared_ptr<const std::string> text = resources_.LoadText(path);
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second.text == text && text) {
        error = it->second.error;
        return it->second.clip;
    }
    Entry entry;
    entry.text = text;
    if (!text) {
        entry.error = path + ".json: no such clip under the content folder";
    } else {
        std::vector<std::string> errors;
        entry.clip = ParseAnimationClip(*text, name, errors);
        for (const std::string& e : errors) entry.error += (entry.error.empty() ? "" : "\n") + e;
    }
    error = entry.error;
    // Taken before the entry is moved into the map, which leaves the local entry's pointer empty.
    std::shared_ptr<const AnimationClip> clip = entry.clip;
    // A missing file is asked again next time: it may be added by a content reload.
    if (text) entries_.insert_or_assign(name, std::move(entry));
    return clip;
}

// The engine owns the added system through a pointer, so the reference stays valid when more
// systems are added, until the engine is destroyed.
AnimationClips& EnsureAnimationClips(Engine& engine) {
    if (auto* s = engine.GetSystem<AnimationClips>()) return *s;
    return engine.AddSystem<AnimationClips>(engine.Resources());
}

}  // namespace engine
