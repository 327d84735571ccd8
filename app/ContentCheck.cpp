#include "app/ContentCheck.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <span>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "engine/Engine.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Materials.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/resources/ContentFile.h"
#include "engine/resources/ImageFile.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/resources/ContentJson.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/RouletteConfig.h"
#include "game/config/ScriptConfigManager.h"
#include "game/config/SkinPackConfig.h"
#include "game/core/Const.h"
#include "game/skins/EpicSkinCheck.h"
#include "game/ui/framework/UIBindingCheck.h"
#include "game/ui/screens/EraBannerCheck.h"

namespace app {

// The scenes are read from the folder, never from the bytes checked: one scan serves all files.
struct ContentChecker::EnemyScan {
    std::optional<std::vector<ScriptConfigManager::EnemyOutfits>> found;
};

namespace {

namespace fs = std::filesystem;

// What a check of one file needs: an engine over the folder (component registry, layers of the
// build list, the loaders), the file's path relative to the folder and its bytes.
struct FileCheck {
    engine::Engine& engine;
    const fs::path& root;
    const std::string& relative;  // "Scenes/Level1.json", with '/'
    const std::string& bytes;
    std::vector<std::string>& errors;
    std::vector<std::string>& notes;  // what is worth knowing but no error
    ContentChecker::EnemyScan& enemies;
};

// The comparison respects case: "Sprites/Coin.PNG" matches no row of kKinds and is reported as an
// unknown kind.
bool EndsWith(const std::string& text, std::string_view end) { return text.ends_with(end); }

// The resource path of a file: relative, without its extension ("Prefabs/Coin").
std::string ResourcePath(const std::string& relative) {
    // The last dot of the whole path is taken as the start of the extension. That holds for the
    // callers here, since their rows in kKinds match paths ending in ".json".
    const size_t dot = relative.find_last_of('.');
    return dot == std::string::npos ? relative : relative.substr(0, dot);
}

void CheckBuildList(FileCheck& c) {
    // The size is noted first because the list may hold errors from other files. Only growth
    // during this read means the build list itself is faulty, and then its scene names are not
    // looked up.
    const size_t before = c.errors.size();
    if (!c.engine.Scenes().ReadBuildList(c.errors) || c.errors.size() != before) return;
    for (int i = 0; i < c.engine.Scenes().SceneCount(); ++i) {
        const std::string file = "Scenes/" + c.engine.Scenes().SceneName(i) + ".json";
        std::error_code ec;
        // With an error code the test gives false instead of throwing, so a scene file that cannot
        // be examined is reported like a missing one.
        if (!fs::is_regular_file(c.root / file, ec))
            c.errors.push_back("build.json: field 'scenes[" + std::to_string(i) + "]': no file " + file);
    }
}

// A roulette configuration whose weights cannot pick a winner (its other faults are the
// template check's).
void CheckRouletteConfigs(const nlohmann::json& doc, FileCheck& c) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return;
    for (const auto& object : doc["objects"]) {
        if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) continue;
        for (const auto& component : object["components"]) {
            // A component that is not an object yields end(), which the next line skips together
            // with a missing type. A type that is not a string compares unequal to
            // "RouletteConfig", so it needs no test of its own.
            const auto type = component.is_object() ? component.find("type") : component.end();
            if (type == component.end() || *type != "RouletteConfig") continue;
            std::vector<RouletteItemInfo> items;
            const auto list = component.find("RouletteItems");
            // A RouletteItems of the wrong shape is left to the template check. A missing one goes
            // on as an empty list, so the weight check still gives its verdict on a roulette
            // without items.
            if (list != component.end() && !list->is_array()) continue;
            bool readable = true;
            for (const auto& item : list == component.end() ? nlohmann::json::array() : *list) {
                const auto weight = item.is_object() ? item.find("Weight") : item.end();
                // A missing Weight counts as 0, while one that is not an integer, such as 1.5 or
                // "3", makes the list unreadable. Only the weight comes from the file; the award
                // fields are constants.
                if (!item.is_object() || (weight != item.end() && !weight->is_number_integer())) readable = false;
                else items.push_back({weight == item.end() ? 0 : weight->get<int>(), EAwardType::Coin, 0});
            }
            // One unreadable item drops the weight check for the whole list, because a verdict on
            // the remaining weights would describe a roulette the file does not contain.
            if (!readable) continue;
            const auto name = object.find("name");
            if (std::string problem = CheckRouletteWeights(items); !problem.empty())
                c.errors.push_back(c.relative + ": object '" +
                                   (name != object.end() && name->is_string() ? name->get<std::string>() : "?") +
                                   "': field 'RouletteConfig.RouletteItems': " + problem);
        }
    }
}

// The screen a template file is built for ("Prefabs/UI/MenuUI.json": "MenuUI"), empty when none.
std::string ScreenOf(const std::string& relative) {
    for (const std::string& screen : UIBindingCheck::CheckedScreens())
        if (relative == UIBindingCheck::TemplateFile(screen)) return screen;
    return {};
}

