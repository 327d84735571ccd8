/*
 * Level init collects the gate sets allowed at the starting weapon level, draws one at random and
 * writes its entries to the listed gates by index. The order of GateList therefore decides which
 * gate receives which operation. The two authoring methods prepare that order: one sorts the child
 * nodes, the other rebuilds the list from the hierarchy.
 */
#include "game/gameplay/GateConfig.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "game/core/CommonFunction.h"
#include "game/core/LevelService.h"
#include "game/gameplay/Gate.h"

namespace {
const bool kRegisteredGateConfig =
    engine::RegisterComponent<GateConfig>("GateConfig", [](engine::FieldList<GateConfig>& f) {
        f.Field("GateList", &GateConfig::GateList).Field("GateDatas", &GateConfig::GateDatas);
    });
}  // namespace

void GateData::DescribeFields(engine::FieldList<GateData>& f) {
    f.Field("WeaponLv", &GateData::WeaponLv).Field("Info", &GateData::Info);
}

// Returns positions, not levels, and needs no sorted list. With WeaponLv values 1, 3 and 5, level
// 4 gives {0, 1}; level 0 matches none and falls back to {0}. The result is empty only when
// GateDatas is.
std::vector<size_t> GateConfig::QualifyingSets(int weaponLv) const {
    std::vector<size_t> positions;
    for (size_t i = 0; i < GateDatas.size(); ++i)
        if (GateDatas[i].WeaponLv <= weaponLv) positions.push_back(i);
    if (positions.empty() && !GateDatas.empty()) positions.push_back(0);
    return positions;
}

void GateConfig::OnLevelInit() {
    const std::string where = "GateConfig '" + GameObject().Name() + "'";
    if (GateDatas.empty()) {
        engine::Log::Error(where + ": field 'GateDatas' is empty; its gates keep their own values");
        return;
    }
    // The unit's own controller comes before the current level service; with neither, the draw
    // uses weapon level 1.
    const LevelService* level = Controller() ? Controller() : LevelService::Current();
    const int weaponLv = level ? level->StartWeaponLv() : 1;
    const std::vector<size_t> candidates = QualifyingSets(weaponLv);
    // The draw needs at least one candidate, which the empty check on GateDatas above guarantees.
    const size_t chosen = candidates[static_cast<size_t>(CommonFunction::Next(0, static_cast<int>(candidates.size())))];
    const GateData& set = GateDatas[chosen];
    if (set.Info.size() < GateList.size())
        engine::Log::Error(where + ": field 'GateDatas[" + std::to_string(chosen) + "].Info' has " +
                           std::to_string(set.Info.size()) + " entries for " + std::to_string(GateList.size()) +
                           " gates; the gates without one keep their own values");
    // Stops at the shorter list: three entries for five gates write gates 0 to 2, while surplus
    // entries are ignored without a log.
    const size_t count = std::min(set.Info.size(), GateList.size());
    for (size_t i = 0; i < count; ++i)
        if (Gate* gate = GateList[i].Get()) gate->SetGate(set.Info[i]);
}

void GateConfig::SortGateIndex() {
    std::vector<engine::Transform*> children = GetTransform().Children();
    // The stable sort keeps the present order of children that share the same z.
    std::stable_sort(children.begin(), children.end(), [](const engine::Transform* a, const engine::Transform* b) {
        return a->LocalPosition().z < b->LocalPosition().z;
    });
    // Works from the local copy of the child list, so moving siblings does not disturb the loop.
    for (size_t i = 0; i < children.size(); ++i) children[i]->SetSiblingIndex(static_cast<int>(i));
}

// Discards the previous list, hand-made entries included. Run SortGateIndex first if the indices
// should follow the children's z order.
void GateConfig::GetAllGates() {
    GateList.clear();
    for (Gate* gate : GameObject().GetComponentsInChildren<Gate>(true)) GateList.emplace_back(gate);
}
