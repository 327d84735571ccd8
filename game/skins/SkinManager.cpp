/*
 * Keeps the player's owned and switched-on skins as one cached record and mirrors it to a single
 * stored JSON text. The first use parses that text, drops ids the skin table does not know and
 * fills the cache; queries and changes then reach the record through GetSkinPackJD. Unlocking and
 * switching write the whole record back through Save, and switching sends CHANGE_SKIN after that.
 * The try-out id lives beside the record, takes precedence in GetCurSkinID and is not stored. The
 * skin table has to be loaded before the first read for unknown ids to be dropped.
 */
#include "game/skins/SkinManager.h"

#include "engine/resources/ContentJson.h"

#include <algorithm>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/PlayerData.h"

using Config::ConfigManger;
using Config::EShopType;
using Config::ShopData;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The problems of one reading: the first few are named, the rest counted, so a record of a
// hundred thousand bad ids makes one short report.
class Problems {
public:
    static constexpr size_t kNamed = 8;
    explicit Problems(std::vector<std::string>& out) : out_(out), before_(out.size()) {}
    // The tail is written at the end of the scope, so `out` is complete only once this object is
    // gone. With 11 problems it gains 8 texts and then "and 3 more".
    ~Problems() {
        if (more_ > 0) out_.push_back("and " + std::to_string(more_) + " more");
    }
    // A copy would append a second tail to the same vector when it is destroyed.
    Problems(const Problems&) = delete;
    Problems& operator=(const Problems&) = delete;
    // Takes a callable rather than a text, so past the first kNamed problems no string is built.
    // The limit counts from before_, so entries already in the vector do not use it up.
    template <class Text>
    void Add(Text&& make) {
        if (out_.size() - before_ < kNamed) out_.push_back(make());
        else ++more_;
    }
    bool Any() const { return out_.size() > before_ || more_ > 0; }

private:
    std::vector<std::string>& out_;
    size_t before_;
    size_t more_ = 0;
};

// The ids of one member; a value that is no skin id is skipped, a repeat read once (a set of
// the ids seen keeps this linear).
void ReadIds(const nlohmann::json& json, const char* member, std::vector<uint32_t>& out, Problems& problems) {
    // An absent member is no problem and leaves the list empty. The test must come first:
    // operator[] on a const json object requires the key to exist.
    if (!json.contains(member)) return;
    const nlohmann::json& list = json[member];
    if (!list.is_array()) {
        problems.Add([&] { return std::string("member '") + member + "' is not an array"; });
        return;
    }
    std::unordered_set<uint32_t> seen;
    for (const nlohmann::json& v : list) {
        // Negative numbers, fractions and strings fail the first test, which also guards the get.
        // The range test keeps the later narrowing exact: 4294967296 would otherwise be read as id
        // 0.
        if (!v.is_number_unsigned() || v.get<uint64_t>() > UINT32_MAX) {
            problems.Add(
                [&] { return std::string("member '") + member + "' holds " + v.dump() + ", which is no skin id"; });
            continue;
        }
        const uint32_t id = v.get<uint32_t>();
        if (!seen.insert(id).second) {
            problems.Add(
                [&] { return std::string("member '") + member + "' names skin " + std::to_string(id) + " twice"; });
            continue;
        }
        out.push_back(id);
    }
}

}  // namespace

std::string SkinManager::ToJson(const SkinPackJD& record) {
    // The ordered variant writes members as inserted, where plain json sorts them by key. The
    // member names must match those FromJson reads, or skins already saved would no longer be
    // found.
    nlohmann::ordered_json json;
    json["SkinUnlcok"] = record.SkinUnlcok;
    json["SkinEquip"] = record.SkinEquip;
    json["CoinSkinCount"] = record.CoinSkinCount;
    return json.dump(4);
}

