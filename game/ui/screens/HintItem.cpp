/*
 * Carries one toast from filling to hand-back. SetInfo writes the texts fully transparent, notes
 * the time and starts the fade-in; FixedUpdate watches the clock and starts EndAnimation, which
 * fades the toast out, lifts it, switches it off and calls back. Both phases first stop the tweens
 * of the phase before. isUsed holds from SetInfo until the toast begins to leave, and isEnd is set
 * from then on.
 */
#include "game/ui/screens/HintItem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
// The strings are the field names used in content, so they have to stay as they are even if a
// member is renamed.
const bool kRegisteredHintItem = engine::RegisterComponent<HintItem>("HintItem", [](engine::FieldList<HintItem>& f) {
    f.Field("Img_BG", &HintItem::Img_BG)
        .Field("Txt_info", &HintItem::Txt_info)
        .Field("Img_ItemIcon", &HintItem::Img_ItemIcon)
        .Field("Txt_info2", &HintItem::Txt_info2);
});

double ItemNow() { return engine::Engine::Current().Time().time; }

template <class G>
bool Shown(const engine::Ref<G>& g) {
    // Looks at the object's own active flag, so an icon that SetInfo switched off gets no fade.
    return g && g->GameObject().ActiveSelf();
}
}  // namespace

void HintItem::FitText(engine::Text& text) {
    // Remembered from the first hint only; each later hint starts from this size, so a short hint
    // after a long one is large again.
    if (designedFontSize_ == 0) designedFontSize_ = text.fontSize;
    text.fontSize = designedFontSize_;
    const engine::RectTransform* rect = text.Rect();
    const float room = rect ? rect->Size().x : 0.0f;
    // Measured after the size was reset above, since the scaling below assumes a width taken at
    // the designed size.
    const float needed = text.PreferredWidth();
    // Never so small that it cannot be read at a glance.
    constexpr int kSmallest = 18;
    // With size 40, room 300 and a needed width of 400 the size becomes 30; a needed width of 1000
    // would give 12 and is held at 18.
    if (room > 0.0f && needed > room)
        text.fontSize = std::max(kSmallest, static_cast<int>(static_cast<float>(designedFontSize_) * room / needed));
}

void HintItem::SetInfo(const std::string& info, const std::string& iconName, const std::string& Info2,
                       std::function<void(HintItem&)> callback) {
    // A reused toast may still be fading or rising from its last hint, and those tweens would
    // fight the new fade-in.
    KillTweens();
    if (engine::Text* t = Txt_info.Get()) {
        t->text = info;
        // The fade-in only animates towards 1, so every part it shows has to start at 0.
        t->color.a = 0.0f;
        FitText(*t);
    }
    float width = 0.0f;
    if (engine::Image* icon = Img_ItemIcon.Get()) {
        if (iconName.empty()) {
            icon->GameObject().SetActive(false);
        } else {
            icon->GameObject().SetActive(true);
            icon->color = engine::Color::White().WithAlpha(0.0f);
            icon->SetNativeSize();
            if (const engine::RectTransform* r = icon->Rect()) width = r->Size().x;
            if (engine::Text* t2 = Txt_info2.Get()) {
                if (Info2.empty()) {
                    t2->text.clear();
                } else {
                    t2->text = Info2;
                    t2->color.a = 0.0f;
                    width += t2->PreferredWidth();
                }
            }
        }
    }
    // Moves the main text left by half of what follows it, which keeps the row centred: an icon of
    // 60 and a second text of 100 give -80. Without an icon the shift is 0.
    if (engine::Text* t = Txt_info.Get()) t->GetTransform().SetLocalPosition({-0.5f * width, 0.0f, 0.0f});
    if (engine::Image* bg = Img_BG.Get()) bg->color = engine::Color::White().WithAlpha(0.0f);
    hideCallBack = std::move(callback);
    // The display time includes the fade-in: leaving starts about 2 seconds from here and takes
    // 0.3 more.
    currentTime = ItemNow();
    isUsed = true;
    isEnd = false;
    StartAnimation();
}

void HintItem::StartAnimation() {
    if (engine::Image* bg = Img_BG.Get()) engine::DOFade(*bg, 1.0f, inAniTime);
    if (engine::Text* t = Txt_info.Get()) engine::DOFade(*t, 1.0f, inAniTime);
    if (Shown(Txt_info2)) engine::DOFade(*Txt_info2.Get(), 1.0f, inAniTime);
    if (Shown(Img_ItemIcon)) engine::DOFade(*Img_ItemIcon.Get(), 1.0f, inAniTime);
}

void HintItem::KillTweens() {
    engine::DOKill(GetTransform());
    if (engine::Image* bg = Img_BG.Get()) engine::DOKill(*bg);
    if (engine::Text* t = Txt_info.Get()) engine::DOKill(*t);
    if (engine::Text* t = Txt_info2.Get()) engine::DOKill(*t);
    if (engine::Image* i = Img_ItemIcon.Get()) engine::DOKill(*i);
}

void HintItem::EndAnimation(std::function<void(HintItem&)> callback) {
    // A toast already leaving starts over from where it is, so its end is told only once.
    KillTweens();
    // Kept on the toast, not in the tween's callback: a callback that small costs no storage.
    endCallBack_ = std::move(callback);
    isEnd = true;
    // Stops FixedUpdate from starting the exit again on its next step.
    isUsed = false;
    if (engine::Image* bg = Img_BG.Get()) engine::DOFade(*bg, 0.0f, outAniTime);
    if (engine::Text* t = Txt_info.Get()) engine::DOFade(*t, 0.0f, outAniTime);
    if (Shown(Txt_info2)) engine::DOFade(*Txt_info2.Get(), 0.0f, outAniTime);
    if (Shown(Img_ItemIcon)) engine::DOFade(*Img_ItemIcon.Get(), 0.0f, outAniTime);
    engine::Transform& t = GetTransform();
    // The rise is relative to the present height, and nothing in this class brings the toast back
    // down afterwards.
    engine::DOLocalMoveY(t, t.LocalPosition().y + RISE, outAniTime)
        .SetEase(engine::Ease::Linear)
        // The tween lives on this toast's own transform, so it never outlives the toast.
        .OnComplete([this] {
            // Switched off before the callback runs, so a callback that shows the toast again is
            // not undone.
            GameObject().SetActive(false);
            // Moved out first: the callback may hand the toast to the next hint at once.
            std::function<void(HintItem&)> done = std::move(endCallBack_);
            if (done) done(*this);
        });
}

void HintItem::FixedUpdate() {
    if (isUsed && ItemNow() - currentTime >= MAX_DISPLAY_TIME) EndAnimation(hideCallBack);
}
