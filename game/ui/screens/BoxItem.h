#pragma once
#include <functional>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine
class UIButton;

// One treasure box: closed art until chosen, then its award (a picture and a number), shown
// after a short opening animation.
class BoxItem : public engine::Component {
public:
    engine::Ref<UIButton> BtnChoose;
    engine::Ref<engine::SceneObject> ObjRedPackage;
    engine::Ref<engine::SceneObject> ObjAward;
    engine::Ref<engine::Image> ImgAward;
    engine::Ref<engine::Text> TextAward;
    bool isopend = false;
    int Num = 0;
    std::function<void(BoxItem&)> OnChoose;

    void Start() override;
    void SetValue(int num, const std::string& sprite, std::function<void(BoxItem&)> onChoose);
    // The award shown in place of the amount (the best prize): a picture at its natural size.
    void ShowAward(const std::string& sprite, const std::string& text);
    void ShowState(bool opened);
    // The opening as the player sees it: the closed box shakes and swells, then the award pops
    // in (OpenTime in all) and `opened` runs. The box counts as opened from the start: it cannot
    // be chosen twice. An opening cut short (the box reset) still runs `opened`.
    void PlayOpen(std::function<void()> opened = {});
    bool Opening() const { return opening_; }
    void BtnEvnt_Choose();
    void OnDestroy() override;

    static constexpr float ShakeTime = 0.32f;
    static constexpr float ShakeDistance = 7.0f;
    static constexpr float SwellTime = 0.14f;
    static constexpr float PopTime = 0.2f;
    static constexpr float OpenTime = ShakeTime + SwellTime + PopTime;

private:
    void StopOpening();
    bool opening_ = false;
    std::function<void()> opened_;
};
