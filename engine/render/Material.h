#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// The name shaders give the main colour.
inline constexpr std::string_view kMainColorProperty = "_Color";

// What a renderer draws with: a main colour, an optional main texture and other named
// colours. Shared materials are loaded once per resource path and shared by every renderer
// that names them; a renderer's private copy comes from Renderer::material().
struct Material {
    std::string name;
    Color color = Color::White();  // the main colour ("_Color")
    std::string texture;           // resource path of the main texture; empty for none
    std::string sourcePath;        // the resource path it was loaded from (copies keep it); empty if made in code

    Material() = default;
    explicit Material(std::string materialName, Color mainColor = Color::White())
        : name(std::move(materialName)), color(mainColor) {}

    // "_Color" is the main colour; other names are kept beside it.
    void SetColor(std::string_view property, const Color& value);
    // The named colour; white when the material has none of that name.
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

private:
    std::vector<std::pair<std::string, Color>> colors_;
};

// Per-renderer overrides of material properties, applied on top of the material without
// copying it (one block may be applied to many renderers).
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view property, const Color& value);
    // False (and `out` untouched) when the block does not set the property.
    bool TryGetColor(std::string_view property, Color& out) const;
    bool HasColor(std::string_view property) const;
    bool IsEmpty() const { return colors_.empty(); }
    void Clear() { colors_.clear(); }

private:
    std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace engine
