#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/extend/PrefsValue.h"
#include "game/core/extend/Singleton.h"

namespace Config {
class ShopData;
enum class EShopType : int;
}  // namespace Config

// The player's skins, stored as one JSON record under "key_skin".
struct SkinPackJD {
    std::vector<uint32_t> SkinUnlcok;  // owned skins, in the order they were obtained
    std::vector<uint32_t> SkinEquip;   // skins switched on, in the order they were switched on
    int CoinSkinCount = 0;             // skins bought with coins so far (sets the next coin price)
};

// Which skins the player owns and which are switched on, over the skin catalogue (the ShopData
// table). Several skins can be on at once; each belongs to a weapon variant (EpicGunSetter).
// Every change saves the whole record; switching on and off and try-outs send "CHANGE_SKIN".
//
// Reading the record drops (and reports, the stored text kept aside) repeated ids and ids the
// loaded catalogue does not know, so each list is no longer than the catalogue; with no
// catalogue loaded the ids stay and every query ignores them.
class SkinManager : public Extend::Singleton<SkinManager> {
public:
    static constexpr const char* key_skin = "key_skin";
    // Where an unreadable "key_skin" text is kept, so that nothing the player had is destroyed.
    static constexpr const char* key_skin_bad = "key_skin.bad";

    void Initialize() override;

    bool IsSkinUnlock(uint32_t id);
    // Switched on, or being tried out.
    bool IsSkinEquip(uint32_t id);
    void SetSkinUnlock(uint32_t id);
    void SetSkinEquip(uint32_t id);
    void SetSkinUnEquip(uint32_t id);
    // Fewer catalogue skins owned than the catalogue has.
    bool HasSkinLock();
    // Catalogue rows in table order that are not owned and are of `shoptype`; without
    // `includeSign` the sign-in skin (301) is left out too.
    std::vector<const Config::ShopData*> GetLockSkin(Config::EShopType shoptype, bool includeSign);
    std::vector<const Config::ShopData*> GetLockSkin();
    const Config::ShopData* GetSkinData(uint32_t id) const;
    // The tried-out skin, else the first skin switched on, else 1.
    uint32_t GetCurSkinID();
    void SetTryOut(uint32_t id);
    // Ends the try-out without a message: the look stays until the next level start.
    void ResetTryOut();
    uint32_t TryoutSkinID() const { return tryoutSkinID; }

    // Writing does not save by itself; the purchase's SetSkinUnlock does.
    int CoinBuyCount();
    void SetCoinBuyCount(int count);

    void SaveSkinPackJD();

    // The stored form: a pretty-printed JSON object of exactly "SkinUnlcok", "SkinEquip" and
    // "CoinSkinCount", in that order.
    static std::string ToJson(const SkinPackJD& record);
    // Reads what can be read, in time linear in the text: each member that parses is taken, an
    // id that is not an unsigned 32-bit number is skipped, a repeated id is read once. The first
    // problems are appended to `problems` (the rest counted in one more); true when there was none.
    static bool FromJson(const std::string& text, SkinPackJD& record, std::vector<std::string>& problems);

    // The record as read (parsed on first use).
    const SkinPackJD& Record() { return GetSkinPackJD(); }

private:
    SkinPackJD& GetSkinPackJD();
    bool InCatalogue(uint32_t id) const;
    void Save();
    std::string KeepUnreadableText(const std::string& text);  // the key it is kept under
    // Takes the ids the loaded catalogue does not know out of both lists, each one a problem.
    void DropUnknownIds(SkinPackJD& record, std::vector<std::string>& problems) const;

    std::unique_ptr<Extend::PlayerPrefsValues::PrefsString> SkinPack;
    std::optional<SkinPackJD> _skinPackJD;
    uint32_t tryoutSkinID = 0;
};
