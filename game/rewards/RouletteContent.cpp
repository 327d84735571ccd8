/*
 * Keeps the wheel's award list in the player prefs, builds the sectors from it and runs the spin.
 * Init must come first, as it loads and checks the stored list; Show then repairs that list or
 * builds a new one, saves it and lays out the sectors; Play picks an entry and starts the turn,
 * and OnRotateComplete hands the award to OnSpinComplete. Entry i of _awardList belongs to sector
 * i of _fanItemList, and code that reorders one has to keep the other in step.
 */
#include "game/rewards/RouletteContent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/resources/ContentJson.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/config/ConfigTables.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/rewards/FanShapedItem.h"
#include "game/skins/SkinManager.h"

namespace {
const bool kRegisteredRouletteContent =
    engine::RegisterComponent<RouletteContent>("RouletteContent", [](engine::FieldList<RouletteContent>& f) {
        f.Field("_config", &RouletteContent::_config)
            .Field("_fanItem", &RouletteContent::_fanItem)
            .Field("_rotateCurve", &RouletteContent::_rotateCurve)
            .Field("_rotateDuration", &RouletteContent::_rotateDuration);
    });

constexpr float kFadeTime = 0.5f;
constexpr const char* kTag = "Roulette";

// An int member of an award entry: absent reads as 0.
bool ReadInt(const nlohmann::json& entry, const char* name, size_t index, int& out, std::string& error) {
    const auto it = entry.find(name);
    // Success with out untouched, so the value for an absent member is whatever the caller put
    // there beforehand.
    if (it == entry.end()) return true;
    if (!it->is_number_integer() || *it < std::numeric_limits<int>::min() || *it > std::numeric_limits<int>::max()) {
        error = "list[" + std::to_string(index) + "]." + name + " is not a whole number of 32 bits";
        return false;
    }
    out = it->get<int>();
    return true;
}
}  // namespace

// ---- the stored list -----------------------------------------------------------------

std::string RouletteContent::ToJson(const std::vector<RouletteItemInfo>& list) {
    // LoadAwardList refuses text longer than MaxListText, so a wordier form written here could be
    // rejected on the next load.
    std::string out = "{\"list\":[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += "{\"Weight\":" + std::to_string(list[i].Weight) +
               ",\"Type\":" + std::to_string(static_cast<int>(list[i].Type)) +
               ",\"Num\":" + std::to_string(list[i].Num) + "}";
    }
    return out + "]}";
}

bool RouletteContent::FromJson(const std::string& text, std::vector<RouletteItemInfo>& list, std::string& error) {
    nlohmann::json j;
    if (std::string why; !engine::ParseJson(text, "the award list", j, why)) {
        error = why;
        return false;
    }
    if (!j.is_object() || !j.contains("list") || !j["list"].is_array()) {
        error = "not an object with the array member \"list\"";
        return false;
    }
    std::vector<RouletteItemInfo> parsed;
    for (size_t i = 0; i < j["list"].size(); ++i) {
        const nlohmann::json& entry = j["list"][i];
        if (!entry.is_object()) {
            error = "list[" + std::to_string(i) + "] is not an object";
            return false;
        }
        RouletteItemInfo info;
        int type = 0;
        if (!ReadInt(entry, "Weight", i, info.Weight, error) || !ReadInt(entry, "Type", i, type, error) ||
            !ReadInt(entry, "Num", i, info.Num, error))
            return false;
        // Checked while still an int, so that no other number is cast to EAwardType. An absent
        // Type stays 0 and reads as coins.
        if (type != static_cast<int>(EAwardType::Coin) && type != static_cast<int>(EAwardType::Skin)) {
            error = "list[" + std::to_string(i) + "].Type is " + std::to_string(type) + ", not 0 (coins) or 1 (skin)";
            return false;
        }
        info.Type = static_cast<EAwardType>(type);
        parsed.push_back(info);
    }
    // The caller's list is replaced only once every entry has been read; on an error it keeps its
    // old content.
    list = std::move(parsed);
    return true;
}

