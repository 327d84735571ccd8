#include "game/config/ScriptConfigManager.h"

#include <algorithm>
#include <future>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/ContentFile.h"
#include "engine/resources/ContentJson.h"
#include "engine/resources/Resources.h"
#include "game/config/ConfigAssetReader.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/SkinPackConfig.h"

bool ScriptConfigManager::LoadEnemyClothesConfig(engine::Resources& resources, const std::string& path,
                                                 ::EnemyClothesConfig& out, std::vector<std::string>& errors) {
    constexpr const char* kType = "EnemyClothesConfig";
    constexpr const char* kMember = "enemyClothesDatas";
    const std::optional<nlohmann::json> asset = config_asset::ReadObject(resources, path, kType, {kMember}, errors);
    if (!asset) return false;
    ::EnemyClothesConfig read;
    const auto entries = config_asset::ReadEntries<EnemyClothesData>(*asset, path, kType, kMember, errors);
    // A bad entry stays in this list as an empty optional, so i is still its position in the file
    // and messages name the right entry.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        // An entry earlier than the one before it would hide the entries between them.
        if (!read.enemyClothesDatas.empty() && entries[i]->Year < read.enemyClothesDatas.back().Year) {
            // The comparison is with the last entry kept, not the last one read. Years 0, 10, 5,
            // 8, 12 keep 0, 10 and 12: both 5 and 8 are measured against 10. Equal years pass.
            config_asset::EntryContext(path, kType, config_asset::EntryName(kMember, i, ".Year"), errors)
                .Error("years must not decrease; the entry is left out");
            continue;
        }
        read.enemyClothesDatas.push_back(*entries[i]);
    }
    if (read.enemyClothesDatas.empty()) {
        // An asset that lacks the member gets no message from this step, just the false result.
        if (asset->contains(kMember))
            config_asset::EntryContext(path, kType, kMember, errors).Error("needs at least one entry");
        return false;
    }
    // Assigned only once everything has been read, so a failed load leaves the caller's config as
    // it was.
    out = std::move(read);
    return true;
}

namespace {

// Reads a scene file event by event and notes the number of outfits ("EnemyClothes") of every
// Enemy component: the scenes are large, and a full parse of them all would double the start-up.
class EnemyOutfitReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit EnemyOutfitReader(std::vector<ScriptConfigManager::EnemyOutfits>& found, const std::string& file)
        : found_(found), file_(file) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t& text) override {
        if (!frames_.empty() && frames_.back().isObject) {
            Frame& f = frames_.back();
            if (f.key == "type" && text == "Enemy") f.enemy = true;
            else if (f.key == "name") f.name = text;
        }
        return Value();
    }
    bool key(string_t& name) override {
        frames_.back().key = name;
        return true;
    }
    bool start_object(std::size_t) override {
        Value();
        frames_.emplace_back().isObject = true;
        return true;
    }
    bool end_object() override {
        const Frame f = std::move(frames_.back());
        frames_.pop_back();
        // A component sits in its object's "components" array: the object gives the name.
        if (f.enemy && f.outfits >= 0) {
            const bool inObject = frames_.size() >= 2 && frames_[frames_.size() - 2].isObject;
            const std::string owner = inObject ? frames_[frames_.size() - 2].name : std::string("?");
            found_.push_back({f.outfits, file_ + ": object '" + owner + "'"});
        }
        return true;
    }
    bool start_array(std::size_t) override {
        const bool outfits = !frames_.empty() && frames_.back().isObject && frames_.back().key == "EnemyClothes";
        Value();
        frames_.emplace_back().outfitList = outfits;
        return true;
    }
    bool end_array() override {
        const Frame f = std::move(frames_.back());
        frames_.pop_back();
        if (f.outfitList && !frames_.empty()) frames_.back().outfits = f.elements;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Frame {
        bool isObject = false;
        std::string key;          // objects: the member being read
        std::string name;         // objects: their "name"
        bool enemy = false;       // objects: "type": "Enemy"
        int outfits = -1;         // objects: the length of their "EnemyClothes"
        bool outfitList = false;  // arrays: the value of "EnemyClothes"
        int elements = 0;         // arrays: direct elements so far
    };
    bool Value() {
        if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().elements;
        return true;
    }
    std::vector<Frame> frames_;
    std::vector<ScriptConfigManager::EnemyOutfits>& found_;
    const std::string& file_;
};

}  // namespace

