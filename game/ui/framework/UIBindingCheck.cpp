/*
 * Holds the screens' JSON templates against the binding tables and the sprite files, without
 * building any screen. CheckScreenTemplates loads the template of each registered screen that has
 * bindings and hands it to CheckTemplate, which resolves the bound paths and then looks up the
 * sprites named in component fields. Faults are appended to `errors`, and faults of optional
 * bindings to `notes`, so one run can name many. The map of sprite verdicts is shared by the
 * screens of a run.
 */
#include "game/ui/framework/UIBindingCheck.h"

#include <map>
#include <memory>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/object/Component.h"
#include "engine/object/ComponentCast.h"
#include "engine/object/Registry.h"
#include "engine/resources/ImageFile.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"

namespace UIBindingCheck {

namespace {

using engine::detail::TemplateObject;
using Objects = std::vector<TemplateObject>;
using UIFramework::Internal::UIManager_GetUIClass;

// The sprite folder: text field values under it name sprites ("Image/Coin" is Image/Coin.png).
constexpr std::string_view kSpriteFolder = "Image/";

// One throwaway instance per component type, to ask whether the type is (or derives from) the
// class a binding stores, as the screen's GetComponent does. Constructors have no side effects.
class Samples {
public:
    // Asks the class question on a sample object, because a template holds only type records and
    // field values, not live components. Components whose type is null are passed over.
    template <class T>
    bool Carries(const TemplateObject& object) {
        for (const auto& component : object.components)
            if (component.type && engine::ComponentCast<T>(Of(*component.type))) return true;
        return false;
    }

private:
    engine::Component* Of(const engine::ComponentType& type) {
        // Keyed by the address of the type record, so each type is created at most once per
        // Samples. A type without a create function keeps a null entry, and null is returned for
        // it.
        auto [it, added] = samples_.try_emplace(&type);
        if (added && type.create) it->second = type.create();
        return it->second.get();
    }
    std::map<const engine::ComponentType*, std::unique_ptr<engine::Component>> samples_;
};

// The component class a bound field stores, and the word for it in a message.
struct KindInfo {
    // `shown` says what the screen needs, `className` what the node lacks, as in "needs a Button
    // ... (the node has no UIButton)". Plain nodes leave className empty, since CarriesKind
    // accepts them without looking at components.
    const char* shown;      // "Button"
    const char* className;  // "UIButton"
};

KindInfo Info(UIBindKind kind) {
    // A new UIBindKind needs a case both here and in CarriesKind. Without one it is described as a
    // plain node here, while CarriesKind answers false for every object.
    switch (kind) {
        case UIBindKind::Tran:
        case UIBindKind::Gobj: return {"node", ""};
        case UIBindKind::Btn: return {"Button", "UIButton"};
        case UIBindKind::Txt: return {"Text", "Text"};
        case UIBindKind::Img: return {"Image", "Image"};
        case UIBindKind::RImg: return {"RawImage", "RawImage"};
        case UIBindKind::Tog: return {"Toggle", "Toggle"};
    }
    return {"node", ""};
}

bool CarriesKind(UIBindKind kind, const TemplateObject& object, Samples& samples) {
    switch (kind) {
        case UIBindKind::Tran:
        case UIBindKind::Gobj: return true;
        case UIBindKind::Btn: return samples.Carries<UIButton>(object);
        case UIBindKind::Txt: return samples.Carries<engine::Text>(object);
        case UIBindKind::Img: return samples.Carries<engine::Image>(object);
        case UIBindKind::RImg: return samples.Carries<engine::RawImage>(object);
        case UIBindKind::Tog: return samples.Carries<engine::Toggle>(object);
    }
    return false;
}

// A component named by a table entry: the engine classes screens take are asked as GetComponent
// asks (a UIButton is a Button); the game's own, which nothing derives from, by registered name.
bool CarriesNamed(const char* name, const TemplateObject& object, Samples& samples) {
    const std::string_view wanted(name);
    if (wanted == "Button") return samples.Carries<engine::Button>(object);
    if (wanted == "Animator") return samples.Carries<engine::Animator>(object);
    for (const auto& component : object.components)
        if (component.type && component.type->name == wanted) return true;
    return false;
}

std::string WithArticle(std::string_view word) {
    // Goes by the first letter alone: "an Image", "a Text". The empty test comes first because
    // front() needs at least one character.
    const bool vowel = !word.empty() && std::string_view("AEIOUaeiou").find(word.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(word);
}

// The object a path names below `root`, as Transform::Find walks the built tree: the first
// child of each name, in file order (children follow their parents there); -1 when none.
int NodeAt(const Objects& objects, int root, std::string_view path) {
    // Follows one name per pass: "Top/Coin/CoinNum" looks for Top under the root, Coin under that,
    // then CoinNum. An empty path returns `root` itself. There is no going back: if the first Top
    // has no Coin, a second Top is not tried.
    int current = root;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "Top//Coin" and "Top/Coin/" both lead where "Top/Coin" does.
        if (name.empty()) continue;
        int next = -1;
        // Starting just after the current object relies on children following their parents in the
        // file. The `next < 0` condition stops at the first match, which matters when siblings
        // share a name.
        for (size_t i = static_cast<size_t>(current) + 1; i < objects.size() && next < 0; ++i)
            if (objects[i].parentIndex == current && objects[i].name == name) next = static_cast<int>(i);
        if (next < 0) return -1;
        current = next;
    }
    return current;
}

std::string Where(const char* path) {
    return *path ? "at \"" + std::string(path) + "\"" : std::string("on the view root");
}

void CheckBindings(const std::string& screen, const std::string& file, const Objects& objects,
                   std::vector<std::string>& errors, std::vector<std::string>& notes) {
    Samples samples;
    for (const UIBinding& b : UIManager_GetUIClass::BindingsOf(screen)) {
        const bool required = b.need == UIBindNeed::Required;
        const KindInfo kind = Info(b.kind);
        // A further component takes the place of the kind in the message, so a plain node entry
        // with "LotteryRotate" reads "needs a LotteryRotate", even when the node itself is
        // missing.
        const std::string wanted = WithArticle(b.component ? b.component : kind.shown);
        auto report = [&](const std::string& why) {
            if (required)
                errors.push_back(file + ": " + screen + " needs " + wanted + " " + Where(b.path) + " (" + why + ")");
            else
                notes.push_back(file + ": " + screen + " can use " + wanted + " " + Where(b.path) + " (" + why +
                                "; optional, the screen works without it)");
        };
        // Object 0 serves as the view root. CheckTemplate has already turned away templates
        // without objects, so it exists.
        const int node = NodeAt(objects, 0, b.path);
        if (node < 0) {
            report("missing");
            // Nothing more can be asked of a missing node, and -1 must not reach the cast and
            // index below.
            continue;
        }
        const TemplateObject& object = objects[static_cast<size_t>(node)];
        // At most one report per binding: the further component is looked for only when the node
        // already fits its kind.
        if (!CarriesKind(b.kind, object, samples)) report("the node has no " + std::string(kind.className));
        else if (b.component && !CarriesNamed(b.component, object, samples))
            report("the node has no " + std::string(b.component));
    }
}

// Every text value under the sprite folder in a component's fields (nested records and arrays too).
template <class F>
void ForEachSprite(const nlohmann::json& value, F&& f) {
    // Strings are tested by prefix alone, so "Image/Coin" is passed on and "Coin" is not.
    // Iterating over an object visits its values, so its keys are not taken for sprite names.
    if (value.is_string()) {
        if (const std::string& text = value.get_ref<const std::string&>(); text.starts_with(kSpriteFolder)) f(text);
    } else if (value.is_structured()) {
        for (const auto& item : value) ForEachSprite(item, f);
    }
}

// Sprite -> its fault, empty when it loads: screens share sprites, each is read once.
using SpriteFaults = std::map<std::string, std::string>;

// `seen` does not record the mode its verdicts were made under, so one map must serve one mode. A
// sprite found to exist but never decoded would otherwise pass as decodable.
void CheckSprites(const std::string& file, const Objects& objects, engine::Resources& resources, SpriteCheck mode,
                  SpriteFaults& seen, std::vector<std::string>& errors) {
    for (size_t i = 0; i < objects.size(); ++i)
        for (const auto& component : objects[i].components) {
            // The type supplies the name used in the message and the object's keys supply the
            // field names, so a component lacking either is skipped.
            if (!component.type || !component.fields.is_object()) continue;
            for (const auto& item : component.fields.items()) {
                // A named key, not a structured binding: older clang cannot capture those in a lambda.
                const std::string& field = item.key();
                ForEachSprite(item.value(), [&](const std::string& sprite) {
                    // A new entry starts empty, which already means "loads"; only a failed lookup
                    // or decode writes a fault into it.
                    auto [it, added] = seen.try_emplace(sprite);
                    if (added) {
                        const auto found = resources.Resolve(sprite, ".png");
                        // Outside SpriteCheck::Decodes it is enough that the file is found; its
                        // content is not read here.
                        std::string error;
                        if (!found) it->second = "no file " + sprite + ".png under the content folder";
                        else if (mode == SpriteCheck::Decodes && !engine::CheckImageFile(*found, error))
                            it->second = sprite + ".png: " + error;
                    }
                    // Outside the `added` block on purpose: the file is examined once, but each
                    // field that names a faulty sprite gets its own error. Three fields with the
                    // same missing sprite give three lines.
                    if (!it->second.empty())
                        errors.push_back(file + ": object '" + engine::detail::PathOf(objects, i) + "': field '" +
                                         component.type->name + "." + field + "': sprite " + sprite + ": " +
                                         it->second);
                });
            }
        }
}

std::string FileOf(const std::string& screen) { return std::string(UIManager::respath) + screen + ".json"; }

void CheckTemplate(const std::string& screen, const engine::Template& tmpl, engine::Resources& resources,
                   SpriteCheck sprites, SpriteFaults& seen, std::vector<std::string>& errors,
                   std::vector<std::string>& notes) {
    const std::string file = FileOf(screen);
    // Stops here because CheckBindings takes object 0 as the view root, which an empty template
    // does not have.
    if (tmpl.Empty() || tmpl.Data().objects.empty()) {
        errors.push_back(file + ": " + screen + " is built from it, but it holds no object");
        return;
    }
    const Objects& objects = tmpl.Data().objects;
    CheckBindings(screen, file, objects, errors, notes);
    CheckSprites(file, objects, resources, sprites, seen, errors);
}

}  // namespace

std::vector<std::string> CheckedScreens() {
    std::vector<std::string> screens;
    // A screen with an empty binding table is left out altogether, so CheckScreenTemplates does
    // not load its template or look at its sprites.
    for (const std::string& name : UIManager_GetUIClass::RegisteredNames())
        if (!UIManager_GetUIClass::BindingsOf(name).empty()) screens.push_back(name);
    return screens;
}

std::string TemplateFile(const std::string& screen) { return FileOf(screen); }

void CheckScreenTemplate(const std::string& screen, const engine::Template& tmpl, engine::Resources& resources,
                         SpriteCheck sprites, std::vector<std::string>& errors, std::vector<std::string>& notes) {
    // A fresh map for each call, so verdicts made under another `sprites` mode cannot carry over.
    SpriteFaults seen;
    CheckTemplate(screen, tmpl, resources, sprites, seen, errors, notes);
}

bool CheckScreenTemplates(engine::Resources& resources, std::vector<std::string>& errors,
                          std::vector<std::string>& notes) {
    // The caller's vector may already hold errors, so success means that this call added none.
    // Notes do not affect the result.
    const size_t before = errors.size();
    SpriteFaults seen;
    for (const std::string& screen : CheckedScreens()) {
        // The loader is given the path without ".json", while messages use FileOf, which adds it.
        const std::string path = std::string(UIManager::respath) + screen;
        const std::shared_ptr<const engine::Template> tmpl = resources.LoadTemplate(path);
        if (!tmpl) {
            // The loader's own reasons come first, then a line naming the screen that depends on
            // the file. The loop goes on, so one bad template does not hide faults in the others.
            for (const std::string& e : resources.TemplateErrors(path)) errors.push_back(e);
            errors.push_back(FileOf(screen) + ": the screen " + screen + " cannot be built without it");
            continue;
        }
        CheckTemplate(screen, *tmpl, resources, SpriteCheck::Decodes, seen, errors, notes);
    }
    return errors.size() == before;
}

}  // namespace UIBindingCheck