bool SkinManager::FromJson(const std::string& text, SkinPackJD& record, std::vector<std::string>& found) {
    Problems problems(found);
    // Clears whatever the caller passed in, so text that fails to parse yields an empty record and
    // no leftovers.
    record = SkinPackJD{};
    nlohmann::json json;
    if (std::string error; !engine::ParseJson(text, key_skin, json, error)) {
        problems.Add([&] { return std::move(error); });
        return false;
    }
    if (!json.is_object()) {
        problems.Add([] { return std::string("not a JSON object"); });
        return false;
    }
    ReadIds(json, "SkinUnlcok", record.SkinUnlcok, problems);
    ReadIds(json, "SkinEquip", record.SkinEquip, problems);
    if (json.contains("CoinSkinCount")) {
        const nlohmann::json& count = json["CoinSkinCount"];
        // Accepts 0 to INT32_MAX. An unsigned value above the signed 64-bit range turns negative
        // in the conversion and is refused by the lower bound; a refused count stays 0.
        if (count.is_number_integer() && count.get<int64_t>() >= 0 && count.get<int64_t>() <= INT32_MAX)
            record.CoinSkinCount = count.get<int>();
        else problems.Add([&] { return "member 'CoinSkinCount' holds " + count.dump() + ", which is no count"; });
    }
    return !problems.Any();
}

void SkinManager::DropUnknownIds(SkinPackJD& record, std::vector<std::string>& found) const {
    // Without a table there is nothing to hold the ids against: they stay.
    const std::vector<const ShopData*>* rows = ConfigManger::Instance().GetDataList<ShopData>();
    if (!rows || rows->empty()) return;
    Problems problems(found);
    // Both lists are filtered in place with their order kept. An unknown id that is both owned and
    // switched on is reported twice, once for each list.
    for (auto* list : {&record.SkinUnlcok, &record.SkinEquip})
        std::erase_if(*list, [&](uint32_t id) {
            if (InCatalogue(id)) return false;
            problems.Add([&] { return "skin " + std::to_string(id) + " is not in the skin table"; });
            return true;
        });
}

void SkinManager::Initialize() {
    SkinPack = std::make_unique<Extend::PlayerPrefsValues::PrefsString>(key_skin, ToJson(SkinPackJD{}));
    // Emptying the cache makes the call below read the stored text again instead of returning the
    // old record.
    _skinPackJD.reset();
    tryoutSkinID = 0;
    GetSkinPackJD();
}

SkinPackJD& SkinManager::GetSkinPackJD() {
    // Callers change the cached record through this reference, and nothing reaches the store until
    // Save. A record repaired below is not written back here either, so the stored text stays as
    // it was until the next change.
    if (_skinPackJD) return *_skinPackJD;
    if (!SkinPack) SkinPack = std::make_unique<Extend::PlayerPrefsValues::PrefsString>(key_skin, ToJson(SkinPackJD{}));
    SkinPackJD record;
    std::vector<std::string> problems;
    const std::string text = SkinPack->GetValue();
    // Each list then holds skin table ids once each, so it is no longer than the table.
    const bool clean = FromJson(text, record, problems);
    DropUnknownIds(record, problems);
    if (!clean || !problems.empty()) {
        std::string joined;
        for (const std::string& p : problems) joined += (joined.empty() ? "" : "; ") + p;
        // The text is put aside before the repaired record is cached, because the next Save
        // replaces what is stored under key_skin.
        const std::string aside = KeepUnreadableText(text);
        engine::Log::Error(std::string("playerprefs value with key [") + key_skin +
                           "] is not a readable skin record (" + joined + "); the text is kept under [" + aside +
                           "] and the game goes on with " + "what could be read");
    }
    _skinPackJD = std::move(record);
    return *_skinPackJD;
}

std::string SkinManager::KeepUnreadableText(const std::string& text) {
    // An older unreadable text with other content is not overwritten either.
    return Extend::PlayerPrefsValues::KeepAside(key_skin_bad, text);
}

bool SkinManager::InCatalogue(uint32_t id) const { return GetSkinData(id) != nullptr; }

const ShopData* SkinManager::GetSkinData(uint32_t id) const { return ConfigManger::Instance().GetData<ShopData>(id); }

bool SkinManager::IsSkinUnlock(uint32_t id) { return InCatalogue(id) && Contains(GetSkinPackJD().SkinUnlcok, id); }

bool SkinManager::IsSkinEquip(uint32_t id) {
    // 0 means that no try-out is running, so asking for id 0 must not match it.
    if (id != 0 && id == tryoutSkinID) return true;
    return InCatalogue(id) && Contains(GetSkinPackJD().SkinEquip, id);
}

void SkinManager::SetSkinUnlock(uint32_t id) {
    SkinPackJD& record = GetSkinPackJD();
    // An owned skin returns before Save. A purchase therefore sets the coin count first and then
    // unlocks a skin not yet owned, and the one Save stores both.
    if (Contains(record.SkinUnlcok, id)) return;
    record.SkinUnlcok.push_back(id);
    Save();
    if (const ShopData* row = GetSkinData(id)) {
        if (auto& report = PlayerData::Instance().Links().analyticsEvent)
            report("Shop", "Unlock", std::to_string(row->ShopType));
    }
}

