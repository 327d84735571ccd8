#pragma once
#include <functional>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// One toast: fades in, stays MAX_DISPLAY_TIME, then fades out while rising 200 units and
// hands itself back through its callback.
// Content fields: "Img_BG", "Txt_info", "Img_ItemIcon", "Txt_info2".
class HintItem : public engine::Component {
public:
    static constexpr float MAX_DISPLAY_TIME = 2.0f;
    static constexpr float inAniTime = 0.1f;
    static constexpr float outAniTime = 0.3f;
    static constexpr float RISE = 200.0f;

    engine::Ref<engine::Image> Img_BG;
    engine::Ref<engine::Text> Txt_info;
    engine::Ref<engine::Image> Img_ItemIcon;
    engine::Ref<engine::Text> Txt_info2;

    bool isUsed = false;
    double currentTime = 0.0;
    bool isEnd = false;
    std::function<void(HintItem&)> hideCallBack;
    std::function<void(HintItem&)> endCallBack_;  // told when the leaving animation ends

    void SetInfo(const std::string& info, const std::string& iconName, const std::string& Info2,
                 std::function<void(HintItem&)> callback);
    void StartAnimation();
    void EndAnimation(std::function<void(HintItem&)> callback);
    void FixedUpdate() override;

private:
    // A hint longer than the toast is written smaller to fit; the template's size is the largest.
    void FitText(engine::Text& text);
    int designedFontSize_ = 0;
    void KillTweens();
};