// Scenes, prefabs, effects and the player figure: parsed, then built apart from the world so
// that every field value is read. A screen template also holds what its screen binds.
void CheckTemplate(FileCheck& c) {
    engine::Template t = engine::Template::Parse(c.bytes, c.relative, c.errors);
    if (t.Empty()) return;
    c.engine.World().Validate(t, c.errors);
    if (const std::string screen = ScreenOf(c.relative); !screen.empty())
        UIBindingCheck::CheckScreenTemplate(screen, t, c.engine.Resources(), UIBindingCheck::SpriteCheck::Exists,
                                            c.errors, c.notes);
    nlohmann::json doc;
    if (std::string error; engine::ParseJson(c.bytes, c.relative, doc, error)) {
        CheckRouletteConfigs(doc, c);
        EpicSkinCheck::CheckTemplate(doc, c.relative, c.engine.Resources(), c.errors);
        EraBannerCheck::CheckTemplate(doc, c.relative, c.engine.Resources(), c.errors);
    }
}

void CheckMaterial(FileCheck& c) {
    // A scratch material that takes the parsed values and is thrown away; only the verdict and the
    // message matter.
    engine::Material m("check");
    std::string error;
    if (!engine::Materials::Parse(c.bytes, c.relative, m, error)) c.errors.push_back(error);
}

template <class Config, bool (*Load)(engine::Resources&, const std::string&, Config&, std::vector<std::string>&)>
void CheckConfig(FileCheck& c) {
    // Load is a template argument, so each instance is a plain function of the signature
    // FileKind::check needs. The asset is loaded by resource path through the engine's Resources,
    // and its result is ignored because the problems arrive in c.errors.
    Config config{};
    Load(c.engine.Resources(), ResourcePath(c.relative), config, c.errors);
}

// "Config/ShopData.json": the table of the row class ShopData, with what its rows name.
void CheckConfigTable(FileCheck& c) {
    // "Config/ShopData.json" loses its extension, then the 7 characters of "Config/", leaving
    // "ShopData". The path must start with that folder, which the "config table" row has tested.
    const std::string rowClass = ResourcePath(c.relative).substr(std::string_view("Config/").size());
    Config::ConfigLoadTool::CheckTable(rowClass, c.engine.Resources(), c.errors);
}

void CheckSkinPacks(FileCheck& c) { ScriptConfigManager::CheckSkinPacks(c.engine.Resources(), c.errors); }

void CheckSound(FileCheck& c) {
    std::string error;
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    // FromWav is given the relative path for its message, so the error is added as it stands; the
    // sprite and font checks put the path in front themselves.
    if (!engine::AudioClip::FromWav(std::span<const uint8_t>(data, c.bytes.size()), "check", c.relative, error))
        c.errors.push_back(error);
}

void CheckSprite(FileCheck& c) {
    std::string error;
    if (!engine::CheckImageFile(c.root / c.relative, error)) c.errors.push_back(c.relative + ": " + error);
}

// "Animations/EnemyWalk.json": a clip the animators' states name.
void CheckClipFile(FileCheck& c) {
    const std::string name = ResourcePath(c.relative).substr(std::string_view("Animations/").size());
    engine::ParseAnimationClip(c.bytes, name, c.errors);
}

void CheckFont(FileCheck& c) {
    engine::TextRenderer text;
    std::string error;
    if (!text.Open((c.root / c.relative).string(), error)) c.errors.push_back(c.relative + ": " + error);
}

// The kinds of content file, the first match wins. A new kind of content is one more entry.
struct FileKind {
    const char* name;
    // Plain function pointers, so a matcher must be a lambda without captures and can judge by the
    // path alone.
    bool (*matches)(const std::string& relative);
    void (*check)(FileCheck&);
};

const FileKind kKinds[] = {
    {"build list", [](const std::string& r) { return r == "build.json"; }, CheckBuildList},
    {"config asset EnemyClothesConfig",
     [](const std::string& r) { return r == std::string(ScriptConfigManager::kEnemyClothesPath) + ".json"; },
     [](FileCheck& c) {
         if (!c.enemies.found) c.enemies.found = ScriptConfigManager::FindEnemyOutfits(c.engine.Resources());
         ScriptConfigManager::CheckEnemyClothes(c.engine.Resources(), *c.enemies.found, c.errors);
     }},
    {"config asset UpgradeCoinConfig",
     [](const std::string& r) { return r == std::string(ScriptConfigManager::kUpgradeCoinPath) + ".json"; },
     CheckConfig<UpgradeCoinConfig, ScriptConfigManager::LoadUpgradeCoinConfig>},
    {"config asset SkinPackConfig",
     [](const std::string& r) { return r == std::string(SkinPackConfig::kPath) + ".json"; }, CheckSkinPacks},
    {"config table", [](const std::string& r) { return r.starts_with("Config/") && EndsWith(r, ".json"); },
     CheckConfigTable},
    {"material",
     [](const std::string& r) {
         return EndsWith(r, ".json") && (r.starts_with("Materials/") || r.starts_with("Gray/"));
     },
     CheckMaterial},
    {"animation clip", [](const std::string& r) { return r.starts_with("Animations/") && EndsWith(r, ".json"); },
     CheckClipFile},
    {"scene or template", [](const std::string& r) { return EndsWith(r, ".json"); }, CheckTemplate},
    {"sound", [](const std::string& r) { return EndsWith(r, ".wav"); }, CheckSound},
    {"sprite", [](const std::string& r) { return EndsWith(r, ".png") || EndsWith(r, ".jpg"); }, CheckSprite},
    {"font", [](const std::string& r) { return EndsWith(r, ".ttf") || EndsWith(r, ".ttc") || EndsWith(r, ".otf"); },
     CheckFont},
};

}  // namespace

