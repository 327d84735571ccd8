/*
 * Shows one box as closed or opened and passes a click on it to a handler supplied by its owner.
 * SetValue fills in the award, stores the handler and closes the box; a click then hands the box
 * itself to the handler, which decides whether to call ShowState(true).
 */
#include "game/rewards/BoxItem.h"

#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIButton.h"

namespace {
const bool kRegisteredBoxItem = engine::RegisterComponent<BoxItem>("BoxItem", [](engine::FieldList<BoxItem>& f) {
    f.Field("BtnChoose", &BoxItem::BtnChoose)
        .Field("ObjRedPackage", &BoxItem::ObjRedPackage)
        .Field("ObjAward", &BoxItem::ObjAward)
        .Field("ImgAward", &BoxItem::ImgAward)
        .Field("TextAward", &BoxItem::TextAward);
});
}  // namespace

void BoxItem::Start() {
    // The listener holds a Ref instead of a raw pointer, so a click arriving after the box is gone
    // does nothing.
    if (UIButton* button = BtnChoose.Get())
        button->onClick.AddListener([ref = engine::Ref<BoxItem>(this)] {
            if (BoxItem* box = ref.Get()) box->BtnEvnt_Choose();
        });
}

void BoxItem::SetValue(int num, const std::string& sprite, std::function<void(BoxItem&)> onChoose) {
    Num = num;
    OnChoose = std::move(onChoose);
    ShowAward(sprite, std::to_string(num));
    ShowState(false);
}

void BoxItem::ShowAward(const std::string& sprite, const std::string& text) {
    if (engine::Text* t = TextAward.Get()) t->text = text;
    if (engine::Image* image = ImgAward.Get()) {
        image->sprite = sprite;
        image->SetNativeSize();
    }
}

void BoxItem::ShowState(bool opened) {
    isopend = opened;
    if (engine::SceneObject* closed = ObjRedPackage.Get()) closed->SetActive(!opened);
    if (engine::SceneObject* award = ObjAward.Get()) award->SetActive(opened);
}

void BoxItem::BtnEvnt_Choose() {
    // An opened box ignores clicks. The click itself does not open the box, so it can be chosen
    // again until ShowState(true) runs.
    if (isopend || !OnChoose) return;
    OnChoose(*this);
}
