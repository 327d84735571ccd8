#include "game/ui/screens/ScreenVideo.h"

#include "engine/Engine.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CommonFunction.h"
#include "game/ui/framework/UIButton.h"

namespace ScreenVideo {

namespace {

constexpr const char* kBadgeName = "NoVideo";
// The plain grey button picture an unavailable video button takes for its own.
constexpr const char* kGreySprite = "Image/BtnGray";

// Remembers a video button's own picture while it wears the grey one.
class UnavailableLook : public engine::Component {
public:
    std::string sprite;
    bool greyed = false;
};

// The "暂无视频" tag over the button's upper right corner, made on first need and kept.
engine::SceneObject* Badge(UIButton& button, bool create) {
    engine::Transform& parent = button.GetTransform();
    if (engine::Transform* found = parent.Find(kBadgeName)) return &found->GameObject();
    if (!create) return nullptr;
    engine::World& world = engine::Engine::Current().World();
    engine::SceneObject* badge = world.CreateObject(kBadgeName, &parent);
    auto* rect = badge->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {1.0f, 0.5f};
    rect->sizeDelta = {150.0f, 44.0f};
    auto* back = badge->AddComponent<engine::Image>();
    back->color = {0.12f, 0.12f, 0.14f, 0.9f};
    back->raycastTarget = false;  // a tap goes to the button
    engine::SceneObject* label = world.CreateObject("Text", &badge->GetTransform());
    auto* labelRect = label->AddComponent<engine::RectTransform>();
    labelRect->anchorMin = {0.0f, 0.0f};
    labelRect->anchorMax = {1.0f, 1.0f};
    labelRect->sizeDelta = {0.0f, 0.0f};
    auto* text = label->AddComponent<engine::Text>();
    text->text = std::string(NoVideoLabel);
    text->fontSize = 26;
    text->raycastTarget = false;
    return badge;
}

}  // namespace

void ShowAvailable(UIButton* button, bool available) {
    if (!button) return;
    // The button's own picture turns plain grey (a tint would only darken its colour) ...
    engine::SceneObject& object = button->GameObject();
    engine::Image* face = object.GetComponent<engine::Image>();
    UnavailableLook* look = object.GetComponent<UnavailableLook>();
    if (face && !available && !(look && look->greyed)) {
        if (!look) look = object.AddComponent<UnavailableLook>();
        look->sprite = face->sprite;
        look->greyed = true;
        face->sprite = kGreySprite;
    } else if (face && available && look && look->greyed) {
        face->sprite = look->sprite;
        look->greyed = false;
    }
    // ... and what is drawn on it is greyed. Only the grey is put on or taken off: a graphic's
    // own material stays.
    if (const std::shared_ptr<engine::Material> gray = CommonFunction::MAT_GRAY()) {
        engine::SceneObject* badge = Badge(*button, false);
        for (engine::Graphic* g : object.GetComponentsInChildren<engine::Graphic>(true)) {
            if (g == face || (badge && g->GetTransform().IsChildOf(badge->GetTransform()))) continue;
            if (available && g->material == gray) g->material = nullptr;
            else if (!available && !g->material) g->material = gray;
        }
    }
    if (engine::SceneObject* badge = Badge(*button, !available)) badge->SetActive(!available);
}

}  // namespace ScreenVideo
