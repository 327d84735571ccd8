#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/config/RouletteConfig.h"
#include "game/core/extend/PrefsValue.h"

namespace engine {
class Random;
}
class FanShapedItem;

// The roulette wheel, on the wheel's turning node. It owns the award list (persisted under
// "Roulette_awardList"), builds and repairs it from the configuration and the locked skins,
// decides the winner before the wheel turns and turns the wheel so that the winning sector
// stops under the pointer at the top.
//
// The winner is the first entry with the largest weight: weights are priorities, and the
// variety comes from the shuffle when the list is built and from the stopping angle.
class RouletteContent : public engine::Component {
public:
    static constexpr const char* AwardListKey = "Roulette_awardList";
    // Where an unreadable stored list is kept, so that nothing the player had is destroyed.
    static constexpr const char* AwardListBadKey = "Roulette_awardList.bad";
    // Twenty full turns before the winning angle.
    static constexpr float SpinTurns = 7200.0f;

    engine::Ref<RouletteConfig> _config;
    engine::Ref<FanShapedItem> _fanItem;
    engine::Ease _rotateCurve = engine::Ease::OutCubic;
    float _rotateDuration = 10.0f;
    std::function<void(const RouletteItemInfo&)> OnSpinComplete;

    void Init();
    void LoadAwardList();
    void Show();
    void InitAwardList();
    void InitRoulette();
    engine::Color GetColor(int index) const;
    // The free flag is the caller's business; every spin turns alike. False (nothing turns)
    // when the winner has no sector.
    bool Play(bool isFree);
    int RandomAwardIndex() const { return RandomAwardIndex(_awardList); }
    void OnRotateComplete();
    void SaveAwardList();
    void Close() {}
    void OnDestroy() override;

    bool Spinning() const { return spin_.IsPlaying(); }
    const std::vector<RouletteItemInfo>& AwardList() const { return _awardList; }
    const std::vector<engine::Ref<FanShapedItem>>& FanItems() const { return _fanItemList; }
    int AwardIndex() const { return _awardIndex; }
    // The whole angle the last spin stopped at (within the winning sector), -1 before one.
    int StopAngle() const { return stopAngle_; }
    // Where the pointer stands: straight up from the wheel's centre, degrees counter-clockwise.
    static constexpr float PointerAngle = 0.0f;
    // The sector the pointer is on as the wheel is drawn now (each visible slice's pie from its
    // turn on screen, its fill and direction), none when no slice covers it. Read from the
    // picture, not from the draw, so that it says what the player sees.
    FanShapedItem* SectorUnderPointer() const;

    // The first entry with the largest weight above 0; the first entry when none is above 0;
    // -1 for an empty list.
    static int RandomAwardIndex(const std::vector<RouletteItemInfo>& list);
    // A whole angle uniformly in [start + 1, end - 1] (the middle of a sector narrower than that).
    static int PickStopAngle(float startAngle, float endAngle, engine::Random& random);
    // The stored form: {"list":[{"Weight":5,"Type":0,"Num":100}]}, without spaces.
    static std::string ToJson(const std::vector<RouletteItemInfo>& list);
    // False (list untouched, `error` says why) when the text is not an award list.
    [[nodiscard]] static bool FromJson(const std::string& text, std::vector<RouletteItemInfo>& list,
                                       std::string& error);
    // Empty when the configuration could have made `list` (building, repairing and deleting won
    // entries): at most as many entries as it has, each of a configured weight (no weight more
    // often than configured), each a configured entry, the last configured entry's coins, or a
    // skin the wheel offers. Otherwise what is wrong, naming the entry. Work is bounded by the
    // configuration's size.
    std::string CheckAwardList(const std::vector<RouletteItemInfo>& list) const;
    // The longest stored text a list of `entries` entries can have: this writer's entries are
    // under 64 characters; twice that leaves room for spacing.
    static constexpr size_t MaxListText(size_t entries) { return 16 + entries * 128; }

private:
    // The ids of the locked skins the wheel may offer, in catalogue order.
    void FillSkinPool();
    // A skin id drawn from the pool and removed from it; 0 when the pool is empty.
    uint32_t DrawSkin();
    void KeepUnreadableText(const std::string& text, const std::string& why);
    // A skin the wheel may put on a sector: in the skin table, of shop type Other, not the
    // sign-in skin (owned or not: the repair replaces an owned one).
    static bool OfferableSkin(int id);

    std::vector<engine::Ref<FanShapedItem>> _fanItemList;
    std::vector<RouletteItemInfo> _awardList;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsString> _awardListStr;
    std::vector<uint32_t> _awardSkins;
    int _awardIndex = -1;
    int stopAngle_ = -1;
    engine::Tween spin_;
    std::vector<engine::Tween> fades_;
};
