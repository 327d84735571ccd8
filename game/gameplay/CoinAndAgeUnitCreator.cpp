/*
 * Fills the component's own transform with copies of one object template. CreateCoinAndPart first
 * settles a list of local positions, either taken from the present children or computed by
 * GridPositions, and then instantiates the template once for each position. Only the first way
 * removes the old children, through ClearChild. The template is loaded before anything is touched,
 * so a bad path leaves the present layout as it was.
 */
#include "game/gameplay/CoinAndAgeUnitCreator.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace {
const bool kRegisteredCoinAndAgeUnitCreator = engine::RegisterComponent<CoinAndAgeUnitCreator>(
    "CoinAndAgeUnitCreator", [](engine::FieldList<CoinAndAgeUnitCreator>& f) {
        f.Field("obj_item", &CoinAndAgeUnitCreator::obj_item)
            .Field("byCreated", &CoinAndAgeUnitCreator::byCreated)
            .Field("isLeft", &CoinAndAgeUnitCreator::isLeft)
            .Field("size", &CoinAndAgeUnitCreator::size)
            .Field("roadWidth", &CoinAndAgeUnitCreator::roadWidth)
            .Field("spaceX", &CoinAndAgeUnitCreator::spaceX)
            .Field("spaceY", &CoinAndAgeUnitCreator::spaceY);
    });
}  // namespace

void GridSize::DescribeFields(engine::FieldList<GridSize>& f) { f.Field("x", &GridSize::x).Field("y", &GridSize::y); }

// With isLeft, size 3 by 2, roadWidth 4, spaceX 1 and spaceY 2, x runs -2, -1, 0 and z is 0 then 2
// in each column; from the right edge x runs 2, 1, 0. A size of zero or less in either direction
// gives an empty list.
std::vector<glm::vec3> CoinAndAgeUnitCreator::GridPositions(bool isLeft, GridSize size, float roadWidth, float spaceX,
                                                            float spaceY) {
    std::vector<glm::vec3> positions;
    if (size.x <= 0 || size.y <= 0) return positions;
    const float s = isLeft ? -0.5f : 0.5f;
    const float t = isLeft ? 1.0f : -1.0f;
    // Both factors are widened before multiplying, so a large grid does not overflow int.
    positions.reserve(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
    for (int i = 0; i < size.x; ++i)
        for (int j = 0; j < size.y; ++j)
            positions.emplace_back(roadWidth * s + spaceX * static_cast<float>(i) * t, 0.0f,
                                   spaceY * static_cast<float>(j));
    return positions;
}

std::vector<engine::SceneObject*> CoinAndAgeUnitCreator::CreateCoinAndPart() {
    std::vector<engine::SceneObject*> made;
    engine::Engine* running = engine::Engine::TryCurrent();
    const auto item = obj_item.empty() || !running ? nullptr : running->Resources().LoadTemplate(obj_item);
    if (!item) {
        engine::Log::Error("CoinAndAgeUnitCreator '" + GetTransform().Path() +
                           "': field 'obj_item': no usable object template '" + obj_item + "'; nothing was placed");
        return made;
    }
    engine::World& world = GameObject().GetWorld();
    engine::Transform& self = GetTransform();
    std::vector<glm::vec3> positions;
    if (byCreated) {
        // Positions are copied before ClearChild condemns their owners. Children already being
        // destroyed stay listed until the frame ends, so without the test a second run in the same
        // frame would place items at their positions again.
        for (engine::Transform* child : self.Children())
            if (!child->GameObject().IsDestroying()) positions.push_back(child->LocalPosition());
        ClearChild();
    } else {
        // Existing children stay here, so running the command twice lays a second set over the
        // first.
        positions = GridPositions(isLeft, size, roadWidth, spaceX, spaceY);
    }
    made.reserve(positions.size());
    for (const glm::vec3& p : positions) {
        engine::SceneObject* o = world.Instantiate(*item, &self, false);
        if (!o) continue;  // the template's own errors are logged
        o->GetTransform().SetLocalPosition(p);
        made.push_back(o);
    }
    return made;
}

void CoinAndAgeUnitCreator::ClearChild() {
    engine::Transform& self = GetTransform();
    // The test comes before the decrement: three children are visited as 2, 1, 0, and with none
    // the body never runs.
    for (int i = self.ChildCount(); i-- > 0;)
        if (engine::Transform* child = self.GetChild(i)) GameObject().GetWorld().Destroy(&child->GameObject());
}
