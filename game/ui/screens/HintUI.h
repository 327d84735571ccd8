#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class SceneObject;
class Transform;
}  // namespace engine

class HintItem;

// A hint text: "main", or "main#icon#second" (the icon shown between the two texts).
struct HintData {
    std::string info;
    std::string iconName;
    std::string info2;
    static HintData Parse(const std::string& text);
};

class HintUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_Content", "BG/Content", UIBindKind::Gobj},
        {"Gobj_HintItem", "BG/Content/HintItem", UIBindKind::Gobj, UIBindNeed::Required, "HintItem"},
        {"Img_BG", "BG/Content/HintItem/BG", UIBindKind::Img, UIBindNeed::Optional},
        {"Img_ItemIcon", "BG/Content/HintItem/Info/ItemIcon", UIBindKind::Img, UIBindNeed::Optional},
    };
    EUICanvas GetUICanvas() const override { return EUICanvas::Top; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    engine::Ref<engine::SceneObject> Gobj_Content;
    engine::Ref<engine::SceneObject> Gobj_HintItem;
    engine::Ref<engine::Image> Img_BG;
    engine::Ref<engine::Image> Img_ItemIcon;
};

// Owns the toasts: one at a time (a new hint sends the one before away), pooled for reuse.
class HintUI : public HintUIBase {
public:
    static constexpr const char* NAME = "HintUI";
    static constexpr int MAX_HINT_COUNT = 1;
    // Set to the screen's ShowHint when it is initialised.
    static inline std::function<void(const std::string&)> OnShowHint;

    ~HintUI() override;
    void OnInitialize(engine::Transform& uiRoot) override;
    void OnDestory() override;

    void ShowHint(const std::string& info);
    void RecoveryItem(HintItem& item);
    void SortPosition();

    const std::vector<engine::Ref<HintItem>>& HintItems() const { return _hintItems; }
    size_t RecoveredCount() const { return _recoveryItems.size(); }

private:
    std::vector<engine::Ref<HintItem>> _hintItems;  // newest first
    std::deque<engine::Ref<HintItem>> _recoveryItems;
};
