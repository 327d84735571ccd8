/*
 * Converts between a clip field and its resource path in content. Reading goes through the current
 * engine's clip cache, so fields naming the same path share a clip while it stays cached.
 */
#include "engine/audio/AudioFields.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

bool FieldCodec<std::shared_ptr<const AudioClip>>::Read(const nlohmann::json& v, std::shared_ptr<const AudioClip>& out,
                                                        FieldContext& ctx) {
    // Cleared first, so null, an empty path and the error returns below all leave no clip.
    out.reset();
    if (v.is_null()) return true;
    if (!v.is_string()) return ctx.Error("expected an audio clip path (a text), found " + JsonKindName(v));
    const auto path = v.get<std::string>();
    if (path.empty()) return true;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return ctx.Error("no running engine to load audio clip '" + path + "'");
    std::string error;
    // The two-argument Load leaves reporting to `ctx`, instead of reporting the error a second
    // time.
    out = EnsureAudio(*engine).Clips().Load(path, error);
    return out ? true : ctx.Error(error);
}

nlohmann::json FieldCodec<std::shared_ptr<const AudioClip>>::Write(const std::shared_ptr<const AudioClip>& v,
                                                                   WriteContext&) {
    if (!v) return nullptr;
    // A clip made in code has no path to write, so it becomes null and reads back as none.
    return v->Path().empty() ? nlohmann::json(nullptr) : nlohmann::json(v->Path());
}

}  // namespace engine
