#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine
namespace Config {
class ShopData;
}
class BoxItem;
class UIButton;

class BoxUIBase : public PopAnimUIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Txt_TextOpenTimes", "Content/BG/TextTimes/TextOpenTimes", UIBindKind::Txt},
        {"Gobj_Item", "Content/BG/BoxParent/Item", UIBindKind::Gobj, UIBindNeed::Required, "BoxItem"},
        {"Btn_BGClose", "Content/BG/BGClose", UIBindKind::Btn},
        {"Gobj_Pos1", "Content/Btn/Pos1", UIBindKind::Gobj},
        {"Gobj_Pos2", "Content/Btn/Pos2", UIBindKind::Gobj},
        {"Gobj_Pos3", "Content/Btn/Pos3", UIBindKind::Gobj},
        {"Btn_BtnOne", "Content/Btn/BtnOne", UIBindKind::Btn},
        {"Btn_BtnThree", "Content/Btn/BtnThree", UIBindKind::Btn},
        {"Btn_BtnClose", "Content/Btn/BtnClose", UIBindKind::Btn},
        {"Btn_BtnCloseEnd", "Content/Btn/BtnCloseEnd", UIBindKind::Btn},
        {"Img_ImgBest", "Content/Best/ImgBest", UIBindKind::Img},
        {"Img_SpriteBig", "Content/SpriteBig", UIBindKind::Img},
        {"Img_SpriteNomal", "Content/SpriteNomal", UIBindKind::Img},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_Item, Gobj_Pos1, Gobj_Pos2, Gobj_Pos3;
    engine::Ref<engine::Text> Txt_TextOpenTimes;
    engine::Ref<UIButton> Btn_BGClose, Btn_BtnOne, Btn_BtnThree, Btn_BtnClose, Btn_BtnCloseEnd;
    engine::Ref<engine::Image> Img_ImgBest, Img_SpriteBig, Img_SpriteNomal;
};

// Pick-a-box: nine boxes hiding coin amounts and one to three openings a visit. The first time
// the openings run out, one or three more are offered for a video. The persisted count of
// opened boxes brings the best prize (a locked skin, else 1888 coins) on the 50th opening,
// 150 openings later, then every 200. Closing opens the roulette when it is due today.
class BoxUI : public BoxUIBase {
public:
    static constexpr const char* NAME = "BoxUI";
    static constexpr const char* AdKeyOne = "boxone";
    static constexpr const char* AdKeyThree = "boxthree";
    static constexpr const char* NoOpeningsHint = "可打开次数不足";
    static constexpr int BoxCount = 9;

    static inline int _opentimes = 0;
    static inline bool canSeeAd = false;
    static int OpenTimes() { return _opentimes; }

    std::array<engine::Ref<engine::SceneObject>, 3> BtnPos;
    std::vector<engine::Ref<BoxItem>> boxitem;
    int BestAwardNeedCount = 1000;
    const Config::ShopData* bestSkinData = nullptr;

    // Openings the best prize needs after `bestCount` best prizes: 50, 150, then 200.
    static int BestAwardNeed(int bestCount);

    ~BoxUI() override;
    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void InitAllItem();
    void ResetShow();
    void CurOpenTime(int value);
    void OnChoosePos(BoxItem& box);
    void BtnEvnt_BGClose();
    void BtnEvnt_BtnClose();
    void BtnEvnt_BtnOne();
    void BtnEvnt_BtnThree();
    void AdOneCallback(const std::string& key);
    void AdThreeCallback(const std::string& key);

private:
    void RandomPos();
    void RandomNum();
    void BestSkin();
    void ShowOffer(bool show);
    void AskVideo(bool three);
    void OnVideoFailed(const std::string& key);
    void OnVideoAvailable(bool available);
    void AddOpenings(int count);
    bool watchingVideo_ = false;
    bool waitingVideo_ = false;
    uint64_t videoRequest_ = 0;  // the latest request this screen made
    int keptOpenings_ = 0;       // won by a video that ended after the screen closed: the next visit's
};
