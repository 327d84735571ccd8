/*
 * Checks the EpicGunSetter components of one template document and appends a message for each
 * fault found. CheckTemplate indexes the document's objects by id in a FileScan, then walks the
 * setters, testing their two looks and their skin id while collecting the skins they dress. For
 * the runner's file that collection is finally compared with the catalogue, and skins left over
 * are reported. The scan keeps pointers and references into the caller's document, file name and
 * error list, so it must not outlive them.
 */
#include "game/skins/EpicSkinCheck.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/resources/Resources.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConfigTables.h"

namespace EpicSkinCheck {
namespace {

constexpr const char* kCatalogue = "Config/ShopData";

// The catalogue's skin ids, none when the table cannot be read.
std::optional<std::set<uint32_t>> CatalogueIds(engine::Resources& resources) {
    const auto text = resources.LoadText(kCatalogue, ".json");
    // No value means the catalogue is unknown, which differs from an empty set: callers then skip
    // the comparisons instead of reporting every skin as missing.
    if (!text) return std::nullopt;
    std::vector<std::string> ignored;  // reported by the table's own check
    const auto table =
        Config::ConfigLoadTool::ParseTable<Config::ShopData>(*text, std::string(kCatalogue) + ".json", ignored);
    if (!table) return std::nullopt;
    std::set<uint32_t> ids;
    for (const Config::ShopData* row : table->GetDataList()) ids.insert(row->ID);
    return ids;
}

// The objects of a template file by local id: name, parent id (0 for a root), components.
struct Node {
    std::string name;
    int parent = 0;
    // Points into the parsed document rather than copying it; null when the object has no
    // component array.
    const nlohmann::json* components = nullptr;
};

// A component's "type", empty when it has none that is a text.
std::string TypeOf(const nlohmann::json& component) {
    // A component that is not an object yields end() here, so the test below covers it together
    // with a missing key.
    const auto type = component.is_object() ? component.find("type") : component.end();
    return type != component.end() && type->is_string() ? type->get<std::string>() : std::string();
}

// Accepts whole numbers only: a text or a fraction such as 2.5 gives the fallback, as a missing
// key does.
int IntOr(const nlohmann::json& o, const char* key, int fallback) {
    const auto it = o.find(key);
    return it != o.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

class FileScan {
public:
    FileScan(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {
        const auto objects = doc.is_object() ? doc.find("objects") : doc.end();
        // A document without an object array leaves the index empty, and the later checks then
        // find nothing to report here.
        if (objects == doc.end() || !objects->is_array()) return;
        for (const auto& o : *objects) {
            if (!o.is_object()) continue;
            const int id = IntOr(o, "id", 0);
            // Zero is reserved for "no object" in parent links and references, so an object
            // without a usable id cannot be indexed.
            if (id == 0) continue;
            Node n;
            const auto name = o.find("name");
            // A nameless object still needs a label in messages: id 12 becomes "#12".
            n.name = name != o.end() && name->is_string() ? name->get<std::string>() : "#" + std::to_string(id);
            n.parent = IntOr(o, "parent", 0);
            const auto components = o.find("components");
            if (components != o.end() && components->is_array()) n.components = &*components;
            // With a repeated id the first object stays and later ones are ignored.
            nodes_.emplace(id, std::move(n));
        }
    }

    // Every setter of every object, checked; the skins they dress are added to `dressed`.
    void CheckSetters(const std::optional<std::set<uint32_t>>& catalogue, std::set<uint32_t>& dressed) {
        // The map is ordered, so messages come out by ascending object id.
        for (const auto& [id, node] : nodes_) {
            if (!node.components) continue;
            bool hasWeaponNode = false;
            std::set<uint32_t> skinsHere;
            // Setters are gathered first and checked after the loop, because the WeaponNode may
            // stand after them in the component array.
            std::vector<const nlohmann::json*> setters;
            for (const auto& c : *node.components) {
                const std::string type = TypeOf(c);
                if (type == "WeaponNode") hasWeaponNode = true;
                if (type == "EpicGunSetter") setters.push_back(&c);
            }
            for (const nlohmann::json* setter : setters) {
                if (!hasWeaponNode) Error(id, "EpicGunSetter", "on an object without a WeaponNode: no model to dress");
                CheckLook(id, *setter, "NorObj", false);
                CheckLook(id, *setter, "EpicObj", true);
                const auto skin = setter->find("SkinID");
                // The range is tested on the 64-bit value before narrowing; otherwise 4294967297
                // would wrap to 1 and pass as skin 1. Negative and fractional numbers already fail
                // the unsigned test.
                if (skin == setter->end() || !skin->is_number_unsigned() || skin->get<uint64_t>() == 0 ||
                    skin->get<uint64_t>() > UINT32_MAX) {
                    Error(id, "EpicGunSetter.SkinID",
                          "needs the id of a catalogue skin (" + std::string(kCatalogue) + ".json)");
                    continue;
                }
                const auto skinId = static_cast<uint32_t>(skin->get<uint64_t>());
                // Skipped when the catalogue could not be read, since membership cannot be judged
                // then.
                if (catalogue && !catalogue->contains(skinId))
                    Error(id, "EpicGunSetter.SkinID",
                          "skin " + std::to_string(skinId) + " is not in the skin catalogue (" + kCatalogue + ".json)");
                // The set is per object: two looks for one skin clash only on the same model,
                // while different models may each dress it.
                if (!skinsHere.insert(skinId).second)
                    Error(id, "EpicGunSetter.SkinID",
                          "skin " + std::to_string(skinId) + " has a second look on this model");
                // Added even when a look above was faulty, so the runner's coverage check does not
                // report the same skin again as having no look.
                dressed.insert(skinId);
            }
        }
    }

    // Lets CheckTemplate avoid loading the catalogue for a template without setters.
    bool AnySetter() const {
        for (const auto& [id, node] : nodes_)
            if (node.components)
                for (const auto& c : *node.components)
                    if (TypeOf(c) == "EpicGunSetter") return true;
        return false;
    }

private:
    // A look ("NorObj", "EpicObj"): a reference to an object below the model; a skin's look must
    // draw something.
    void CheckLook(int owner, const nlohmann::json& setter, const char* field, bool mustDraw) {
        const std::string where = std::string("EpicGunSetter.") + field;
        const auto value = setter.find(field);
        // A missing field, a value that is not an object and a missing "ref" all become 0,
        // reported below as no object set.
        const int target = value != setter.end() && value->is_object() ? IntOr(*value, "ref", 0) : 0;
        if (target == 0) {
            Error(owner, where, "no object set");
            return;
        }
        const auto found = nodes_.find(target);
        if (found == nodes_.end()) return;  // an unknown id is the template's own error
        // The test is strict: a look that refers to the setter's own object is refused too.
        if (!Below(target, owner)) {
            Error(owner, where, "'" + found->second.name + "' is not part of this model (not below it)");
            return;
        }
        if (mustDraw && !Draws(target))
            Error(owner, where, "'" + found->second.name + "' draws nothing (no MeshRenderer on it or below it)");
    }

    // Climbs the parent links from the object's parent, so an object is not below itself. With
    // parents 9 to 4 to 2, Below(9, 2) is true and Below(2, 2) false. The seen set ends the climb
    // if the links form a loop, such as 5 to 7 to 5.
    bool Below(int id, int ancestor) const {
        std::set<int> seen;
        for (int at = Parent(id); at != 0 && seen.insert(at).second; at = Parent(at))
            if (at == ancestor) return true;
        return false;
    }

    // Tests the object itself and, through Below, its whole subtree; one MeshRenderer anywhere in
    // it is enough.
    bool Draws(int id) const {
        for (const auto& [other, node] : nodes_) {
            if (other != id && !Below(other, id)) continue;
            if (!node.components) continue;
            for (const auto& c : *node.components)
                if (TypeOf(c) == "MeshRenderer") return true;
        }
        return false;
    }

    // An unknown id answers 0, the same as a root, which ends the climbs in Below and PathOf.
    int Parent(int id) const {
        const auto found = nodes_.find(id);
        return found == nodes_.end() ? 0 : found->second.parent;
    }

    // Builds the path from the object upward, putting each parent's name in front: Gun, then
    // Body/Gun, then Root/Body/Gun. Like Below, it stops at a repeated id.
    std::string PathOf(int id) const {
        std::string path;
        std::set<int> seen;
        for (int at = id; at != 0 && seen.insert(at).second; at = Parent(at)) {
            const auto found = nodes_.find(at);
            if (found == nodes_.end()) break;
            path = path.empty() ? found->second.name : found->second.name + "/" + path;
        }
        return path;
    }

    void Error(int id, const std::string& field, const std::string& message) {
        errors_.push_back(file_ + ": object '" + PathOf(id) + "': field '" + field + "': " + message);
    }

    const std::string& file_;
    std::vector<std::string>& errors_;
    std::map<int, Node> nodes_;
};

}  // namespace

void CheckTemplate(const nlohmann::json& doc, const std::string& file, engine::Resources& resources,
                   std::vector<std::string>& errors) {
    // The runner goes on even without a single setter, because each catalogue skin it fails to
    // dress must still be reported.
    const bool runner = file == kRunnerFile;
    FileScan scan(doc, file, errors);
    // Most templates dress nothing: the catalogue is read only for those that do.
    if (!runner && !scan.AnySetter()) return;
    const auto catalogue = CatalogueIds(resources);
    std::set<uint32_t> dressed;
    scan.CheckSetters(catalogue, dressed);
    // Coverage is demanded of the runner alone, and only against a catalogue that was read.
    if (!runner || !catalogue) return;
    for (const uint32_t id : *catalogue)
        if (!dressed.contains(id))
            errors.push_back(std::string(kCatalogue) + ".json: skin " + std::to_string(id) +
                             ": field 'ID': no look on the runner (" + file + " has no EpicGunSetter with SkinID " +
                             std::to_string(id) + "): switching the skin on would change nothing");
}

}  // namespace EpicSkinCheck