ContentChecker::ContentChecker(fs::path root) : root_(std::move(root)), enemies_(std::make_unique<EnemyScan>()) {
    engine::EngineOptions options;
    options.contentRoot = root_;
    options.headless = true;  // no data folder: the store lives in memory
    engine_ = std::make_unique<engine::Engine>(options);
    // The build list names the layers every scene and template is checked against.
    std::vector<std::string> ignored;
    engine_->Scenes().ReadBuildList(ignored);
}

// Defined here because the header only declares engine::Engine, and destroying the unique_ptr
// needs the complete type.
ContentChecker::~ContentChecker() = default;

void ContentChecker::CheckFile(const std::string& relative, const std::string& bytes,
                               std::vector<std::string>& errors) {
    FileCheck check{*engine_, root_, relative, bytes, errors, notes_, *enemies_};
    for (const FileKind& kind : kKinds)
        if (kind.matches(relative)) {
            kind.check(check);
            return;
        }
    errors.push_back(relative +
                     ": not a kind of file the game reads (scenes, templates, materials, config assets, "
                     "config tables, animation clips, sounds, sprites, fonts)");
}

std::vector<std::string> CheckContentFolder(const fs::path& root, std::vector<std::string>* notes) {
    std::vector<std::string> errors;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        errors.push_back(root.string() + ": not a content folder");
        return errors;
    }
    if (!fs::is_regular_file(root / "build.json", ec)) errors.push_back("build.json: missing from " + root.string());
    std::vector<std::string> files;
    std::set<std::string> listed;  // regular or not
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        // Lexically: a link is named where it lies, not where it leads.
        const std::string relative = it->path().lexically_relative(root).generic_string();
        listed.insert(relative);
        std::error_code linkEc;
        if (it->is_symlink(linkEc)) {
            const fs::path target = fs::weakly_canonical(it->path(), linkEc);
            if (linkEc ||
                std::mismatch(realRoot.begin(), realRoot.end(), target.begin(), target.end()).first != realRoot.end()) {
                errors.push_back(relative + ": a link that leads out of the content folder; the game refuses it");
                continue;
            }
        }
        if (!it->is_regular_file(ec)) {
            errors.push_back(relative +
                             ": not a regular file (a FIFO, device or socket); content files must be regular files");
            continue;
        }
        files.push_back(relative);
    }
    if (ec) errors.push_back(root.string() + ": cannot be listed (" + ec.message() + ")");
    std::sort(files.begin(), files.end());
    ContentChecker checker(root);
    for (const std::string& relative : files) {
        std::string bytes, error;
        // Opened without waiting and checked once open: a file swapped for a FIFO never blocks.
        if (!engine::ReadContentFile(root / relative, bytes, error)) {
            errors.push_back(relative + ": " + error);
            continue;
        }
        checker.CheckFile(relative, bytes, errors);
    }
    // Every screen the game can show is built from its template.
    for (const std::string& screen : UIBindingCheck::CheckedScreens())
        if (const std::string file = UIBindingCheck::TemplateFile(screen); !listed.contains(file))
            errors.push_back(file + ": missing; the screen " + screen + " is built from it");
    // Every sound the game plays by name is there.
    for (std::string_view name : Const::Sound::AllEffectSounds)
        if (const std::string file = "Sound/" + std::string(name) + ".wav"; !listed.contains(file))
            errors.push_back(file + ": missing; the sound \"" + std::string(name) + "\" is played from it");
    if (notes) *notes = checker.Notes();
    return errors;
}

int RunContentCheck(const fs::path& root, std::ostream& out) {
    // The loaders log what they find as well; the list below is the report. The filter is given
    // back afterwards, so a caller that goes on (a test) keeps its own.
    const engine::LogLevel filter = engine::Log::Filter();
    engine::Log::ForceFilter(engine::LogLevel::Error);
    std::vector<std::string> notes;
    std::vector<std::string> errors;
    {
        engine::LogCapture quiet;
        errors = CheckContentFolder(root, &notes);
    }
    engine::Log::ReleaseForcedFilter();
    engine::Log::SetFilter(filter);
    for (const std::string& n : notes) out << "note: " << n << '\n';
    for (const std::string& e : errors) out << e << '\n';
    out << "content check of " << root.string() << ": " << errors.size() << (errors.size() == 1 ? " error" : " errors")
        << '\n';
    return errors.empty() ? kExitOk : kExitContent;
}

}  // namespace app
