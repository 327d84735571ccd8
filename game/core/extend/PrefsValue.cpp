// Persisted values over the engine's store. Sections:
//   number texts for ToString(format, formatProvider)
//   stored entries of any type, for the checked reads
//   the store in use, KeepAside, ReadSwitch
//   checked reads (ReadCheckedInt, ReadCheckedFloat)
//   PrefsInt, PrefsFloat, PrefsBool, PrefsString, PrefsDateTime, PrefsCheatInt
#include "game/core/extend/PrefsValue.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace Extend::PlayerPrefsValues {

namespace {

// When set, used in place of the engine's store. Not owned; ScopedPrefsStore sets and restores it.
engine::KeyValueStore* g_storeOverride = nullptr;

// Called while the base is being initialised, so an empty key throws before the store is read.
std::string RequireKey(std::string prefsKey) {
    if (prefsKey.empty()) {
        throw std::invalid_argument("prefsKey must not be null or empty");
    }
    return prefsKey;
}

// Clamps a 64-bit result into int: INT_MAX + 1 gives INT_MAX instead of wrapping.
int Saturate(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// ---- number texts for ToString(format, formatProvider) ----

struct NumberFormat {
    char kind = 'G';     // 'G', 'D', 'F' or 'N'
    int precision = -1;  // -1: the kind's default
};

// Splits a format into a letter and up to two digits: "n1" gives kind 'N' with precision 1, and an
// empty format gives 'G' with the default precision. 'D' is accepted for integers only; anything
// else throws with the format and the key in the message.
NumberFormat ParseNumberFormat(std::string_view format, bool integral, const std::string& prefsKey) {
    const auto fail = [&] {
        return std::invalid_argument("unknown number format \"" + std::string(format) + "\" for prefs key [" +
                                     prefsKey + "]");
    };
    NumberFormat parsed;
    if (format.empty()) {
        return parsed;
    }
    parsed.kind = static_cast<char>(format[0] >= 'a' && format[0] <= 'z' ? format[0] - 'a' + 'A' : format[0]);
    const bool known =
        parsed.kind == 'G' || parsed.kind == 'F' || parsed.kind == 'N' || (integral && parsed.kind == 'D');
    const std::string_view digits = format.substr(1);
    // Two digits cap the precision at 99, which the fixed-size buffer in FormatNumber relies on.
    if (!known || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw fail();
    }
    if (!digits.empty()) {
        // Cannot fail, since the characters were just checked to be digits. "F0" sets 0, which
        // stays distinct from the -1 of a bare "F".
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed.precision);
    }
    return parsed;
}

// std::to_chars writes '.' whatever the locale, so that is the one character to replace; a text
// without it comes back unchanged.
std::string LocalizeDecimalPoint(std::string text, const std::numpunct<char>& punct) {
    std::replace(text.begin(), text.end(), '.', punct.decimal_point());
    return text;
}

// A plain number text ("-1234567.5") with the provider's decimal point and group separators put
// in. A provider without a grouping rule groups by three, since the format asked for separators.
std::string LocalizeGrouped(const std::string& text, const std::numpunct<char>& punct) {
    const std::size_t begin = text.starts_with('-') ? 1 : 0;
    // Without a point find returns npos, and the minimum turns that into the end of the text.
    const std::size_t end = std::min(text.find('.'), text.size());
    std::string grouping = punct.grouping();
    if (grouping.empty()) {
        grouping = "\3";
    }
    std::string integer;
    std::size_t groupIndex = 0;
    int inGroup = 0;
    // Walks the integer digits from right to left and reverses them afterwards. "-1234567.5" with
    // groups of three collects 765, 432 and 1 with separators between them, which becomes
    // "-1,234,567.5" where the provider uses ',' and '.'. The sign is left out of the walk so that
    // it does not count as a digit.
    for (std::size_t i = end; i > begin; --i) {
        const int size = grouping[groupIndex];
        // A separator is added only when another digit follows, so none ends up in front of the
        // number. A size of zero or less, or CHAR_MAX, means that the remaining digits are not
        // grouped.
        if (size > 0 && size != CHAR_MAX && inGroup == size) {
            integer.push_back(punct.thousands_sep());
            inGroup = 0;
            // The last size repeats: sizes 3 then 2 turn 12345678 into 1,23,45,678.
            groupIndex = std::min(groupIndex + 1, grouping.size() - 1);
        }
        integer.push_back(text[i - 1]);
        ++inGroup;
    }
    std::reverse(integer.begin(), integer.end());
    return text.substr(0, begin) + integer + LocalizeDecimalPoint(text.substr(end), punct);
}

// Gives the shortest text that reads back as the same float, so 0.1f becomes "0.1".
std::string ShortestText(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Serves both number types, since a double holds every int and every float exactly; integral tells
// which one the value came from. The number is first written without regard to locale and the
// provider's punctuation is put in last.
std::string FormatNumber(double value, bool integral, std::string_view format, const std::locale& provider,
                         const std::string& prefsKey) {
    const NumberFormat layout = ParseNumberFormat(format, integral, prefsKey);
    const auto& punct = std::use_facet<std::numpunct<char>>(provider);
    // Large enough for the widest float in fixed notation with 99 decimals.
    char buffer[256];
    std::to_chars_result result{};
    switch (layout.kind) {
        case 'D': {
            // Negated as a double and held in 64 bits, so INT_MIN has a magnitude too.
            const auto magnitude = static_cast<std::int64_t>(value < 0 ? -value : value);
            std::string digits = std::to_string(magnitude);
            // The precision counts digits without the sign: -42 with "D5" becomes "-00042". The
            // default of -1 never pads.
            if (static_cast<int>(digits.size()) < layout.precision) {
                digits.insert(0, static_cast<std::size_t>(layout.precision) - digits.size(), '0');
            }
            return value < 0 ? "-" + digits : digits;
        }
        case 'F':
        case 'N':
            // Two decimals unless the format names a count, for integers as well: 5 with "F" gives
            // "5.00".
            result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   layout.precision < 0 ? 2 : layout.precision);
            break;
        default:  // 'G'
            if (integral) {
                // Written as an integer because the shortest text of a double may use an exponent:
                // 1000000000 would come out as "1e+09".
                result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
            } else if (layout.precision <= 0) {
                // Narrowed back to float first; as a double, 0.1f would show the digits
                // 0.10000000149011612.
                result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
            } else {
                result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                       std::chars_format::general, layout.precision);
            }
            break;
    }
    const std::string text(buffer, result.ptr);
    // Infinity and NaN come out as letters, which the grouping would count as digits.
    if (layout.kind == 'N' && std::isfinite(value)) {
        return LocalizeGrouped(text, punct);
    }
    return LocalizeDecimalPoint(text, punct);
}

