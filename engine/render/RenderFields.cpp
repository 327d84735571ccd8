/*
 * Reads and writes material fields as resource paths. Reading goes through the current engine's
 * material cache, so fields naming the same path share one Material.
 */
#include "engine/render/RenderFields.h"

#include "engine/Engine.h"
#include "engine/render/Materials.h"
#include "engine/render/RenderSystem.h"

namespace engine {

bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& v, std::shared_ptr<Material>& out,
                                                 FieldContext& ctx) {
    // Cleared first, so a failed read leaves no material rather than the previous one.
    out.reset();
    if (v.is_null()) return true;
    if (!v.is_string()) return ctx.Error("expected a material path (a text), found " + JsonKindName(v));
    const auto path = v.get<std::string>();
    if (path.empty()) return true;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return ctx.Error("no running engine to load material '" + path + "'");
    std::string error;
    out = EnsureRender(*engine).GetMaterials().Load(path, error);
    return out ? true : ctx.Error(error);
}

nlohmann::json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, WriteContext&) {
    // A material made in code has no path to write, so it is saved as null and reads back as none.
    if (!v || v->sourcePath.empty()) return nullptr;
    return v->sourcePath;
}

}  // namespace engine
