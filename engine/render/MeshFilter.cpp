/*
 * Registers MeshFilter with its "mesh" field; customMesh is not registered as a content field.
 */
#include "engine/render/MeshFilter.h"

#include "engine/object/FieldCodec.h"

namespace engine {

namespace {
const bool kRegisteredMeshFilter =
    RegisterComponent<MeshFilter>("MeshFilter", [](FieldList<MeshFilter>& f) { f.Field("mesh", &MeshFilter::mesh); });
}  // namespace

}  // namespace engine