// ---- stored entries of any type, for the checked reads ----

// A store entry read without knowing its type: an entry of another type reads as the given
// default, so two different defaults tell the types apart.
struct StoredEntry {
    enum class Kind { None, Int, Float, Text };
    // Tells which of the fields below was filled; the others keep their defaults.
    Kind kind = Kind::None;
    int i = 0;
    float f = 0.0f;
    std::string text;
};

// Finds the type by probing: int first, then float, and what is left is taken as text. A missing
// key gives Kind::None, so callers can tell it from an entry that holds a zero.
StoredEntry ReadEntry(const engine::KeyValueStore& store, const std::string& key) {
    StoredEntry entry;
    if (!store.HasKey(key)) {
        return entry;
    }
    // A stored 7 reads as 7 both times, while a text reads as 0 and then as -1 and so falls
    // through. One probe alone could not tell a stored 0 from the default.
    if (const int a = store.GetInt(key, 0); a == store.GetInt(key, -1)) {
        entry.kind = StoredEntry::Kind::Int;
        entry.i = a;
        return entry;
    }
    // Compared by bits: a stored NaN is still the same float both times.
    if (const float a = store.GetFloat(key, 0.0f);
        std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(store.GetFloat(key, 1.0f))) {
        entry.kind = StoredEntry::Kind::Float;
        entry.f = a;
        return entry;
    }
    entry.kind = StoredEntry::Kind::Text;
    entry.text = store.GetString(key);
    return entry;
}

