#pragma once
// Content fields holding materials, for the .cpp files that register components with such
// fields. Heavy (the field codecs): never include it from a header.
//   "Mat_Red": "Materials/Red"   -> the shared material loaded from Materials/Red.json
//   "Mat_Red": null or ""        -> none
#include <memory>

#include "engine/object/FieldCodec.h"
#include "engine/render/Material.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static std::string Kind() { return "material (resource path)"; }
    static bool Read(const nlohmann::json& v, std::shared_ptr<Material>& out, FieldContext& ctx);
    // The path the material came from (a private copy writes its original's path).
    static nlohmann::json Write(const std::shared_ptr<Material>& v, WriteContext&);
};

}  // namespace engine
