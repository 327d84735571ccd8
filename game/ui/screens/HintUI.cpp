/*
 * Turns hint strings into toasts and recycles them. ShowHint parses the text, sends the current
 * toast away, takes a toast from the recovery queue or copies the template, and starts it. When a
 * toast has finished leaving, its callback brings it to RecoveryItem, which queues it for the next
 * hint. Callers reach the screen through the static OnShowHint, which is set only between
 * initialisation and destruction.
 */
#include "game/ui/screens/HintUI.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/HintItem.h"

namespace {
const bool kRegisteredHintUI = UIFramework::Internal::RegisterUIClass<HintUI>("HintUI", HintUIBase::kBindings);
constexpr float kRowHeight = 70.0f;
}  // namespace

// Splits at the first and the last '#'. "Got#coin#x5" gives "Got", "coin" and "x5"; "a#b#c#d"
// gives "a", "b#c" and "d". With no '#' or just one, the whole text is the main text, '#'
// included.
HintData HintData::Parse(const std::string& text) {
    HintData d;
    const size_t f = text.find('#');
    const size_t l = text.rfind('#');
    if (f == std::string::npos || f == l) {
        d.info = text;
        return d;
    }
    d.info = text.substr(0, f);
    d.iconName = text.substr(f + 1, l - f - 1);
    if (l + 1 < text.size()) d.info2 = text.substr(l + 1);
    return d;
}

void HintUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Gobj_Content = UIBinder::Object(uiRoot, kBindings[0].path);
    Gobj_HintItem = UIBinder::Object(uiRoot, kBindings[1].path);
    Img_BG = UIBinder::Component<engine::Image>(uiRoot, kBindings[2].path);
    Img_ItemIcon = UIBinder::Component<engine::Image>(uiRoot, kBindings[3].path);
}

// The stored lambda captures this, so it must not outlive the screen.
HintUI::~HintUI() { OnShowHint = nullptr; }

void HintUI::OnInitialize(engine::Transform& uiRoot) {
    HintUIBase::OnInitialize(uiRoot);
    // Room made before play: a hint in a frame of play takes no new storage.
    _hintItems.reserve(8);
    OnShowHint = [this](const std::string& info) { ShowHint(info); };
}

void HintUI::OnDestory() { OnShowHint = nullptr; }

void HintUI::ShowHint(const std::string& info) {
    const HintData data = HintData::Parse(info);
    if (!_hintItems.empty()) {
        // New toasts go in at the front, so the back is the oldest. It leaves the list before its
        // animation starts and is out of the sorting from then on.
        engine::Ref<HintItem> oldest = _hintItems.back();
        _hintItems.pop_back();
        if (HintItem* item = oldest.Get()) item->EndAnimation([this](HintItem& i) { RecoveryItem(i); });
    }
    HintItem* item = nullptr;
    // Skips queued references whose toast no longer exists; if none is left, a new copy is made.
    while (!_recoveryItems.empty() && !item) {
        item = _recoveryItems.front().Get();
        _recoveryItems.pop_front();
    }
    if (item) {
        // A reused toast keeps its old place among its siblings; moving it last draws it over one
        // still leaving.
        item->GetTransform().SetAsLastSibling();
    } else {
        engine::SceneObject* original = Gobj_HintItem.Get();
        engine::SceneObject* content = Gobj_Content.Get();
        if (!original || !content) return;  // the template lacks the toast (the content tests list it)
        engine::SceneObject* copy = engine::Engine::Current().World().Instantiate(*original, &content->GetTransform());
        if (!copy) return;
        engine::Transform& t = copy->GetTransform();
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalScale(glm::vec3(1.0f));
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        item = copy->GetComponent<HintItem>();
        if (!item) return;
    }
    item->GetTransform().SetLocalScale(glm::vec3(1.0f));
    // Filled before it is activated, so the previous text never shows.
    item->SetInfo(data.info, data.iconName, data.info2, [this](HintItem& i) { RecoveryItem(i); });
    item->GameObject().SetActive(true);
    _hintItems.insert(_hintItems.begin(), engine::Ref<HintItem>(item));
    SortPosition();
}

void HintUI::RecoveryItem(HintItem& item) {
    // Finds a toast that left on timeout; one sent away by ShowHint is already out of the list.
    std::erase_if(_hintItems, [&](const engine::Ref<HintItem>& r) { return r.Get() == &item; });
    // Queued once, however many ends it was sent through.
    if (std::none_of(_recoveryItems.begin(), _recoveryItems.end(), [&](const auto& r) { return r.Get() == &item; }))
        _recoveryItems.emplace_back(&item);
}

// Walks from oldest to newest, stepping one row down for a live toast and one up for a leaving
// one. A single live toast starts at k = 0, steps to -1 and sits at y = -70.
void HintUI::SortPosition() {
    int k = static_cast<int>(_hintItems.size()) - 1;
    for (auto it = _hintItems.rbegin(); it != _hintItems.rend(); ++it) {
        HintItem* item = it->Get();
        if (!item) continue;
        k += item->isEnd ? 1 : -1;
        item->GetTransform().SetLocalPosition({0.0f, static_cast<float>(k) * kRowHeight, 0.0f});
    }
}