// The entry as a number: a text counts only when the whole of it is one ("1200", "1200.0").
std::optional<double> EntryNumber(const StoredEntry& entry) {
    switch (entry.kind) {
        case StoredEntry::Kind::Int: return entry.i;
        case StoredEntry::Kind::Float: return entry.f;
        case StoredEntry::Kind::Text: {
            double number = 0.0;
            const char* end = entry.text.data() + entry.text.size();
            const auto [ptr, ec] = std::from_chars(entry.text.data(), end, number);
            // Both tests are needed: an empty text reports an error, while "12abc" parses as 12
            // and only stops short of the end. "inf" and "nan" do parse, so the callers test for
            // finite values themselves.
            if (ec != std::errc() || ptr != end) {
                return std::nullopt;
            }
            return number;
        }
        case StoredEntry::Kind::None: break;
    }
    return std::nullopt;
}

// The text that is put aside before the entry is overwritten. A float uses its shortest exact
// text, so no digits are lost.
std::string EntryText(const StoredEntry& entry) {
    switch (entry.kind) {
        case StoredEntry::Kind::Int: return std::to_string(entry.i);
        case StoredEntry::Kind::Float: return ShortestText(entry.f);
        default: return entry.text;
    }
}

// What the report says the entry was; a long text is cut (the whole of it is kept aside).
std::string DescribeEntry(const StoredEntry& entry) {
    // Counted in bytes; a text of exactly 64 is shown whole, without the dots.
    constexpr std::size_t kShown = 64;
    switch (entry.kind) {
        case StoredEntry::Kind::Int: return "the integer " + std::to_string(entry.i);
        case StoredEntry::Kind::Float: return "the float " + ShortestText(entry.f);
        default: return "the text \"" + entry.text.substr(0, kShown) + (entry.text.size() > kShown ? "...\"" : "\"");
    }
}

template <class T>
std::string RangeText(T min, T max) {
    std::ostringstream text;
    text << min << ".." << max;
    return text.str();
}

// Keeps the entry's text aside, stores `value` in its place and says so.
template <class T>
void ReplaceEntry(const std::string& key, const StoredEntry& entry, const std::string& expected, T value,
                  bool adopted) {
    engine::KeyValueStore& store = PrefsStore();
    // Must come before the write below, which replaces the old content. A bad text under "coins"
    // is then found under "coins.bad".
    const std::string aside = KeepAside(key + ".bad", EntryText(entry));
    std::ostringstream shown;
    // The setter follows T, so the entry ends up with the type that its reader expects. An adopted
    // value, or a default inside the range, then passes the next checked read without another
    // report.
    if constexpr (std::is_same_v<T, int>) {
        store.SetInt(key, value);
        shown << value;
    } else {
        store.SetFloat(key, value);
        shown << ShortestText(value);
    }
    engine::Log::Error("playerprefs value with key [" + key + "] holds " + DescribeEntry(entry) + ", not " + expected +
                       "; kept under [" + aside + "], " + (adopted ? "read as " : "replaced by the default ") +
                       shown.str());
}

// Draws until the mask is not zero, because a value XORed with zero would stay as it was. The bit
// cast keeps the full 32-bit pattern, so the mask may be negative.
int RandomMask() {
    std::random_device device;
    std::uint32_t mask = 0;
    while (mask == 0) {
        mask = device();
    }
    return std::bit_cast<int>(mask);
}

}  // namespace

// ---- the store in use, KeepAside, ReadSwitch ----

engine::KeyValueStore& PrefsStore() {
    // Looked up on every call rather than remembered, so a change of override takes effect at
    // once. With an override in place no running engine is needed.
    if (g_storeOverride) {
        return *g_storeOverride;
    }
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running) {
        throw std::logic_error("persisted values need a running engine for their store");
    }
    return running->Store();
}

// Remembers the override it replaces, so nested scopes unwind to the outer store. The store passed
// in must outlive the scope, since only its address is kept.
ScopedPrefsStore::ScopedPrefsStore(engine::KeyValueStore& store) : previous_(g_storeOverride) {
    g_storeOverride = &store;
}

ScopedPrefsStore::~ScopedPrefsStore() { g_storeOverride = previous_; }