void SkinManager::SetSkinEquip(uint32_t id) {
    if (!InCatalogue(id)) return;
    SkinPackJD& record = GetSkinPackJD();
    // A skin that is already on keeps its place in the list, yet the record is still saved and the
    // message sent. Other skins are left on, and ownership is not asked.
    if (!Contains(record.SkinEquip, id)) record.SkinEquip.push_back(id);
    Save();
    MessageCenter::SendMessage(MessageID::CHANGE_SKIN, id);
}

void SkinManager::SetSkinUnEquip(uint32_t id) {
    if (!InCatalogue(id)) return;
    SkinPackJD& record = GetSkinPackJD();
    // One erase is enough because the list holds an id at most once. A skin that is not on causes
    // no save and no message.
    const auto it = std::find(record.SkinEquip.begin(), record.SkinEquip.end(), id);
    if (it == record.SkinEquip.end()) return;
    record.SkinEquip.erase(it);
    Save();
    MessageCenter::SendMessage(MessageID::CHANGE_SKIN, id);
}

bool SkinManager::HasSkinLock() {
    const std::vector<const ShopData*>* rows = ConfigManger::Instance().GetDataList<ShopData>();
    if (!rows) return false;
    const SkinPackJD& record = GetSkinPackJD();
    // SetSkinUnlock records ids without asking the table, so only those with a row count. With 10
    // rows, 9 of them owned, plus one unknown id, 9 < 10 still reports a locked skin.
    const auto owned = std::count_if(record.SkinUnlcok.begin(), record.SkinUnlcok.end(),
                                     [this](uint32_t id) { return InCatalogue(id); });
    return static_cast<size_t>(owned) < rows->size();
}

std::vector<const ShopData*> SkinManager::GetLockSkin(EShopType shoptype, bool includeSign) {
    std::vector<const ShopData*> locked;
    if (const std::vector<const ShopData*>* rows = ConfigManger::Instance().GetDataList<ShopData>())
        for (const ShopData* row : *rows) {
            if (row->ShopType != static_cast<int>(shoptype) || Contains(GetSkinPackJD().SkinUnlcok, row->ID)) continue;
            if (!includeSign && row->ID == Const::SKINID_SIGN) continue;
            locked.push_back(row);
        }
    return locked;
}

std::vector<const ShopData*> SkinManager::GetLockSkin() {
    std::vector<const ShopData*> locked;
    if (const std::vector<const ShopData*>* rows = ConfigManger::Instance().GetDataList<ShopData>())
        for (const ShopData* row : *rows)
            if (!Contains(GetSkinPackJD().SkinUnlcok, row->ID)) locked.push_back(row);
    return locked;
}

uint32_t SkinManager::GetCurSkinID() {
    // The try-out id is returned without a table check. Otherwise list order decides: with {5, 3}
    // switched on and no row for 5, the answer is 3.
    if (tryoutSkinID != 0) return tryoutSkinID;
    for (uint32_t id : GetSkinPackJD().SkinEquip)
        if (InCatalogue(id)) return id;
    return 1;
}

void SkinManager::SetTryOut(uint32_t id) {
    // Set before the message goes out, so a listener that asks GetCurSkinID gets the new id.
    // Passing 0 ends a try-out and, unlike ResetTryOut, tells the listeners.
    tryoutSkinID = id;
    MessageCenter::SendMessage(MessageID::CHANGE_SKIN, id);
}

void SkinManager::ResetTryOut() { tryoutSkinID = 0; }

int SkinManager::CoinBuyCount() { return GetSkinPackJD().CoinSkinCount; }

void SkinManager::SetCoinBuyCount(int count) { GetSkinPackJD().CoinSkinCount = count; }

void SkinManager::SaveSkinPackJD() { Save(); }

void SkinManager::Save() {
    if (!SkinPack) SkinPack = std::make_unique<Extend::PlayerPrefsValues::PrefsString>(key_skin, ToJson(SkinPackJD{}));
    // GetSkinPackJD loads the stored record first if nothing is cached yet, so saving early does
    // not replace it with an empty one.
    SkinPack->SetValue(ToJson(GetSkinPackJD()));
}
