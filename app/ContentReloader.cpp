/*
 * Swaps the running game's content for what is on disk, in two stages: Check reads it through a
 * separate cache and collects problems, and only when there are none does Reload drop the live
 * cache, read the build list and configs again and restart the level. EndFrame starts this on the
 * key press and ends the error panel's life, while ShowErrors builds that panel from lines cut by
 * WrapLines. The order inside Reload matters, since anything read before the cache is dropped
 * could still come from the old content.
 */
#include "app/ContentReloader.h"

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConfigManger.h"
#include "game/config/ScriptConfigManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/screens/HintManager.h"

namespace app {

namespace {
// Used both to wrap the lines and as the label's font size; if the two differed, the estimated
// breaks would not match the drawn text.
constexpr int kErrorFontSize = 24;
constexpr float kErrorWidth = 672.0f;  // the panel's text width on the 720-unit canvas
constexpr float kErrorLineHeight = 30.0f;
}  // namespace

// Walks the text one UTF-8 character at a time, keeping a running width. At size 24 a wide
// character takes 24 units and a narrow one 13.2, so 672 units hold 28 wide or 50 narrow ones. A
// character wider than `width` still gets a line to itself, and empty text gives no lines.
std::vector<std::string> WrapLines(const std::string& text, int fontSize, float width) {
    std::vector<std::string> lines;
    std::string line;
    float lineWidth = 0.0f;
    size_t space = std::string::npos;  // the last space in `line`
    float widthAtSpace = 0.0f;         // the width of `line` before it
    const float narrow = 0.55f * static_cast<float>(fontSize);
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length in bytes, so in valid UTF-8 a break never
        // falls inside a character.
        const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        const float w = n >= 3 ? static_cast<float>(fontSize) : narrow;
        if (lineWidth + w > width && !line.empty()) {
            if (space != std::string::npos) {
                lines.push_back(line.substr(0, space));
                line.erase(0, space + 1);
                // What stays is the part after the space, so the part before it and the space
                // itself come off. For "abc def" at 13.2 a character, 92.4 - (39.6 + 13.2) leaves
                // 39.6 for "def".
                lineWidth -= widthAtSpace + narrow;
            } else {
                lines.push_back(line);
                line.clear();
                lineWidth = 0.0f;
            }
            space = std::string::npos;
        }
        if (b == ' ' && line.empty() && !lines.empty()) {  // the break's own space
            ++i;
            continue;
        }
        if (b == ' ') {
            space = line.size();
            widthAtSpace = lineWidth;
        }
        line.append(text, i, n);
        lineWidth += w;
        i += n;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void ContentReloader::EndFrame() {
    // Unscaled time, so the panel also expires while game time is slowed or stopped.
    if (errorPanel_ && engine_.Time().unscaledTime - errorShownAt_ > ErrorSeconds) HideErrors();
    if (!engine_.Input().GetKeyDown(engine::Key::F5)) return;
    std::vector<std::string> errors;
    HideErrors();
    if (Reload(errors)) {
        engine::Log::Info("content", "content reloaded from " + engine_.Resources().Root().string());
        return;
    }
    for (const std::string& e : errors) engine::Log::Error("content reload: " + e);
    HintManager::Instance().ShowHint("content reload failed");
    ShowErrors(errors);
}

void ContentReloader::ShowErrors(const std::vector<std::string>& errors) {
    engine::World& world = engine_.World();
    engine::SceneObject* canvas = world.Find("UIRoot/TopCanvas");
    if (!canvas) return;
    std::vector<std::string> lines =
        WrapLines("content reload failed (the old content runs on):", kErrorFontSize, kErrorWidth);
    size_t shown = 0;
    // The count is tested between errors only, so a long error can run past ErrorLines and is
    // trimmed below. The heading fills the first line, so `lines` is not empty when its last entry
    // is replaced.
    for (; shown < errors.size() && static_cast<int>(lines.size()) < ErrorLines; ++shown)
        for (std::string& l : WrapLines(errors[shown], kErrorFontSize, kErrorWidth)) lines.push_back(std::move(l));
    if (static_cast<int>(lines.size()) > ErrorLines) lines.resize(static_cast<size_t>(ErrorLines));
    if (shown < errors.size()) lines.back() = "... " + std::to_string(errors.size() - shown) + " more in the log";
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;

    // Along the bottom of the screen, over everything, taking no touches.
    engine::SceneObject* panel = world.CreateObject("ContentReloadErrors", &canvas->GetTransform());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 0.0f};
    rect->pivot = {0.5f, 0.0f};
    // The width is relative to the stretched anchors: -16 leaves 8 units at each side. Ten lines
    // give a height of 10 * 30 + 20 = 320.
    rect->sizeDelta = {-16.0f, kErrorLineHeight * static_cast<float>(lines.size()) + 20.0f};
    rect->anchoredPosition = {0.0f, 8.0f};
    auto* back = panel->AddComponent<engine::Image>();
    back->color = {0.08f, 0.02f, 0.02f, 0.88f};
    back->raycastTarget = false;
    engine::SceneObject* label = world.CreateObject("Text", &panel->GetTransform());
    auto* labelRect = label->AddComponent<engine::RectTransform>();
    labelRect->anchorMin = {0.0f, 0.0f};
    labelRect->anchorMax = {1.0f, 1.0f};
    // Comes to -32: on the 720-unit canvas the panel is 704 wide and the label 672, the width the
    // lines were wrapped to.
    labelRect->sizeDelta = {-(720.0f - 16.0f - kErrorWidth), -20.0f};
    auto* t = label->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = kErrorFontSize;
    t->alignment = engine::TextAnchor::UpperLeft;
    t->supportRichText = false;
    t->color = {1.0f, 0.62f, 0.56f, 1.0f};
    t->raycastTarget = false;
    errorPanel_ = panel;
    errorShownAt_ = engine_.Time().unscaledTime;
}

void ContentReloader::HideErrors() {
    if (engine::SceneObject* panel = errorPanel_.Get()) engine_.World().Destroy(panel);
    errorPanel_ = nullptr;
}

// `errors` must come in empty, because the result is whether it is empty at the end. A stage that
// finds problems does not stop the later ones, so one pass reports them together; only the scenes
// are skipped, when the build list cannot be read.
bool ContentReloader::Check(std::vector<std::string>& errors) {
    // A fresh cache on the same folder: the running content stays as it is.
    engine::World& world = engine_.World();
    engine::Resources fresh(engine_.Resources().Root());
    fresh.SetWorld(&world);
    engine::SceneManager scenes(world, fresh);
    // Reading a build list names the world's layers; the running ones stay until the swap.
    const std::vector<std::string> layers = world.LayerNames();
    if (scenes.ReadBuildList(errors)) {
        if (scenes.SceneCount() != engine_.Scenes().SceneCount())
            errors.push_back("build.json: the scene list changed length; restart the game to take it");
        for (int i = 0; i < scenes.SceneCount(); ++i) scenes.CheckScene(i, errors);
    }
    // Done whether or not the build list could be read, since a failed read may already have
    // changed the names.
    world.SetLayerNames(layers);
    Config::ConfigLoadTool::CheckTables(fresh, errors);
    ScriptConfigManager::CheckAssets(fresh, errors);
    ScriptConfigManager::CheckEnemyClothes(fresh, errors);  // a rare reload may read every scene
    if (!fresh.LoadTemplate("PersonParent"))
        for (const std::string& e : fresh.TemplateErrors("PersonParent")) errors.push_back(e);
    return errors.empty();
}

bool ContentReloader::Reload(std::vector<std::string>& errors) {
    if (!Check(errors)) {
        if (errors.empty()) errors.emplace_back("the content folder could not be read");
        return false;
    }
    engine_.Resources().DropCache();
    // The disk can change between Check and this second read. The old cache is gone by now, so
    // problems found here are logged and the reload still counts as done.
    std::vector<std::string> late;
    engine_.Scenes().ReadBuildList(late);
    Config::ConfigManger::Instance().LoadConfig();
    ScriptConfigManager::Instance().Initialize();
    for (const std::string& e : late) engine::Log::Error("content reload: " + e);
    ++reloads_;
    // Comes last so that the level starts on the new configs. With an empty callback the new
    // content is taken but no level restarts.
    if (restartLevel_) restartLevel_();
    return true;
}

}  // namespace app
