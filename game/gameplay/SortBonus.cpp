/*
 * Spaces the direct children of an object evenly along one local axis, counting from the parent's
 * origin.
 */
#include "game/gameplay/SortBonus.h"

#include <glm/vec3.hpp>

#include "engine/object/FieldCodec.h"
#include "engine/object/Transform.h"

namespace {
const bool kRegisteredSortBonus = engine::RegisterComponent<SortBonus>(
    "SortBonus", [](engine::FieldList<SortBonus>& f) { f.Field("Interval", &SortBonus::Interval); });

// The whole local position is overwritten, so offsets on the other two axes become 0; with an
// interval of 5, child 2 lands at 10.
void LineUp(engine::Transform& parent, const glm::vec3& axis, float interval) {
    const auto& children = parent.Children();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->SetLocalPosition(axis * (static_cast<float>(i) * interval));
}
}  // namespace

void SortBonus::Sort() { LineUp(GetTransform(), {0.0f, 0.0f, 1.0f}, Interval); }

void SortBonus::SortRight() { LineUp(GetTransform(), {1.0f, 0.0f, 0.0f}, Interval); }
