#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "game/core/LevelUnit.h"
#include "game/core/GateInfo.h"
#include "engine/object/FieldFwd.h"

namespace engine {}
class Gate;

// One set of gate values: usable from weapon upgrade level `WeaponLv` on; Info[i] goes to
// GateList[i].
struct GateData {
    int WeaponLv = 0;
    std::vector<GateInfo> Info;

    static void DescribeFields(engine::FieldList<GateData>& f);
};

// Picks, at each level init, one of its gate sets that the weapon level allows and writes
// it onto the gates it lists.
//
// Content: {"type": "GateConfig", "GateList": [{"ref": 2, "component": "Gate"}],
//           "GateDatas": [{"WeaponLv": 1, "Info": [{"CalculateType": "Addition", "TimeUnitType": "Year", "Number": 5}]}]}
class GateConfig : public LevelUnit {
public:
    std::vector<engine::Ref<Gate>> GateList;
    std::vector<GateData> GateDatas;

    void OnLevelInit() override;

    // Authoring: children in ascending local forward (z) position.
    void SortGateIndex();
    // Authoring: GateList = every gate below this node, inactive ones included, in hierarchy order.
    void GetAllGates();

    // The position in GateDatas that OnLevelInit would draw from for `weaponLv`: every entry
    // with WeaponLv <= weaponLv; just the first entry when none qualifies.
    std::vector<size_t> QualifyingSets(int weaponLv) const;
};
