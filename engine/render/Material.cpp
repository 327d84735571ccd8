/*
 * Keeps named colours as name and value pairs in a vector, searched from the front by exact name.
 * Material and MaterialPropertyBlock share the two helpers, but Material sends "_Color" to its
 * public `color` member, while a block stores it in the list like other names.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {

// A template so that one search serves both const and mutable lists, giving back the matching kind
// of iterator; end() means not found.
template <class List>
auto FindColor(List& list, std::string_view property) {
    auto it = list.begin();
    for (; it != list.end(); ++it)
        if (it->first == property) break;
    return it;
}

// Overwriting a match keeps each name in the list once.
void SetIn(std::vector<std::pair<std::string, Color>>& list, std::string_view property, const Color& value) {
    if (auto it = FindColor(list, property); it != list.end()) it->second = value;
    else list.emplace_back(std::string(property), value);
}

}  // namespace

void Material::SetColor(std::string_view property, const Color& value) {
    // "_Color" must not enter colors_: code also writes `color` directly, and a second copy could
    // disagree with it.
    if (property == kMainColorProperty) color = value;
    else SetIn(colors_, property, value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kMainColorProperty) return color;
    const auto it = FindColor(colors_, property);
    return it != colors_.end() ? it->second : Color::White();
}

bool Material::HasColor(std::string_view property) const {
    return property == kMainColorProperty || FindColor(colors_, property) != colors_.end();
}

void MaterialPropertyBlock::SetColor(std::string_view property, const Color& value) { SetIn(colors_, property, value); }

bool MaterialPropertyBlock::TryGetColor(std::string_view property, Color& out) const {
    const auto it = FindColor(colors_, property);
    if (it == colors_.end()) return false;
    out = it->second;
    return true;
}

bool MaterialPropertyBlock::HasColor(std::string_view property) const {
    return FindColor(colors_, property) != colors_.end();
}

}  // namespace engine