// Has to run before the next SaveAwardList, which overwrites the stored text under AwardListKey.
void RouletteContent::KeepUnreadableText(const std::string& text, const std::string& why) {
    // An older kept text with other content is not overwritten.
    const std::string aside = Extend::PlayerPrefsValues::KeepAside(AwardListBadKey, text);
    engine::Log::Error(kTag, std::string("playerprefs value with key [") + AwardListKey + "] is not an award list (" +
                                 why + "); kept under [" + aside + "], building a fresh list");
}

bool RouletteContent::OfferableSkin(int id) {
    // The sign test comes before the cast, because -1 would turn into 4294967295 as an unsigned
    // ID.
    if (id <= 0 || static_cast<uint32_t>(id) == Const::SKINID_SIGN) return false;
    const Config::ShopData* row = SkinManager::Instance().GetSkinData(static_cast<uint32_t>(id));
    return row && row->ShopType == static_cast<int>(Config::EShopType::Other);
}

// Returns an empty string for an acceptable list, otherwise the reason for refusing it. A list
// shorter than the configuration is fine, since spins may remove entries. Whether a skin is still
// in the pool is not asked here; InitAwardList replaces those that are not.
std::string RouletteContent::CheckAwardList(const std::vector<RouletteItemInfo>& list) const {
    const RouletteConfig* config = _config.Get();
    if (!config || config->RouletteItems.empty()) return "there is no configuration it could come from";
    const std::vector<RouletteItemInfo>& items = config->RouletteItems;
    if (list.size() > items.size())
        return "it holds " + std::to_string(list.size()) + " entries, the configuration makes at most " +
               std::to_string(items.size());
    std::map<int, size_t> freeSlots;  // configured entries of each weight not matched yet
    // Weight is the one member that building and repairing leave alone, so it ties a stored entry
    // to a configured one. With configured weights 10, 10 and 20, a third stored 10 finds no free
    // slot and the list is refused.
    for (const RouletteItemInfo& item : items) ++freeSlots[item.Weight];
    const int fallbackCoins = items.back().Num;
    for (size_t i = 0; i < list.size(); ++i) {
        const RouletteItemInfo& entry = list[i];
        const std::string where = "list[" + std::to_string(i) + "]";
        const auto slot = freeSlots.find(entry.Weight);
        if (slot == freeSlots.end() || slot->second == 0)
            return where + ".Weight is " + std::to_string(entry.Weight) +
                   (slot == freeSlots.end() ? ", which no configured entry has" : ", more often than configured");
        --slot->second;
        if (std::find(items.begin(), items.end(), entry) != items.end()) continue;
        // Besides its own configured award, an entry may pay the last configured entry's Num,
        // because InitAwardList writes that amount when the skin pool runs dry.
        if (entry.Type == EAwardType::Coin && entry.Num != fallbackCoins)
            return where + " pays " + std::to_string(entry.Num) + " coins, which no configured entry pays";
        if (entry.Type == EAwardType::Skin && !OfferableSkin(entry.Num))
            return where + " names skin " + std::to_string(entry.Num) + ", which is no skin the wheel offers";
    }
    return {};
}

void RouletteContent::SaveAwardList() {
    // The store object exists only after LoadAwardList has created it; before that, saving does
    // nothing.
    if (_awardListStr) _awardListStr->SetValue(ToJson(_awardList));
}

// ---- building and repairing ----------------------------------------------------------

void RouletteContent::Init() {
    _fanItemList.clear();
    // The template itself serves as sector 0, so InitRoulette makes copies only from the second
    // sector on.
    if (_fanItem) _fanItemList.emplace_back(_fanItem.Get());
    if (const RouletteConfig* config = _config.Get()) {
        // A weight problem is logged but does not stop the stored list from loading.
        if (std::string problem = CheckRouletteWeights(config->RouletteItems); !problem.empty())
            engine::Log::Error(kTag, "'" + GameObject().Name() + "': RouletteConfig: " + problem);
    } else {
        engine::Log::Error(kTag,
                           "'" + GameObject().Name() + "': RouletteContent._config is not set; the wheel stays empty");
    }
    LoadAwardList();
}

