/*
 * Runs one box of a choice: closed, opening through a chain of tweens, or open with its award.
 * ShowState and PlayOpen both go through StopOpening, which settles any opening in progress, so a
 * waiting callback runs even when the animation is cut short.
 */
#include "game/ui/screens/BoxItem.h"

#include <utility>

#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"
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
    if (UIButton* button = BtnChoose.Get())
        button->onClick.AddListener([ref = engine::Ref<BoxItem>(this)] {
            if (BoxItem* box = ref.Get()) box->BtnEvnt_Choose();
        });
}

// Also resets a used box: ShowState(false) ends a running opening and closes the box again.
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

void BoxItem::StopOpening() {
    opening_ = false;
    // The member is emptied before the call, so a callback that leads back here does not run
    // twice.
    if (std::function<void()> opened = std::exchange(opened_, {})) opened();
    for (engine::SceneObject* part : {ObjRedPackage.Get(), ObjAward.Get()}) {
        if (!part) continue;
        // Killing a tween can leave the part shifted or scaled midway, hence the reset to rest
        // position and size.
        engine::DOKill(part->GetTransform());
        part->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        part->GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
}

void BoxItem::ShowState(bool opened) {
    StopOpening();
    isopend = opened;
    if (engine::SceneObject* closed = ObjRedPackage.Get()) closed->SetActive(!opened);
    if (engine::SceneObject* award = ObjAward.Get()) award->SetActive(opened);
}

void BoxItem::PlayOpen(std::function<void()> opened) {
    engine::SceneObject* closed = ObjRedPackage.Get();
    // With no visible box to shake, the award appears at once and the callback runs immediately.
    if (!closed || !closed->ActiveInHierarchy()) {
        ShowState(true);
        if (opened) opened();
        return;
    }
    // Has to precede the assignments below: it would run and clear the new callback, and reset
    // opening_.
    StopOpening();
    // Set at the start, not the end, so that BtnEvnt_Choose ignores taps during the animation.
    isopend = true;
    opening_ = true;
    opened_ = std::move(opened);
    engine::Transform& lid = closed->GetTransform();
    const engine::Ref<BoxItem> self(this);
    // A shake (four swings side to side: canvases draw no turn), a swell, then the award in
    // place of the box.
    lid.SetLocalPosition({-ShakeDistance, 0.0f, 0.0f});
    // Four legs of ShakeTime / 4 take ShakeTime in all. Starting at the left, they end at the left
    // again, so the completion step recentres the box.
    engine::DOLocalMove(lid, {ShakeDistance, 0.0f, 0.0f}, ShakeTime / 4.0f)
        .SetLoops(4, engine::LoopType::Yoyo)
        .SetLink(*this)
        .OnComplete([self] {
            BoxItem* box = self.Get();
            engine::SceneObject* lidObject = box ? box->ObjRedPackage.Get() : nullptr;
            if (!lidObject) return;
            lidObject->GetTransform().SetLocalPosition(glm::vec3(0.0f));
            // The box stays at 1.25 until ShowState, through StopOpening, sets it back to 1.
            engine::DOScale(lidObject->GetTransform(), 1.25f, SwellTime)
                .SetEase(engine::Ease::OutQuad)
                .SetLink(*box)
                .OnComplete([self] {
                    BoxItem* opened = self.Get();
                    if (!opened) return;
                    opened->ShowState(true);  // which also runs the opening's callback
                    if (engine::SceneObject* award = opened->ObjAward.Get()) {
                        // Must follow ShowState, which resets the award's scale to 1; the pop then
                        // grows it from 0.4.
                        award->GetTransform().SetLocalScale(glm::vec3(0.4f));
                        engine::DOScale(award->GetTransform(), 1.0f, PopTime)
                            .SetEase(engine::Ease::OutBack)
                            .SetLink(*opened);
                    }
                });
        });
}

void BoxItem::OnDestroy() {
    for (engine::SceneObject* part : {ObjRedPackage.Get(), ObjAward.Get()})
        if (part) engine::DOKill(part->GetTransform());
}

void BoxItem::BtnEvnt_Choose() {
    // Ignores taps on an opening or open box, and on one that SetValue has not yet given a
    // handler.
    if (isopend || !OnChoose) return;
    OnChoose(*this);
}
