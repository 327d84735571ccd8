/*
 * Registers ScreenUnitGroup for scene content, taking its fields from RoadUnitGroup through
 * Inherit.
 */
#include "game/gameplay/ScreenUnitGroup.h"

#include "engine/object/FieldCodec.h"

namespace {
const bool kRegisteredScreenUnitGroup = engine::RegisterComponent<ScreenUnitGroup>(
    "ScreenUnitGroup", [](engine::FieldList<ScreenUnitGroup>& f) { f.Inherit<RoadUnitGroup>(); });
}  // namespace