void RouletteContent::LoadAwardList() {
    _awardListStr = std::make_unique<Extend::PlayerPrefsValues::PrefsString>(AwardListKey, "");
    // Cleared before any check, so each early return below leaves an empty list, which
    // InitAwardList takes as the signal to build a new one.
    _awardList.clear();
    const std::string text = _awardListStr->GetValue();
    if (text.empty()) return;
    // Longer than any list the configuration makes: refused unread, so the work stays bounded.
    const RouletteConfig* config = _config.Get();
    const size_t longest = MaxListText(config ? config->RouletteItems.size() : 0);
    if (text.size() > longest) {
        KeepUnreadableText(text, "it is " + std::to_string(text.size()) +
                                     " characters long, a list of this wheel at most " + std::to_string(longest));
        return;
    }
    std::vector<RouletteItemInfo> stored;
    std::string error;
    if (!FromJson(text, stored, error)) {
        KeepUnreadableText(text, error);
        return;
    }
    // A list the configuration could not have made (coins taken, an unknown skin, more sectors
    // than configured) is replaced as a whole.
    if (std::string problem = CheckAwardList(stored); !problem.empty()) {
        KeepUnreadableText(text, problem);
        return;
    }
    _awardList = std::move(stored);
}

void RouletteContent::FillSkinPool() {
    // Refilled on each InitAwardList, so what DrawSkin removes is gone only for that one pass.
    _awardSkins.clear();
    for (const Config::ShopData* row : SkinManager::Instance().GetLockSkin(Config::EShopType::Other, false))
        _awardSkins.push_back(row->ID);
}

// Takes the drawn ID out of the pool so that a later draw cannot pick the same element again.
// Returns 0 when the pool is empty, which callers test as "no skin".
uint32_t RouletteContent::DrawSkin() {
    if (_awardSkins.empty()) return 0;
    // The upper bound of Next has to be exclusive: the result is used directly as an index, here
    // and in the shuffle of InitAwardList.
    const int i = CommonFunction::Next(0, static_cast<int>(_awardSkins.size()));
    const uint32_t id = _awardSkins[static_cast<size_t>(i)];
    _awardSkins.erase(_awardSkins.begin() + i);
    return id;
}

void RouletteContent::InitAwardList() {
    FillSkinPool();
    const RouletteConfig* config = _config.Get();
    // A list that still has entries is kept and only its skins are looked at: one no longer in the
    // pool is swapped for a drawn skin, or for coins if none is left. The entry's weight and
    // position stay as they were.
    if (!_awardList.empty()) {
        const int fallbackCoins = config && !config->RouletteItems.empty() ? config->RouletteItems.back().Num : 0;
        for (RouletteItemInfo& entry : _awardList) {
            if (entry.Type != EAwardType::Skin) continue;
            if (std::find(_awardSkins.begin(), _awardSkins.end(), static_cast<uint32_t>(entry.Num)) !=
                _awardSkins.end())
                continue;
            if (const uint32_t id = DrawSkin()) {
                entry.Num = static_cast<int>(id);
            } else {
                entry.Type = EAwardType::Coin;
                entry.Num = fallbackCoins;
            }
        }
    } else if (config) {
        _awardList = config->RouletteItems;
        // The lowest weights become skins; then a shuffle.
        std::stable_sort(_awardList.begin(), _awardList.end(),
                         [](const RouletteItemInfo& a, const RouletteItemInfo& b) { return a.Weight < b.Weight; });
        const size_t skins = static_cast<size_t>(std::max(0, config->AwardSkinCount));
        // If the pool runs out early, the remaining entries keep their configured award. With
        // AwardSkinCount 2 and one skin available, only the lowest weight becomes a skin.
        for (size_t i = 0; i < std::min(skins, _awardList.size()); ++i) {
            if (const uint32_t id = DrawSkin()) {
                _awardList[i].Type = EAwardType::Skin;
                _awardList[i].Num = static_cast<int>(id);
            }
        }
        const int count = static_cast<int>(_awardList.size());
        // Each position swaps with a random one from itself to the end, so places already settled
        // are not touched again.
        for (int p = 0; p < count; ++p) std::swap(_awardList[p], _awardList[CommonFunction::Next(p, count)]);
    }
    // Saved on both paths, so the next load finds the repaired or new list.
    SaveAwardList();
}