std::string KeepAside(const std::string& base, const std::string& text) {
    engine::KeyValueStore& store = PrefsStore();
    std::string key = base;
    // Looks for a key that is free or already holds this very text. With other texts under
    // "coins.bad" and "coins.bad.2" the result is "coins.bad.3"; keeping the same text again
    // reuses its key, so repeats do not pile up.
    for (int n = 2; store.HasKey(key) && store.GetString(key) != text; ++n) key = base + "." + std::to_string(n);
    store.SetString(key, text);
    return key;
}

bool ReadSwitch(const std::string& key, bool defaultOn) {
    engine::KeyValueStore& store = PrefsStore();
    // A missing entry is no error: the default is returned, and nothing is written or logged.
    if (!store.HasKey(key)) return defaultOn;
    // An entry of another type reads as the given default, whichever it is.
    const int value = store.GetInt(key, -1);
    // The second probe covers a stored -1, which looks like the first default. It reads as -1
    // again, so it counts as an int, while a text reads as -1 and then -2.
    const bool isInt = value != -1 || store.GetInt(key, -2) != -2;
    // Only 0 and 1 are accepted; an integer such as 5 goes on to be put aside and replaced.
    if (isInt && (value == 0 || value == 1)) return value == 1;
    // The entry's own text is kept; the report says what kind of value it was.
    std::string raw, kind;
    if (isInt) {
        raw = std::to_string(value);
        // The control character is a default that marks "not a text". An entry that gives it back
        // is neither int nor text and is read as a float below.
        kind = "the number ";
    } else if (const std::string text = store.GetString(key, "\x01"); text != "\x01") {
        raw = text;
        kind = "the text ";
    } else {
        std::ostringstream number;
        number << store.GetFloat(key);
        raw = number.str();
        kind = "the number ";
    }
    const std::string aside = KeepAside(key + ".bad", raw);
    // Stored as 0 or 1 after the old content was put aside, so the next call returns early without
    // another report.
    store.SetInt(key, defaultOn ? 1 : 0);
    engine::Log::Error(std::string("playerprefs value with key [") + key + "] is not a switch (" + kind + "\"" + raw +
                       "\"); kept under [" + aside + "], the switch is " + (defaultOn ? "on" : "off"));
    return defaultOn;
}

// ---- checked reads ----

int ReadCheckedInt(const std::string& key, int defaultValue, IntRange range) {
    const StoredEntry entry = ReadEntry(PrefsStore(), key);
    // A missing key leaves the store untouched, so the default is not persisted just by reading.
    if (entry.kind == StoredEntry::Kind::None) {
        return defaultValue;
    }
    // An integer outside the range is not clamped: with a range of 0 to 100, a stored 150 is
    // replaced by the default.
    if (entry.kind == StoredEntry::Kind::Int && entry.i >= range.min && entry.i <= range.max) {
        return entry.i;
    }
    // A clean whole number in another type of entry is what an older writer meant; it is taken.
    const std::optional<double> number = EntryNumber(entry);
    // The text "1200.0" is adopted as 1200 when the range allows it, while "12.5" fails the trunc
    // comparison and "inf" the finite one.
    const bool adopt = entry.kind != StoredEntry::Kind::Int && number && std::isfinite(*number) &&
                       *number == std::trunc(*number) && *number >= range.min && *number <= range.max;
    // The cast cannot overflow, because an adopted number lies between two int bounds.
    const int value = adopt ? static_cast<int>(*number) : defaultValue;
    // Called for adopted values too, so the entry is rewritten as an int and need not be converted
    // on later reads.
    ReplaceEntry(key, entry, "an integer in " + RangeText(range.min, range.max), value, adopt);
    return value;
}

