#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"

namespace engine {
class SceneObject;
}  // namespace engine

// Grid columns (x) and rows (y).
// Content: {"x": 3, "y": 2}
struct GridSize {
    int x = 0;
    int y = 0;

    static void DescribeFields(engine::FieldList<GridSize>& f);
};

// Authoring helper that lays rows of coins or pickups out under itself. Its two commands are
// run by a content tool (or a test) on a live world, never during play.
//
// Content: {"type": "CoinAndAgeUnitCreator", "obj_item": "Prefabs/Coin", "byCreated": false, "isLeft": true,
//           "size": {"x": 3, "y": 5}, "roadWidth": 4, "spaceX": 1, "spaceY": 2}
class CoinAndAgeUnitCreator : public engine::Component {
public:
    // What to place: an object template path (a pickup or a coin).
    std::string obj_item;
    // Re-create the items at the positions of the existing children instead of laying out a grid.
    bool byCreated = false;
    // The grid starts at the road's left edge and grows rightward (else from the right edge leftward).
    bool isLeft = true;
    GridSize size;
    float roadWidth = 0.0f;
    float spaceX = 0.0f;
    float spaceY = 0.0f;

    // Places the items (see byCreated); returns the objects made, in placing order. Nothing is
    // placed (and the reason is logged) when obj_item names no usable template.
    std::vector<engine::SceneObject*> CreateCoinAndPart();
    // Destroys every child, last to first (at the end of the frame, like every destroy).
    void ClearChild();

    // The grid's local positions, column by column and row by row within a column: x =
    // roadWidth * s + spaceX * i * t with s = -0.5, t = +1 from the left edge and s = +0.5,
    // t = -1 from the right, z = spaceY * j. Content generators use it to mirror the layout.
    static std::vector<glm::vec3> GridPositions(bool isLeft, GridSize size, float roadWidth, float spaceX,
                                                float spaceY);
};