engine::Color RouletteContent::GetColor(int index) const {
    const RouletteConfig* config = _config.Get();
    // A negative index must be caught here, since the cast to size_t would make it huge.
    if (!config || config->Color.empty() || index < 0) return engine::Color::White();
    // Too few colours is a content fault; the colours repeat rather than leave a sector blank.
    return config->Color[static_cast<size_t>(index) % config->Color.size()];
}

void RouletteContent::InitRoulette() {
    FanShapedItem* templateItem = _fanItem.Get();
    if (!templateItem) return;
    // Old fades would otherwise compete with the new ones for the same alpha.
    for (engine::Tween& t : fades_) t.Kill();
    fades_.clear();
    const size_t count = _awardList.size();
    // Taken before the loop adds copies: on the first build only the template is listed, so the
    // sectors are placed at once; later calls animate from the existing layout.
    const bool animate = _fanItemList.size() > 1;
    for (size_t i = 0; i < count; ++i) {
        if (i >= _fanItemList.size()) {
            engine::SceneObject* copy =
                engine::Engine::Current().World().Instantiate(templateItem->GameObject(), &GetTransform());
            _fanItemList.emplace_back(copy ? copy->GetComponent<FanShapedItem>() : nullptr);
        }
        FanShapedItem* sector = _fanItemList[i].Get();
        if (!sector) continue;
        // Reused sectors and fresh copies alike are switched on, so a copy shows even if the
        // template is inactive.
        sector->GameObject().SetActive(true);
        if (engine::CanvasGroup* group = sector->CvsG_Item.Get())
            fades_.push_back(engine::DOFade(*group, 1.0f, kFadeTime).SetLink(*sector));
        sector->Init(_awardList[i], GetColor(static_cast<int>(i)), static_cast<int>(i), static_cast<int>(count),
                     animate);
    }
    // Sectors beyond the list stay in _fanItemList for reuse and are only faded. The delay of
    // kFadeTime, 0.5 seconds, matches FanShapedItem::LayoutTime, so they vanish once the others
    // have finished moving.
    for (size_t i = count; i < _fanItemList.size(); ++i) {
        FanShapedItem* sector = _fanItemList[i].Get();
        if (!sector) continue;
        if (engine::CanvasGroup* group = sector->CvsG_Item.Get())
            fades_.push_back(engine::DOFade(*group, 0.0f, kFadeTime).SetDelay(kFadeTime).SetLink(*sector));
    }
}

void RouletteContent::Show() {
    InitAwardList();
    InitRoulette();
}

// ---- the draw and the spin -----------------------------------------------------------

int RouletteContent::RandomAwardIndex(const std::vector<RouletteItemInfo>& list) {
    // Callers have to check for -1, the result for an empty list.
    if (list.empty()) return -1;
    int best = 0;
    // The highest weight wins and the earliest of equals keeps the place, so the result depends on
    // the list alone: weights 5, 20, 20 give index 1.
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i].Weight > 0 && list[i].Weight > list[static_cast<size_t>(best)].Weight) best = static_cast<int>(i);
    return best;
}

int RouletteContent::PickStopAngle(float startAngle, float endAngle, engine::Random& random) {
    // The one-degree margins keep the stop off the slice's edges, and the lower one also absorbs
    // the truncation to int. A slice from 90 to 135 draws between 91 and 134.
    float low = startAngle + 1.0f, high = endAngle - 1.0f;
    if (low > high) low = high = (startAngle + endAngle) * 0.5f;
    return static_cast<int>(random.Range(low, high));
}