float ReadCheckedFloat(const std::string& key, float defaultValue, FloatRange range) {
    const StoredEntry entry = ReadEntry(PrefsStore(), key);
    if (entry.kind == StoredEntry::Kind::None) {
        return defaultValue;
    }
    // NaN and infinity fail whatever the bounds are. The float bounds widen to double exactly, so
    // the comparison loses nothing.
    const auto inRange = [&](double v) { return std::isfinite(v) && v >= range.min && v <= range.max; };
    if (entry.kind == StoredEntry::Kind::Float && inRange(entry.f)) {
        return entry.f;
    }
    const std::optional<double> number = EntryNumber(entry);
    // Checked as a double: a number beyond a float's range must not be narrowed.
    const bool adopt = entry.kind != StoredEntry::Kind::Float && number && inRange(*number);
    // Narrowed only after the check: "1e39" parses as a double but is larger than any float, so it
    // is refused before it gets here.
    const float value = adopt ? static_cast<float>(*number) : defaultValue;
    ReplaceEntry(key, entry, "a finite float in " + RangeText(range.min, range.max), value, adopt);
    return value;
}

// ---- PrefsInt ----

PrefsInt::PrefsInt(std::string prefsKey, int defaultValue) : PrefsValue(RequireKey(std::move(prefsKey)), 0) {
    // Reads without checking a range. The default stays in memory only until SetValue writes
    // something.
    _value = PrefsStore().GetInt(_prefsKey, defaultValue);
}

PrefsInt::PrefsInt(std::string prefsKey, int defaultValue, IntRange range)
    : PrefsValue(RequireKey(std::move(prefsKey)), 0) {
    _value = ReadCheckedInt(_prefsKey, defaultValue, range);
}

void PrefsInt::SetValue(int value) {
    // The copy in memory and the store entry change together; reads use the copy and do not go
    // back to the store.
    _value = value;
    PrefsStore().SetInt(_prefsKey, value);
}

// The sum goes through operator+, so adding 1 at INT_MAX leaves the value there instead of
// wrapping.
void PrefsInt::ChangeValue(int delta) { SetValue(*this + delta); }

std::string PrefsInt::ToString() const { return std::to_string(GetValue()); }

std::string PrefsInt::ToString(std::string_view format, const std::locale& formatProvider) const {
    return FormatNumber(GetValue(), true, format, formatProvider, _prefsKey);
}

// Persists the new value with every step, as any change through ChangeValue does.
PrefsInt& PrefsInt::operator++() {
    ChangeValue(1);
    return *this;
}

PrefsInt& PrefsInt::operator--() {
    ChangeValue(-1);
    return *this;
}

// Changes and stores the object passed in and returns that same object; a negative amount lowers
// it.
PrefsInt& PrefsInt::Increment(PrefsInt& input, int value) {
    input.ChangeValue(value);
    return input;
}

// Widened before adding, so the sum itself cannot overflow. The result is a plain int and nothing
// is stored.
int PrefsInt::operator+(int operand) const { return Saturate(std::int64_t{GetValue()} + operand); }

// Subtracts directly instead of adding the negated operand, because INT_MIN has no positive
// counterpart in int.
int PrefsInt::operator-(int operand) const { return Saturate(std::int64_t{GetValue()} - operand); }

// ---- PrefsFloat ----

PrefsFloat::PrefsFloat(std::string prefsKey, float defaultValue) : PrefsValue(RequireKey(std::move(prefsKey)), 0.0f) {
    _value = PrefsStore().GetFloat(_prefsKey, defaultValue);
}

PrefsFloat::PrefsFloat(std::string prefsKey, float defaultValue, FloatRange range)
    : PrefsValue(RequireKey(std::move(prefsKey)), 0.0f) {
    // May rewrite the store entry during construction when what it holds is unusable or of another
    // type.
    _value = ReadCheckedFloat(_prefsKey, defaultValue, range);
}

void PrefsFloat::SetValue(float value) {
    _value = value;
    PrefsStore().SetFloat(_prefsKey, value);
}

// No clamping here, and small steps can vanish: at 16777216 adding 1 gives the same float again.
void PrefsFloat::ChangeValue(float delta) { SetValue(GetValue() + delta); }

std::string PrefsFloat::ToString() const { return ShortestText(GetValue()); }

std::string PrefsFloat::ToString(std::string_view format, const std::locale& formatProvider) const {
    // Passing false for integral makes a 'D' format throw std::invalid_argument.
    return FormatNumber(GetValue(), false, format, formatProvider, _prefsKey);
}

PrefsFloat& PrefsFloat::operator++() {
    ChangeValue(1.0f);
    return *this;
}

