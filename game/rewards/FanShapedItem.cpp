/*
 * Lays out one wheel sector from an award and its place among the others. Init fills in the
 * colour, number and icon, then hands over to CalculatePostion, which derives the angles from
 * index and count and either tweens the parts there or sets them at once. The same sector may be
 * initialised again with another award or count, so each pass overwrites what the previous one
 * left. RouletteContent reads StartAngle, EndAngle and Info back when it spins.
 */
#include "game/rewards/FanShapedItem.h"

#include <cmath>

#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/core/CommonFunction.h"

namespace {
const bool kRegisteredFanShapedItem =
    engine::RegisterComponent<FanShapedItem>("FanShapedItem", [](engine::FieldList<FanShapedItem>& f) {
        f.Field("CvsG_Item", &FanShapedItem::CvsG_Item)
            .Field("Img_Circle", &FanShapedItem::Img_Circle)
            .Field("Img_Icon", &FanShapedItem::Img_Icon)
            .Field("RTrans_Reward", &FanShapedItem::RTrans_Reward)
            .Field("Txt_Nums", &FanShapedItem::Txt_Nums)
            .Field("IconDistance", &FanShapedItem::IconDistance)
            .Field("_coinSpt_small", &FanShapedItem::_coinSpt_small)
            .Field("_coinSpt_big", &FanShapedItem::_coinSpt_big)
            .Field("ChangeCoinIcon", &FanShapedItem::ChangeCoinIcon);
    });

constexpr float kPi = 3.14159265358979f;
}  // namespace

void FanShapedItem::Init(const RouletteItemInfo& info, engine::Color color, int index, int count, bool animate) {
    Info = info;
    if (engine::Image* slice = Img_Circle.Get()) slice->color = color;
    engine::Text* number = Txt_Nums.empty() ? nullptr : Txt_Nums.front().Get();
    // For a skin, Num is a ShopData ID and not an amount, so no number is shown; an ID without a
    // row gives an empty sprite name.
    if (info.Type == EAwardType::Skin) {
        if (number) number->text.clear();
        const Config::ShopData* row =
            Config::ConfigManger::Instance().GetData<Config::ShopData>(static_cast<uint32_t>(info.Num));
        SetIcon(row ? CommonFunction::GetSprite(row->Icon) : std::string());
    } else {
        if (number) number->text = std::to_string(info.Num);
        // The limit itself still gets the small icon: with ChangeCoinIcon at 5000, 5000 coins show
        // the small one and 5001 the big one.
        SetIcon(info.Num > ChangeCoinIcon ? _coinSpt_big : _coinSpt_small);
    }
    CalculatePostion(index, count, animate);
}

void FanShapedItem::SetIcon(const std::string& sprite) {
    engine::Image* icon = Img_Icon.Get();
    if (!icon) return;
    icon->sprite = sprite;
    float scale = 1.0f;
    if (icon->SetNativeSize()) {
        const float width = icon->Rect() ? icon->Rect()->sizeDelta.x : 0.0f;
        // An icon 180 wide gets scale 0.5; one of 90 or less keeps 1.
        if (width > MaxIconWidth) scale = MaxIconWidth / width;
    }
    // Written even when the scale is 1, because an earlier, wider icon may have left a smaller
    // one.
    icon->GetTransform().SetLocalScale({scale, scale, 1.0f});
}

void FanShapedItem::CalculatePostion(int index, int count, bool animate) {
    if (count <= 0) return;
    const float angle = 360.0f / static_cast<float>(count);
    // With count 8 and index 2 a slice is 45 degrees, so the span is 90 to 135. Both fields take
    // their final values here even when the layout is animated, so a spin can use them straight
    // away.
    StartAngle = angle * static_cast<float>(index);
    EndAngle = angle * static_cast<float>(index + 1);
    // The holder sits half a slice round from the slice's start, at IconDistance from the centre;
    // canvases draw no turn, but positions follow the turns of the nodes above.
    const float half = angle * 0.5f * kPi / 180.0f;
    // Does not depend on index, since the sector's own turn adds StartAngle. For count 8 and a
    // distance of 150 this is about (-57.4, 138.6); x is negative because angles grow
    // counter-clockwise from the top.
    const glm::vec3 holderAt{-std::sin(half) * IconDistance, std::cos(half) * IconDistance, 0.0f};
    const glm::vec3 holderTurn{0.0f, 0.0f, angle * 0.5f};
    const glm::vec3 sectorTurn{0.0f, 0.0f, StartAngle};
    const float fill = 1.0f / static_cast<float>(count);
    engine::RectTransform* holder = RTrans_Reward.Get();
    engine::Image* slice = Img_Circle.Get();
    // Layout tweens still running from an earlier call would go on writing over the values set
    // below.
    for (engine::Tween* t : {&fill_, &holderMove_, &holderTurn_, &turn_}) t->Kill();
    if (animate) {
        if (slice) fill_ = engine::DOFillAmount(*slice, fill, LayoutTime).SetLink(*this);
        if (holder) {
            holderMove_ = engine::DOLocalMove(holder->GetTransform(), holderAt, LayoutTime).SetLink(*this);
            holderTurn_ = engine::DOLocalRotate(holder->GetTransform(), holderTurn, LayoutTime).SetLink(*this);
        }
        turn_ = engine::DOLocalRotate(GetTransform(), sectorTurn, LayoutTime).SetLink(*this);
        return;
    }
    if (slice) slice->SetFillAmount(fill);
    if (holder) {
        holder->GetTransform().SetLocalPosition(holderAt);
        holder->GetTransform().SetLocalEulerAngles(holderTurn);
    }
    GetTransform().SetLocalEulerAngles(sectorTurn);
}

// Takes effect at once, without a tween; RouletteContent runs its own DOFade on the same group.
void FanShapedItem::FadeIn() {
    if (engine::CanvasGroup* group = CvsG_Item.Get()) group->alpha = 1.0f;
}

void FanShapedItem::FadeOut() {
    if (engine::CanvasGroup* group = CvsG_Item.Get()) group->alpha = 0.0f;
}

void FanShapedItem::OnDestroy() {
    for (engine::Tween* t : {&fill_, &holderMove_, &holderTurn_, &turn_}) t->Kill();
}
