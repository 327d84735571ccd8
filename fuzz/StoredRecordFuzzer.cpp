// Every JSON record the game keeps in the store, read back from any text. The first byte picks
// the record; a record that reads must write and read again to the same record.
// A new stored record is one more entry in kRecords.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/flow/PlayerData.h"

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

const StoredRecord kRecords[] = {
    {"key_Signin", SignInRecord},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::QuietLog();
    const StoredRecord& record = kRecords[data[0] % (sizeof kRecords / sizeof kRecords[0])];
    record.roundTrip(fuzz::Text(data + 1, size - 1));
    return 0;
}
