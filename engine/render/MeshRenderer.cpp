/*
 * Registers MeshRenderer with the fields of Renderer and takes its bounds from the MeshFilter
 * beside it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/object/FieldCodec.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {
const bool kRegisteredMeshRenderer =
    RegisterComponent<MeshRenderer>("MeshRenderer", [](FieldList<MeshRenderer>& f) { f.Inherit<Renderer>(); });
}  // namespace

// The filter is looked up on each call, so swapping its mesh shows at once.
Bounds MeshRenderer::LocalBounds() const {
    const MeshFilter* filter = GameObject().GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh().bounds : Bounds{};
}

}  // namespace engine
