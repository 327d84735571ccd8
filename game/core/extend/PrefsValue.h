#pragma once
#include <locale>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Clock.h"

namespace engine {
class KeyValueStore;
}

namespace Extend::PlayerPrefsValues {

// The store every persisted value reads and writes: the running engine's, unless a
// ScopedPrefsStore overrides it. Looked up on each access, so a value never holds on to the store
// of an engine that has gone.
engine::KeyValueStore& PrefsStore();

// Test seam: while alive, PrefsStore() returns `store` (for example one on a temporary file).
// Scopes nest; each restores the store that was in use before it.
class ScopedPrefsStore {
public:
    explicit ScopedPrefsStore(engine::KeyValueStore& store);
    ~ScopedPrefsStore();
    ScopedPrefsStore(const ScopedPrefsStore&) = delete;
    ScopedPrefsStore& operator=(const ScopedPrefsStore&) = delete;

private:
    engine::KeyValueStore* previous_;
};

// Keeps a stored text that does not read under `base` (a key such as "key_Signin.bad"), or under
// the first free "base.2", "base.3" ... when an older, different text is kept there; the same text
// is kept once. Returns the key used.
std::string KeepAside(const std::string& base, const std::string& text);

// A stored on/off switch under `key`: the integer 1 (on) or 0 (off); no entry reads as
// `defaultOn`. Anything else (another number, an entry of another type) is reported with its key,
// its text kept aside (KeepAside under key + ".bad"), and replaced in the store by `defaultOn`, so the game
// goes on with the switch as a fresh install has it.
bool ReadSwitch(const std::string& key, bool defaultOn);

// The bounds a stored number must keep, both included.
struct IntRange {
    int min;
    int max;
};
struct FloatRange {
    float min;
    float max;
};

// The whole number stored under `key`, checked: no entry reads as `defaultValue` (nothing is
// written); an integer entry inside `range` is the value. Anything else is reported with its key
// and its text, kept aside (KeepAside under key + ".bad") and replaced in the store: by the number
// itself when the entry is a float or a text holding a finite whole number inside `range` (1200.0,
// "1200"), the report saying it was adopted; otherwise by `defaultValue`.
int ReadCheckedInt(const std::string& key, int defaultValue, IntRange range);
// As ReadCheckedInt for a float entry: a finite float inside `range` is the value; an integer or
// a text holding a finite number inside `range` is adopted and said so; anything else (NaN, an
// infinity, a number outside `range`) is kept aside and replaced by `defaultValue`.
float ReadCheckedFloat(const std::string& key, float defaultValue, FloatRange range);

// One persisted value bound to one store key. The key is read once, at construction (which never
// writes); from then on the in-memory value is authoritative and every SetValue writes it through
// to the store, changed or not. Flushing the store to disk is the application's job.
// Not copyable: two objects on one key would silently overwrite each other.
template <class T>
class PrefsValue {
public:
    virtual ~PrefsValue() = default;
    PrefsValue(const PrefsValue&) = delete;
    PrefsValue& operator=(const PrefsValue&) = delete;

    virtual T GetValue() const { return _value; }
    virtual void SetValue(T value) { _value = std::move(value); }
    virtual std::string ToString() const = 0;

    operator T() const { return GetValue(); }
    const std::string& PrefsKey() const { return _prefsKey; }

protected:
    PrefsValue(std::string prefsKey, T value) : _prefsKey(std::move(prefsKey)), _value(std::move(value)) {}

    std::string _prefsKey;
    T _value;
};

// A signed 32-bit value in an integer entry. Arithmetic saturates at the int range instead of
// overflowing.
class PrefsInt : public PrefsValue<int> {
public:
    // Throws std::invalid_argument for an empty key.
    PrefsInt(std::string prefsKey, int defaultValue);
    // Reads through ReadCheckedInt: a stored value outside `range` (or of another type) is
    // reported, kept aside and replaced, so this is the one case where construction writes.
    PrefsInt(std::string prefsKey, int defaultValue, IntRange range);

    void SetValue(int value) override;
    void ChangeValue(int delta);
    std::string ToString() const override;
    // `format`: "G" (or empty), "D<digits>", "F<decimals>" or "N<decimals>" (fixed with group
    // separators); the locale supplies the decimal point and grouping. Throws std::invalid_argument
    // for any other format.
    virtual std::string ToString(std::string_view format, const std::locale& formatProvider) const;

    PrefsInt& operator++();
    PrefsInt& operator--();
    static PrefsInt& Increment(PrefsInt& input, int value);
    // The plain number; the stored value is left alone.
    int operator+(int operand) const;
    int operator-(int operand) const;
};

// A 32-bit float in a float entry.
class PrefsFloat final : public PrefsValue<float> {
public:
    // Throws std::invalid_argument for an empty key.
    PrefsFloat(std::string prefsKey, float defaultValue);
    // Reads through ReadCheckedFloat (see PrefsInt's range constructor).
    PrefsFloat(std::string prefsKey, float defaultValue, FloatRange range);

    void SetValue(float value) override;
    void ChangeValue(float delta);
    // The shortest text that reads back as the same float.
    std::string ToString() const override;
    // As PrefsInt::ToString(format, formatProvider), without "D".
    virtual std::string ToString(std::string_view format, const std::locale& formatProvider) const;

    PrefsFloat& operator++();
    PrefsFloat& operator--();
    static PrefsFloat& Increment(PrefsFloat& input, float value);
    // The plain number; the stored value is left alone.
    float operator+(int operand) const;
    float operator-(int operand) const;
    float operator+(float operand) const;
    float operator-(float operand) const;
};

// A bool in an integer entry: 1 for true, 0 for false. A stored integer reads as true only when it
// is 1; an entry of another type reads as the default.
class PrefsBool final : public PrefsValue<bool> {
public:
    PrefsBool(std::string prefsKey, bool defaultValue);

    void SetValue(bool value) override;
    std::string ToString() const override;  // "true" or "false"
};

// Text in a text entry.
class PrefsString final : public PrefsValue<std::string> {
public:
    PrefsString(std::string prefsKey, std::string defaultValue);

    void SetValue(std::string value) override;
    std::string ToString() const override;
};

// A date-time in a text entry, as DateTime::ToText() writes it. Stored text that does not parse
// reads as the default, is reported, and stays in the store until the next SetValue.
class PrefsDateTime final : public PrefsValue<engine::DateTime> {
public:
    static constexpr engine::DateTime MinValue{1, 1, 1, 0, 0, 0};

    explicit PrefsDateTime(std::string prefsKey);  // defaults to MinValue
    PrefsDateTime(std::string prefsKey, engine::DateTime defaultValue);

    void SetValue(engine::DateTime value) override;
    std::string ToString() const override;

private:
    static engine::DateTime LoadValue(const std::string& prefsKey, const engine::DateTime& defaultValue);
};

// A PrefsInt whose in-memory copy is masked with a random key chosen per object, so the plain
// number cannot be found by scanning memory. The store holds the plain number.
class PrefsCheatInt final : public PrefsInt {
public:
    PrefsCheatInt(std::string prefsKey, int defaultValue);

    int GetValue() const override;
    void SetValue(int value) override;

private:
    int _mask;
};

}  // namespace Extend::PlayerPrefsValues