std::vector<ScriptConfigManager::EnemyOutfits> ScriptConfigManager::FindEnemyOutfits(engine::Resources& resources) {
    std::vector<EnemyOutfits> found;
    const std::shared_ptr<const std::string> build = resources.LoadText("build", ".json");
    nlohmann::json list;
    std::string error;
    if (!build || !engine::ParseJson(*build, "build.json", list, error) || !list.is_object()) return found;
    const auto scenes = list.find("scenes");
    if (scenes == list.end() || !scenes->is_array()) return found;
    // One reader per scene on worker threads (the files and the reader are all they touch), joined
    // in build order: start-up waits for the slowest scene, not for all of them in turn.
    std::vector<std::future<std::vector<EnemyOutfits>>> reads;
    for (const auto& scene : *scenes) {
        if (!scene.is_string()) continue;
        // Read apart from the cache: the scene manager keeps what it loads, not this.
        const std::string name = scene.get<std::string>();
        const auto path = resources.Resolve("Scenes/" + name, ".json");
        if (!path) continue;  // the scene check names it
        reads.push_back(std::async(std::launch::async, [file = "Scenes/" + name + ".json", path = *path] {
            std::vector<EnemyOutfits> inScene;
            std::string text, readError;
            if (!engine::ReadContentFile(path, text, readError)) return inScene;
            EnemyOutfitReader reader(inScene, file);
            nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, false);
            return inScene;
        }));
    }
    for (auto& read : reads)
        for (EnemyOutfits& e : read.get()) found.push_back(std::move(e));
    return found;
}

bool ScriptConfigManager::CheckEnemyClothes(engine::Resources& resources, std::vector<std::string>& errors) {
    return CheckEnemyClothes(resources, FindEnemyOutfits(resources), errors);
}

bool ScriptConfigManager::CheckEnemyClothes(engine::Resources& resources, const std::vector<EnemyOutfits>& enemies,
                                            std::vector<std::string>& errors) {
    const size_t before = errors.size();
    ::EnemyClothesConfig clothes;
    if (!LoadEnemyClothesConfig(resources, kEnemyClothesPath, clothes, errors)) return false;
    // Every entry can be asked for by every enemy (the year decides): each index must be an
    // outfit of the enemy with the fewest.
    if (enemies.empty()) return errors.size() == before;
    const EnemyOutfits* fewest = &enemies.front();
    for (const EnemyOutfits& e : enemies)
        if (e.count < fewest->count) fewest = &e;
    // The entries by their place in the file (the load above has named the unreadable ones).
    std::vector<std::string> again;
    const std::optional<nlohmann::json> asset =
        config_asset::ReadObject(resources, kEnemyClothesPath, "EnemyClothesConfig", {"enemyClothesDatas"}, again);
    if (!asset) return errors.size() == before;
    const auto entries = config_asset::ReadEntries<EnemyClothesData>(*asset, kEnemyClothesPath, "EnemyClothesConfig",
                                                                     "enemyClothesDatas", again);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        const int index = entries[i]->ClothesIndex;
        if (index >= 0 && index < fewest->count) continue;
        config_asset::EntryContext(kEnemyClothesPath, "EnemyClothesConfig",
                                   config_asset::EntryName("enemyClothesDatas", i, ".ClothesIndex"), errors)
            .Error("outfit " + std::to_string(index) + " does not exist: the enemy at " + fewest->where + " has " +
                   std::to_string(fewest->count) + (fewest->count == 1 ? " outfit" : " outfits") +
                   " (field 'Enemy.EnemyClothes'), numbered from 0");
    }
    return errors.size() == before;
}

