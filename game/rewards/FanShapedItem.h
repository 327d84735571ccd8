#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/tween/Tween.h"
#include "game/config/RouletteConfig.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// One sector of the roulette wheel: a coloured pie slice (a radial fill, started by the
// sector's turn) with its award's icon and number held inside the slice.
class FanShapedItem : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> CvsG_Item;
    engine::Ref<engine::Image> Img_Circle;
    engine::Ref<engine::Image> Img_Icon;
    engine::Ref<engine::RectTransform> RTrans_Reward;
    std::vector<engine::Ref<engine::Text>> Txt_Nums;
    float IconDistance = 150.0f;
    std::string _coinSpt_small;
    std::string _coinSpt_big;
    int ChangeCoinIcon = 5000;
    // The slice's span on the wheel, degrees counter-clockwise from the wheel's top.
    float StartAngle = 0.0f;
    float EndAngle = 0.0f;
    RouletteItemInfo Info;

    // Icons wider than this are scaled down to it.
    static constexpr float MaxIconWidth = 90.0f;
    static constexpr float LayoutTime = 0.5f;

    void Init(const RouletteItemInfo& info, engine::Color color, int index, int count, bool animate);
    void SetIcon(const std::string& sprite);
    void CalculatePostion(int index, int count, bool animate);
    void FadeIn();
    void FadeOut();
    void OnDestroy() override;

private:
    engine::Tween fill_, holderMove_, holderTurn_, turn_;
};
