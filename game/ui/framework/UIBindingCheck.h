#pragma once
#include <string>
#include <vector>

namespace engine {
class Resources;
class Template;
}  // namespace engine

// The content check of screen templates against what their screens bind: the binding tables
// (kBindings) the screens resolve their nodes with, read through the screen registry. A screen
// that lost the button leaving it would otherwise load and hold the player forever.
namespace UIBindingCheck {

// How the sprites a template names are checked: their files exist, or also decode (start-up,
// where no folder check has read the files).
enum class SpriteCheck { Exists, Decodes };

// The screens whose templates are checked: every registered screen with a binding table.
std::vector<std::string> CheckedScreens();

// The template file a screen is built from ("Prefabs/UI/MenuUI.json").
std::string TemplateFile(const std::string& screen);

// Checks one screen's template: every bound path exists and carries the component its kind and
// its table entry ask for, and every sprite the template names can be loaded. A required
// binding or a sprite that fails goes to `errors`, a missing optional binding to `notes`:
// "Prefabs/UI/GameOverUI.json: GameOverUI needs a Button at "Content/BtnOne" (missing)".
void CheckScreenTemplate(const std::string& screen, const engine::Template& tmpl, engine::Resources& resources,
                         SpriteCheck sprites, std::vector<std::string>& errors, std::vector<std::string>& notes);

// Start-up: every checked screen's template loads (cached for the screen manager) and passes
// CheckScreenTemplate with its sprites decoded. True when `errors` gained nothing.
[[nodiscard]] bool CheckScreenTemplates(engine::Resources& resources, std::vector<std::string>& errors,
                                        std::vector<std::string>& notes);

}  // namespace UIBindingCheck
