#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

// The content check of the skins' looks on the runner's models (the EpicGunSetter components of a
// template file), against the skin catalogue. The engine cannot see these faults on its own: a
// look tied to no catalogue skin, a look that is not part of its model or draws nothing, two looks
// for one skin on one model and, on the runner, a catalogue skin with no look at all (switching it
// on would change nothing a player can see).
namespace EpicSkinCheck {

// The runner figure's template, whose models every catalogue skin must dress.
inline constexpr const char* kRunnerFile = "PersonParent.json";

// `doc` is the parsed template file `file` ("PersonParent.json"); the catalogue is read through
// `resources` (its own faults are the table check's). Each fault is appended to `errors` as
// "file: object 'path': field 'EpicGunSetter.SkinID': ...".
void CheckTemplate(const nlohmann::json& doc, const std::string& file, engine::Resources& resources,
                   std::vector<std::string>& errors);

}  // namespace EpicSkinCheck
