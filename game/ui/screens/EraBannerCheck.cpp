/*
 * Checks the banner's era names against the runner's models by reading both templates as plain
 * JSON, with no scene objects built. CheckTemplate walks the banner file's objects, reports empty
 * or repeated entries of EraNames, and gathers the named models in a set. It then asks
 * RunnerModels for the models that GunScoreConfig refers to and reports those the set lacks. The
 * small helpers turn an absent member into null or an empty string, so the walks skip it and carry
 * on.
 */
#include "game/ui/screens/EraBannerCheck.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/resources/ContentJson.h"
#include "engine/resources/Resources.h"

namespace EraBannerCheck {

namespace {

// The first component of that type wins. The pointer refers into `object`, so it holds just as
// long as the parsed document lives unchanged.
const nlohmann::json* ComponentOf(const nlohmann::json& object, const char* type) {
    const auto components = object.find("components");
    if (components == object.end() || !components->is_array()) return nullptr;
    for (const nlohmann::json& c : *components)
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

// Null when the document has no "objects" array, which both callers take as nothing to look at.
const nlohmann::json* Objects(const nlohmann::json& doc) {
    if (!doc.is_object()) return nullptr;
    const auto objects = doc.find("objects");
    return objects != doc.end() && objects->is_array() ? &*objects : nullptr;
}

// The names of the models the runner's GunScoreConfig lists, in its order; empty when the
// runner's template cannot be read (its own faults are its file's check).
std::vector<std::string> RunnerModels(engine::Resources& resources) {
    std::vector<std::string> models;
    const auto text = resources.LoadText("PersonParent", ".json");
    nlohmann::json doc;
    std::string error;
    if (!text || !engine::ParseJson(*text, "PersonParent.json", doc, error)) return models;
    const nlohmann::json* objects = Objects(doc);
    if (!objects) return models;
    // Two passes are needed: a Node's "ref" may point to an object that comes later in the array,
    // so all ids are collected before any ref is resolved.
    std::map<int64_t, std::string> names;
    for (const nlohmann::json& o : *objects)
        if (o.is_object() && o.contains("id") && o["id"].is_number_integer())
            names[o["id"].get<int64_t>()] = o.value("name", "");
    for (const nlohmann::json& o : *objects) {
        if (!o.is_object()) continue;
        const nlohmann::json* config = ComponentOf(o, "GunScoreConfig");
        if (!config || !config->contains("WeaponObjList") || !(*config)["WeaponObjList"].is_array()) continue;
        for (const nlohmann::json& entry : (*config)["WeaponObjList"]) {
            if (!entry.is_object() || !entry.contains("Node") || !entry["Node"].is_object()) continue;
            const nlohmann::json& node = entry["Node"];
            if (!node.contains("ref") || !node["ref"].is_number_integer()) continue;
            // A ref to an unknown id is skipped. A model listed twice is returned twice.
            if (const auto it = names.find(node["ref"].get<int64_t>()); it != names.end()) models.push_back(it->second);
        }
    }
    return models;
}

// A text member of an entry; empty when absent or not a text (the field reader names those).
std::string TextField(const nlohmann::json& entry, const char* member) {
    if (!entry.is_object()) return {};
    const auto it = entry.find(member);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void CheckTemplate(const nlohmann::json& doc, const std::string& file, engine::Resources& resources,
                   std::vector<std::string>& errors) {
    if (file != kBannerFile) return;
    const nlohmann::json* objects = Objects(doc);
    if (!objects) return;
    for (const nlohmann::json& o : *objects) {
        if (!o.is_object()) continue;
        const nlohmann::json* banner = ComponentOf(o, "EraBanner");
        if (!banner) continue;
        // The quote before EraBanner is left open here; each message closes it after its own
        // suffix, as in "EraNames[2].Model'".
        const std::string where = file + ": object '" + o.value("name", "") + "': field 'EraBanner.EraNames";
        std::set<std::string> named;
        const auto list = banner->find("EraNames");
        if (list != banner->end() && list->is_array()) {
            for (size_t i = 0; i < list->size(); ++i) {
                const nlohmann::json& e = (*list)[i];
                const std::string at = where + "[" + std::to_string(i) + "]";
                const std::string model = TextField(e, "Model");
                const std::string name = TextField(e, "Name");
                // An empty model stays out of the set, so two empty entries are both reported as
                // empty and not as a repeat.
                if (model.empty()) errors.push_back(at + ".Model': empty; it names the weapon model of the era");
                else if (!named.insert(model).second)
                    errors.push_back(at + ".Model': the model '" + model + "' is named twice");
                if (name.empty()) errors.push_back(at + ".Name': empty; the banner would show nothing");
            }
        }
        // With EraNames absent or not an array the set is empty, so every model of the runner is
        // reported. An unreadable runner template gives an empty list and adds no error here.
        for (const std::string& model : RunnerModels(resources))
            if (!named.contains(model))
                errors.push_back(where + "': no era name for the runner's model '" + model + "' (PersonParent.json)");
    }
}

}  // namespace EraBannerCheck