bool RouletteContent::Play(bool /*isFree*/) {
    const int index = RandomAwardIndex();
    if (index < 0 || static_cast<size_t>(index) >= _fanItemList.size()) return false;
    FanShapedItem* sector = _fanItemList[static_cast<size_t>(index)].Get();
    // Refuses to spin when the sector does not show the award it would pay, for instance after the
    // award list has changed without a new InitRoulette.
    if (!sector || !(sector->Info == _awardList[static_cast<size_t>(index)])) return false;
    // Stored for OnRotateComplete, which looks the award up by this index when the turn ends.
    _awardIndex = index;
    stopAngle_ = PickStopAngle(sector->StartAngle, sector->EndAngle, CommonFunction::Random());
    spin_.Kill();
    // The stop angle is subtracted because sector angles grow counter-clockwise: a point 100
    // degrees round from the top needs a turn of -100 to come up to it.
    spin_ = engine::DOLocalRotate(GetTransform(), {0.0f, 0.0f, SpinTurns - static_cast<float>(stopAngle_)},
                                  _rotateDuration, engine::RotateMode::FastBeyond360)
                .SetEase(_rotateCurve)
                .SetLink(*this)
                .OnComplete([this] { OnRotateComplete(); });
    return true;
}

// Finds the sector from what is displayed, using each slice's current turn and fill, and does not
// consult _awardIndex. Null when no visible slice covers the pointer.
FanShapedItem* RouletteContent::SectorUnderPointer() const {
    for (const engine::Ref<FanShapedItem>& ref : _fanItemList) {
        FanShapedItem* sector = ref.Get();
        if (!sector || !sector->GameObject().ActiveInHierarchy()) continue;
        // A sector fading out is not what the eye reads; one at least half shown is.
        if (const engine::CanvasGroup* group = sector->CvsG_Item.Get(); group && group->alpha < 0.5f) continue;
        const engine::Image* slice = sector->Img_Circle.Get();
        if (!slice || !slice->GameObject().ActiveInHierarchy() || slice->fillAmount <= 0.0f) continue;
        // The pie starts at the slice's turn on screen and spans fill × 360 degrees, counter-
        // clockwise unless it fills clockwise (as the canvas draws it).
        const float start = slice->GetTransform().EulerAngles().z;
        const float span = std::min(slice->fillAmount, 1.0f) * 360.0f;
        const float from = slice->fillClockwise ? start - PointerAngle : PointerAngle - start;
        // Wraps the difference into 0 to 360 so that slices crossing zero work. For a pointer at 0
        // and a counter-clockwise slice starting at 330 with a span of 45, from is -330 and into
        // is 30, which lies inside.
        const float into = from - 360.0f * std::floor(from / 360.0f);
        if (into < span) return sector;
    }
    return nullptr;
}

void RouletteContent::OnRotateComplete() {
    if (_awardIndex < 0 || static_cast<size_t>(_awardIndex) >= _awardList.size()) return;
    const size_t index = static_cast<size_t>(_awardIndex);
    if (index < _fanItemList.size()) {
        // A copy of the Ref, because erasing the element would invalidate a reference to it.
        engine::Ref<FanShapedItem> won = _fanItemList[index];
        if (FanShapedItem* sector = won.Get()) sector->GetTransform().SetAsFirstSibling();
        _fanItemList.erase(_fanItemList.begin() + static_cast<std::ptrdiff_t>(index));
        // The won sector goes to the end so that the ones after it move down one place, just as
        // the entries do when the award is erased below. With four entries and index 1 won,
        // sectors 0, 2, 3 line up with the three remaining awards and the won sector becomes the
        // spare that InitRoulette fades out.
        _fanItemList.push_back(won);
    }
    // Copied before the erase, since the callback still needs the award afterwards.
    const RouletteItemInfo entry = _awardList[index];
    if (const RouletteConfig* config = _config.Get(); config && config->DeleteAfterSpin) {
        _awardList.erase(_awardList.begin() + static_cast<std::ptrdiff_t>(index));
        // The shorter list is saved before the callback runs, so the stored list no longer offers
        // the award by the time it is handed out.
        SaveAwardList();
    }
    if (OnSpinComplete) OnSpinComplete(entry);
}

void RouletteContent::OnDestroy() {
    // The spin's completion handler captures this, so the tween must not outlive the component.
    spin_.Kill();
    for (engine::Tween& t : fades_) t.Kill();
}