bool ScriptConfigManager::LoadUpgradeCoinConfig(engine::Resources& resources, const std::string& path,
                                                ::UpgradeCoinConfig& out, std::vector<std::string>& errors) {
    constexpr const char* kType = "UpgradeCoinConfig";
    constexpr const char* kMember = "UpgradCoins";
    const std::optional<nlohmann::json> asset = config_asset::ReadObject(resources, path, kType, {kMember}, errors);
    if (!asset) return false;
    std::vector<std::optional<int>> prices = config_asset::ReadEntries<int>(*asset, path, kType, kMember, errors);
    // A negative price is turned into an empty one, so the filling step below treats it like a
    // price that could not be read. Zero is allowed.
    for (size_t i = 0; i < prices.size(); ++i)
        if (prices[i] && *prices[i] < 0) {
            config_asset::EntryContext(path, kType, config_asset::EntryName(kMember, i), errors)
                .Error("a price cannot be negative");
            prices[i].reset();
        }
    // A bad price takes its neighbour's (the one before, else the next good one), so every other
    // level keeps the price it was given.
    const auto firstGood = std::find_if(prices.begin(), prices.end(), [](const auto& p) { return p.has_value(); });
    if (firstGood == prices.end()) {
        if (asset->contains(kMember))
            config_asset::EntryContext(path, kType, kMember, errors).Error("needs at least one price");
        return false;
    }
    ::UpgradeCoinConfig read;
    // Starting from the first good price covers bad ones at the front. The list -5, 100,
    // unreadable, 300 becomes 100, 100, 100, 300.
    int last = **firstGood;
    for (const std::optional<int>& price : prices) {
        if (price) last = *price;
        // One price goes out for each one read, so the list keeps its length and a price its
        // position.
        read.UpgradCoins.push_back(last);
    }
    out = std::move(read);
    return true;
}

void ScriptConfigManager::Initialize() {
    engine::Resources& resources = engine::Engine::Current().Resources();
    std::vector<std::string> errors;
    if (!LoadEnemyClothesConfig(resources, kEnemyClothesPath, EnemyClothesConfig, errors)) EnemyClothesConfig = {};
    // Without prices every upgrade would be free: the built-in prices stand in.
    if (!LoadUpgradeCoinConfig(resources, kUpgradeCoinPath, UpgradeCoinConfig, errors)) {
        UpgradeCoinConfig = {};
        errors.emplace_back("UpgradeCoinConfig.json: no price could be read; the built-in prices are used");
    }
    for (const std::string& e : errors) resources.ReportContentError(e);
}

bool ScriptConfigManager::CheckAssets(engine::Resources& resources, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    ::EnemyClothesConfig clothes;
    // The returned bool is ignored on purpose: partly bad assets still load, and it is the growth
    // of errors that decides the outcome.
    LoadEnemyClothesConfig(resources, kEnemyClothesPath, clothes, errors);
    ::UpgradeCoinConfig prices;
    LoadUpgradeCoinConfig(resources, kUpgradeCoinPath, prices, errors);
    CheckSkinPacks(resources, errors);
    return errors.size() == before;
}

bool ScriptConfigManager::CheckSkinPacks(engine::Resources& resources, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    std::vector<std::string> tableErrors;  // the table's own problems are the table check's
    const std::shared_ptr<const std::string> table = resources.LoadText("Config/ShopData", ".json");
    const auto catalogue = Config::ConfigLoadTool::ParseTable<Config::ShopData>(table ? *table : std::string("[]"),
                                                                                "Config/ShopData.json", tableErrors);
    ::SkinPackConfig packs;
    if (SkinPackConfig::Load(resources, SkinPackConfig::kPath, packs, errors))
        packs.Check(resources, catalogue.get(), errors);
    return errors.size() == before;
}
