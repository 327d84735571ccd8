#pragma once
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/FieldFwd.h"

namespace engine {}
class WeaponNode;

// From year `Score` on, the runner carries the model shown by `Node`.
struct WeaponScore {
    int Score = 0;
    engine::Ref<WeaponNode> Node;

    static void DescribeFields(engine::FieldList<WeaponScore>& f);
};

// The weapon models by year, beside the weapon parent node; ordered by ascending Score.
// Content: {"type": "GunScoreConfig", "WeaponObjList": [{"Score": 0, "Node": {"ref": 4, "component": "WeaponNode"}}]}
class GunScoreConfig : public engine::Component {
public:
    std::vector<WeaponScore> WeaponObjList;

    // The last entry (from the second on) whose Score <= score; otherwise the first entry's
    // node, whatever its Score. Null when the list is empty.
    WeaponNode* GetWeaponObj(int score) const;
    // Every entry's Score, in list order.
    std::vector<int> GetWeaponYearList() const;
};
