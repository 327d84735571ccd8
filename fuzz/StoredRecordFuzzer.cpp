// Every JSON record the game keeps in the store (and the config table rows, read the same
// way), read back from any text. The first byte picks the record; a record that reads must
// write and read again to the same record. A new stored record is one more entry in kRecords.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConfigTables.h"
#include "game/core/extend/PrefsValue.h"
#include "game/core/PlayerData.h"
#include "game/rewards/RouletteContent.h"
#include "game/skins/SkinManager.h"

namespace {

struct StoredRecord {
    const char* key;
    // Reads `text`; on success writes the record back and checks that it reads the same.
    void (*roundTrip)(const std::string& text);
};

void SignInRecord(const std::string& text) {
    SignJD record;
    std::string error;
    if (!PlayerData::FromJson(text, record, error)) {
        if (error.empty()) __builtin_trap();  // a refusal says why
        return;
    }
    SignJD again;
    if (!PlayerData::FromJson(PlayerData::ToJson(record), again, error)) __builtin_trap();
    if (again.CurSignIn != record.CurSignIn || again.StartTime != record.StartTime) __builtin_trap();
}

// The skin record keeps what parses of a damaged text; whatever it kept must survive a write.
void SkinRecord(const std::string& text) {
    SkinPackJD record;
    std::vector<std::string> problems;
    if (!SkinManager::FromJson(text, record, problems) && problems.empty()) __builtin_trap();
    SkinPackJD again;
    problems.clear();
    if (!SkinManager::FromJson(SkinManager::ToJson(record), again, problems)) __builtin_trap();
    if (again.SkinUnlcok != record.SkinUnlcok || again.SkinEquip != record.SkinEquip ||
        again.CoinSkinCount != record.CoinSkinCount)
        __builtin_trap();
}

// A config table: rows that do not parse are named and left out, never a crash.
void ShopDataTable(const std::string& text) {
    std::vector<std::string> errors;
    const auto table = Config::ConfigLoadTool::ParseTable<Config::ShopData>(text, "Config/ShopData.json", errors);
    if (!table && errors.empty()) __builtin_trap();  // a refusal says why
}

// The roulette's award list: refused with a reason, or read and written back alike.
void AwardListRecord(const std::string& text) {
    std::vector<RouletteItemInfo> list;
    std::string error;
    if (!RouletteContent::FromJson(text, list, error)) {
        if (error.empty()) __builtin_trap();
        return;
    }
    std::vector<RouletteItemInfo> again;
    if (!RouletteContent::FromJson(RouletteContent::ToJson(list), again, error) || again != list) __builtin_trap();
}

// ---- daily sign-in and settings ----

// A settings switch ("key_soundstate", "key_musicstate", "key_VibatorState" read alike): the first
// character picks the stored entry's type (int, float, text; none when empty), the rest its value.
// Whatever was stored, it reads as on or off, is left as 0 or 1, and reads the same again.
void SettingsSwitch(const std::string& text) {
    engine::KeyValueStore store{std::filesystem::path()};  // in memory
    Extend::PlayerPrefsValues::ScopedPrefsStore scope(store);
    const std::string key = "key_soundstate";
    if (!text.empty()) {
        const std::string value = text.substr(1);
        switch (static_cast<unsigned char>(text[0]) % 3) {
            case 0: store.SetInt(key, static_cast<int>(std::strtol(value.c_str(), nullptr, 10))); break;
            case 1: store.SetFloat(key, std::strtof(value.c_str(), nullptr)); break;
            default: store.SetString(key, value); break;
        }
    }
    const bool first = Extend::PlayerPrefsValues::ReadSwitch(key, true);
    if (store.HasKey(key)) {
        const int stored = store.GetInt(key, -1);
        if (stored != 0 && stored != 1) __builtin_trap();
        if ((stored == 1) != first) __builtin_trap();
    }
    if (Extend::PlayerPrefsValues::ReadSwitch(key, true) != first) __builtin_trap();
}

// A stored number read with its range ("Coin", "LevelID", "WeaponLv", "key_GiftProgress" ... read
// alike): the first character picks the entry's type as above, the rest its value. Whatever was
// stored, the value read is inside the range, the store then holds it as its own type, and a
// second read gives the same value without a word.
void StoredNumber(const std::string& text) {
    engine::KeyValueStore store{std::filesystem::path()};  // in memory
    Extend::PlayerPrefsValues::ScopedPrefsStore scope(store);
    const std::string key = "Coin", floatKey = "key_GiftProgress";
    if (!text.empty()) {
        const std::string value = text.substr(1);
        for (const std::string& k : {key, floatKey}) switch (static_cast<unsigned char>(text[0]) % 3) {
                case 0: store.SetInt(k, static_cast<int>(std::strtol(value.c_str(), nullptr, 10))); break;
                case 1: store.SetFloat(k, std::strtof(value.c_str(), nullptr)); break;
                default: store.SetString(k, value); break;
            }
    }
    using Extend::PlayerPrefsValues::ReadCheckedFloat;
    using Extend::PlayerPrefsValues::ReadCheckedInt;
    const int coins = ReadCheckedInt(key, 1, {1, 1000000});
    if (coins < 1 || coins > 1000000) __builtin_trap();
    if (store.HasKey(key) && store.GetInt(key, -1) != coins) __builtin_trap();
    if (ReadCheckedInt(key, 1, {1, 1000000}) != coins) __builtin_trap();
    const float bar = ReadCheckedFloat(floatKey, 0.0f, {0.0f, 1.0f});
    if (!(bar >= 0.0f && bar <= 1.0f)) __builtin_trap();
    if (store.HasKey(floatKey) && store.GetFloat(floatKey, -1.0f) != bar) __builtin_trap();
    if (ReadCheckedFloat(floatKey, 0.0f, {0.0f, 1.0f}) != bar) __builtin_trap();
}

const StoredRecord kRecords[] = {
    {"key_Signin", SignInRecord},       {"key_skin", SkinRecord},
    {"Config/ShopData", ShopDataTable}, {"Roulette_awardList", AwardListRecord},
    {"key_soundstate", SettingsSwitch}, {"Coin", StoredNumber},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::QuietLog();
    const StoredRecord& record = kRecords[data[0] % (sizeof kRecords / sizeof kRecords[0])];
    record.roundTrip(fuzz::Text(data + 1, size - 1));
    return 0;
}