PrefsFloat& PrefsFloat::operator--() {
    ChangeValue(-1.0f);
    return *this;
}

PrefsFloat& PrefsFloat::Increment(PrefsFloat& input, float value) {
    input.ChangeValue(value);
    return input;
}

// The operand becomes a float first, so an int beyond 2^24 may be rounded: 16777217 counts as
// 16777216.
float PrefsFloat::operator+(int operand) const { return GetValue() + static_cast<float>(operand); }

float PrefsFloat::operator-(int operand) const { return GetValue() - static_cast<float>(operand); }

float PrefsFloat::operator+(float operand) const { return GetValue() + operand; }

float PrefsFloat::operator-(float operand) const { return GetValue() - operand; }

// ---- PrefsBool ----

PrefsBool::PrefsBool(std::string prefsKey, bool defaultValue) : PrefsValue(std::move(prefsKey), defaultValue) {
    // Kept as an integer, of which only 1 means true; a stored 0 or 5 both read as false.
    _value = PrefsStore().GetInt(_prefsKey, defaultValue ? 1 : 0) == 1;
}

void PrefsBool::SetValue(bool value) {
    _value = value;
    PrefsStore().SetInt(_prefsKey, value ? 1 : 0);
}

std::string PrefsBool::ToString() const { return GetValue() ? "true" : "false"; }

// ---- PrefsString ----

PrefsString::PrefsString(std::string prefsKey, std::string defaultValue)
    : PrefsValue(std::move(prefsKey), std::string()) {
    _value = PrefsStore().GetString(_prefsKey, defaultValue);
}

void PrefsString::SetValue(std::string value) {
    _value = std::move(value);
    // Stores from _value, because the parameter has already been moved from.
    PrefsStore().SetString(_prefsKey, _value);
}

std::string PrefsString::ToString() const { return GetValue(); }

// ---- PrefsDateTime ----

PrefsDateTime::PrefsDateTime(std::string prefsKey) : PrefsDateTime(std::move(prefsKey), MinValue) {}

PrefsDateTime::PrefsDateTime(std::string prefsKey, engine::DateTime defaultValue)
    : PrefsValue(std::move(prefsKey), defaultValue) {
    _value = LoadValue(_prefsKey, defaultValue);
}

// A missing key gives the default silently, while a text that does not parse gives it with an
// error in the log. In both cases the store is left as it was, so the bad text stays until the
// next SetValue.
engine::DateTime PrefsDateTime::LoadValue(const std::string& prefsKey, const engine::DateTime& defaultValue) {
    const engine::KeyValueStore& store = PrefsStore();
    if (!store.HasKey(prefsKey)) {
        return defaultValue;
    }
    // An entry of another type reads as empty text, which does not parse either.
    engine::DateTime parsed;
    if (engine::DateTime::Parse(store.GetString(prefsKey), parsed)) {
        return parsed;
    }
    engine::Log::Error("playerprefs value with key [" + prefsKey + "] is not match the type DateTime");
    return defaultValue;
}

void PrefsDateTime::SetValue(engine::DateTime value) {
    _value = value;
    // Written as text, since LoadValue reads the entry back with GetString and DateTime::Parse.
    PrefsStore().SetString(_prefsKey, value.ToText());
}

std::string PrefsDateTime::ToString() const { return GetValue().ToText(); }

// ---- PrefsCheatInt ----

PrefsCheatInt::PrefsCheatInt(std::string prefsKey, int defaultValue)
    : PrefsInt(std::move(prefsKey), defaultValue), _mask(RandomMask()) {
    // The base constructor has just put the plain number into _value; from here on it is held
    // masked. With a mask of 7, 100 is held as 99, and 99 ^ 7 gives 100 again.
    _value ^= _mask;
}

// XOR with the same mask undoes itself, so _value must not be used directly as the number in this
// class.
int PrefsCheatInt::GetValue() const { return _value ^ _mask; }

void PrefsCheatInt::SetValue(int value) {
    _value = value ^ _mask;
    // The store gets the plain number, because the mask lives in this object and another object
    // draws its own.
    PrefsStore().SetInt(_prefsKey, value);
}

}  // namespace Extend::PlayerPrefsValues
