/*
 * Checks the persisted value types: each reads its entry when constructed, falls back to a
 * default, and writes to the store on SetValue. The fixture opens a real store file in a temporary
 * directory and points the values at it, and Restart reopens that file to show what survived.
 * Typed tests run the shared rules through small case structs that also reach the store directly.
 * Later tests cover what differs between the types, such as key checks, date parsing, saturating
 * arithmetic, masking and text formats, and the last one checks which store is chosen.
 */
#include "game/core/extend/PrefsValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "support/TestEngine.h"

namespace Extend::PlayerPrefsValues {
namespace {

namespace fs = std::filesystem;
using engine::DateTime;
using engine::KeyValueStore;

// One key can serve many tests because the fixture gives each of them a new store file.
constexpr const char* kKey = "key_under_test";

// A real store on a temporary file, used by the persisted values while the fixture lives.
class PrefsValueTest : public testing::Test {
protected:
    PrefsValueTest() { Open(); }

    // The optional is filled by the constructor and again by Restart, so a test body finds a store
    // here as long as a restart succeeds.
    KeyValueStore& Store() { return *store_; }

    // What the next run of the game sees: flushed, closed and opened again.
    void Restart() {
        ASSERT_TRUE(store_->Flush());
        // The scope refers to the store and so has to end first. Resetting the store then closes
        // the file before Open uses it again.
        scope_.reset();
        store_.reset();
        Open();
    }

private:
    void Open() {
        // The directory stays the same for the life of the fixture, so a restart opens the same
        // file and finds the earlier entries.
        store_.emplace(dir_.Path() / "prefs.sqlite");
        // Without a real file behind the store, the restart tests would prove nothing.
        ASSERT_TRUE(store_->IsPersistent());
        scope_.emplace(*store_);
    }

    // Members are destroyed in reverse order: the scope, then the store, then the directory. The
    // file is closed before its directory goes away.
    testing_support::TempDir dir_;
    std::optional<KeyValueStore> store_;
    std::optional<ScopedPrefsStore> scope_;
};

// ---- behaviour every class shares ----

struct IntCase {
    using Prefs = PrefsInt;
    using Value = int;
    // The three numbers differ, so a failed check shows whether the default, the seeded entry or
    // the last set value was read. INT_MIN also covers the end of the range.
    static Value Default() { return 7; }
    static Value Stored() { return 42; }
    static Value Other() { return INT_MIN; }
    // Writes to the store directly, going around the value class, so a test can seed or change an
    // entry behind its back.
    static void Put(KeyValueStore& store, Value value) { store.SetInt(kKey, value); }
    static std::optional<Value> Get(const KeyValueStore& store) {
        // An absent entry gives back the default passed in, so 1 and 2 come back unequal. A stored
        // 42 comes back as 42 both times.
        if (store.GetInt(kKey, 1) != store.GetInt(kKey, 2)) return std::nullopt;  // absent or not an int
        return store.GetInt(kKey);
    }
};

// Masking applies in memory only and the store holds a plain int, so the direct access of IntCase
// fits unchanged.
struct CheatIntCase : IntCase {
    using Prefs = PrefsCheatInt;
};

struct FloatCase {
    using Prefs = PrefsFloat;
    using Value = float;
    static Value Default() { return 0.5f; }
    static Value Stored() { return 2.25f; }
    // This value has no exact binary form, yet the same float has to come back, since the tests
    // compare with ==.
    static Value Other() { return -1e30f; }
    static void Put(KeyValueStore& store, Value value) { store.SetFloat(kKey, value); }
    static std::optional<Value> Get(const KeyValueStore& store) {
        if (store.GetFloat(kKey, 1.0f) != store.GetFloat(kKey, 2.0f)) return std::nullopt;
        return store.GetFloat(kKey);
    }
};

struct BoolCase {
    using Prefs = PrefsBool;
    using Value = bool;
    // A bool has only two values, so Default and Other are the same here and Stored is the
    // opposite.
    static Value Default() { return true; }
    static Value Stored() { return false; }
    static Value Other() { return true; }
    static void Put(KeyValueStore& store, Value value) { store.SetInt(kKey, value ? 1 : 0); }
    static std::optional<Value> Get(const KeyValueStore& store) {
        // Bools are kept as ints, so the int reader finds them. Numbers other than 0 and 1 count
        // as no value, which is stricter than PrefsBool itself, which reads a 2 as false.
        const std::optional<int> stored = IntCase::Get(store);
        if (!stored || (*stored != 0 && *stored != 1)) return std::nullopt;
        return *stored == 1;
    }
};

struct StringCase {
    using Prefs = PrefsString;
    using Value = std::string;
    static Value Default() { return "{\"fresh\":true}"; }
    // Includes text outside ASCII, so the encoding has to survive the store as well.
    static Value Stored() { return "saved 存档"; }
    // An empty text is a value of its own and must not be taken for a missing entry.
    static Value Other() { return ""; }
    static void Put(KeyValueStore& store, const Value& value) { store.SetString(kKey, value); }
    static std::optional<Value> Get(const KeyValueStore& store) {
        if (store.GetString(kKey, "a") != store.GetString(kKey, "b")) return std::nullopt;
        return store.GetString(kKey);
    }
};

struct DateTimeCase {
    using Prefs = PrefsDateTime;
    using Value = DateTime;
    static Value Default() { return {2000, 1, 1, 12, 0, 0}; }
    static Value Stored() { return {2023, 12, 31, 23, 59, 59}; }
    // The minimum is also what a value built with the key alone falls back to. Here it has to be
    // written and read back like any other date.
    static Value Other() { return PrefsDateTime::MinValue; }
    static void Put(KeyValueStore& store, const Value& value) { store.SetString(kKey, value.ToText()); }
    static std::optional<Value> Get(const KeyValueStore& store) {
        DateTime parsed;
        // Dates are stored as text, so StringCase finds the entry. Text that does not parse counts
        // as no value.
        const std::optional<std::string> text = StringCase::Get(store);
        if (!text || !DateTime::Parse(*text, parsed)) return std::nullopt;
        return parsed;
    }
};

template <class Case>
class PrefsValueSharedTest : public PrefsValueTest {};

using AllCases = testing::Types<IntCase, CheatIntCase, FloatCase, BoolCase, StringCase, DateTimeCase>;
TYPED_TEST_SUITE(PrefsValueSharedTest, AllCases);

TYPED_TEST(PrefsValueSharedTest, AbsentKeyReadsTheDefaultAndWritesNothing) {
    typename TypeParam::Prefs value(kKey, TypeParam::Default());
    EXPECT_EQ(value.GetValue(), TypeParam::Default());
    // The conversion operator has to agree with GetValue.
    EXPECT_EQ(static_cast<typename TypeParam::Value>(value), TypeParam::Default());
    // The fixture is a template here, so its members are found only through this->.
    EXPECT_FALSE(this->Store().HasKey(kKey));
    // Restart flushes the store, so a write that was merely pending would appear after it.
    this->Restart();
    EXPECT_FALSE(this->Store().HasKey(kKey));
}

TYPED_TEST(PrefsValueSharedTest, ExistingEntryIsReadOnceAtConstruction) {
    TypeParam::Put(this->Store(), TypeParam::Stored());
    typename TypeParam::Prefs value(kKey, TypeParam::Default());
    EXPECT_EQ(value.GetValue(), TypeParam::Stored());

    // Changes the entry behind the value's back. The value keeps what it read in its constructor
    // and does not look again.
    TypeParam::Put(this->Store(), TypeParam::Other());
    EXPECT_EQ(value.GetValue(), TypeParam::Stored());
}

TYPED_TEST(PrefsValueSharedTest, EverySetWritesThroughEvenWithoutAChange) {
    typename TypeParam::Prefs value(kKey, TypeParam::Default());
    value.SetValue(TypeParam::Other());
    EXPECT_EQ(value.GetValue(), TypeParam::Other());
    EXPECT_EQ(TypeParam::Get(this->Store()), TypeParam::Other());

    // Setting the value it already has writes again: the store's entry is restored.
    TypeParam::Put(this->Store(), TypeParam::Stored());
    value.SetValue(TypeParam::Other());
    EXPECT_EQ(TypeParam::Get(this->Store()), TypeParam::Other());

    // With the entry gone, setting the value that is already held has to create it again. A
    // shortcut for unchanged values would leave it missing.
    this->Store().DeleteKey(kKey);
    value.SetValue(TypeParam::Other());
    EXPECT_EQ(TypeParam::Get(this->Store()), TypeParam::Other());
}

TYPED_TEST(PrefsValueSharedTest, SetValueIsReadBackAfterARestart) {
    {
        typename TypeParam::Prefs value(kKey, TypeParam::Default());
        value.SetValue(TypeParam::Other());
    }
    this->Restart();
    // Built after the restart, because the constructor is what reads the entry.
    typename TypeParam::Prefs reread(kKey, TypeParam::Default());
    EXPECT_EQ(reread.GetValue(), TypeParam::Other());
}

// ---- class-specific rules ----

TEST_F(PrefsValueTest, NumbersRejectAnEmptyKey) {
    const std::vector<std::pair<const char*, std::function<void()>>> constructions = {
        {"PrefsInt", [] { PrefsInt value("", 1); }},
        {"PrefsFloat", [] { PrefsFloat value("", 1.0f); }},
        {"PrefsCheatInt", [] { PrefsCheatInt value("", 1); }},
    };
    for (const auto& [name, construct] : constructions) {
        SCOPED_TRACE(name);
        try {
            construct();
            // Reached only when the constructor did not throw. ADD_FAILURE records this and lets
            // the loop go on to the next type.
            ADD_FAILURE() << "an empty key was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "prefsKey must not be null or empty");
        }
    }
    // A refused construction must not leave an entry behind.
    EXPECT_TRUE(Store().Keys().empty());
}

TEST_F(PrefsValueTest, EntryOfAnotherTypeReadsTheDefault) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> seed;
        // Constructs the value over the seeded entry; true when it read its default.
        std::function<bool()> readsDefault;
    };
    // Several seeds could be converted, such as the text "12" for an int. Reading 7 instead of 12
    // shows that the type of the entry has to match.
    const Case cases[] = {
        {"PrefsInt over a float", [](KeyValueStore& s) { s.SetFloat(kKey, 3.0f); },
         [] { return PrefsInt(kKey, 7).GetValue() == 7; }},
        {"PrefsInt over text", [](KeyValueStore& s) { s.SetString(kKey, "12"); },
         [] { return PrefsInt(kKey, 7).GetValue() == 7; }},
        {"PrefsCheatInt over text", [](KeyValueStore& s) { s.SetString(kKey, "12"); },
         [] { return PrefsCheatInt(kKey, 7).GetValue() == 7; }},
        {"PrefsFloat over an int", [](KeyValueStore& s) { s.SetInt(kKey, 3); },
         [] { return PrefsFloat(kKey, 0.5f).GetValue() == 0.5f; }},
        {"PrefsFloat over text", [](KeyValueStore& s) { s.SetString(kKey, "3.5"); },
         [] { return PrefsFloat(kKey, 0.5f).GetValue() == 0.5f; }},
        {"PrefsBool over text", [](KeyValueStore& s) { s.SetString(kKey, "1"); },
         [] { return PrefsBool(kKey, true).GetValue(); }},
        {"PrefsBool over a float", [](KeyValueStore& s) { s.SetFloat(kKey, 1.0f); },
         [] { return PrefsBool(kKey, true).GetValue(); }},
        {"PrefsString over an int", [](KeyValueStore& s) { s.SetInt(kKey, 5); },
         [] { return PrefsString(kKey, "fresh").GetValue() == "fresh"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same key, so the previous seed is removed first.
        Store().DeleteAll();
        c.seed(Store());
        EXPECT_TRUE(c.readsDefault());
    }
}

TEST_F(PrefsValueTest, BoolIsTrueOnlyForAStoredOne) {
    struct Case {
        int stored;
        bool defaultValue;
        bool expected;
    };
    // Each default is the opposite of the expected result, so a value that came from the default
    // cannot pass. The entries 2 and -1 read as false, so PrefsBool neither treats every nonzero
    // number as true nor falls back to its default for them.
    const Case cases[] = {{1, false, true}, {0, true, false}, {2, true, false}, {-1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        Store().SetInt(kKey, c.stored);
        EXPECT_EQ(PrefsBool(kKey, c.defaultValue).GetValue(), c.expected);
    }
}

TEST_F(PrefsValueTest, BoolIsStoredAsIntegerOneOrZero) {
    PrefsBool value(kKey, false);
    value.SetValue(true);
    // The fallback of -1 keeps a missing entry apart from a stored 0.
    EXPECT_EQ(Store().GetInt(kKey, -1), 1);
    value.SetValue(false);
    EXPECT_EQ(Store().GetInt(kKey, -1), 0);
}

TEST_F(PrefsValueTest, DateTimeWithTheKeyAloneDefaultsToTheMinimum) {
    PrefsDateTime value("RouletteUIDate");
    // The minimum is midnight on the first day of year 1. Reading it as a default stores nothing.
    EXPECT_EQ(value.GetValue(), (DateTime{1, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(Store().HasKey("RouletteUIDate"));
}

TEST_F(PrefsValueTest, DateTimeIsStoredAsItsTextAndReadsBothTextForms) {
    PrefsDateTime value(kKey);
    value.SetValue({2024, 3, 9, 8, 5, 7});
    // Month, day and hour are written without leading zeros, while minutes and seconds have two
    // digits.
    EXPECT_EQ(Store().GetString(kKey), "2024/3/9 8:05:07");

    // A date without a time also reads, as midnight of that day.
    Store().SetString(kKey, "2024/3/9");
    EXPECT_EQ(PrefsDateTime(kKey).GetValue(), (DateTime{2024, 3, 9, 0, 0, 0}));
}

// ReadSwitch takes only a stored 0 or 1 as an answer. For a stored 7 it returns the default true,
// keeps "7" under the key with ".bad" added, replaces the entry with 1 and logs the key.
TEST_F(PrefsValueTest, ASwitchThatDoesNotReadIsKeptAsideAndSetBackToItsDefault) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> seed;
        bool read;
        const char* kept;  // nullptr: nothing to report
    };
    const Case cases[] = {
        {"no entry", [](KeyValueStore&) {}, true, nullptr},
        {"off", [](KeyValueStore& s) { s.SetInt("key_soundstate", 0); }, false, nullptr},
        {"on", [](KeyValueStore& s) { s.SetInt("key_soundstate", 1); }, true, nullptr},
        {"another number", [](KeyValueStore& s) { s.SetInt("key_soundstate", 7); }, true, "7"},
        {"minus one", [](KeyValueStore& s) { s.SetInt("key_soundstate", -1); }, true, "-1"},
        {"a text", [](KeyValueStore& s) { s.SetString("key_soundstate", "off"); }, true, "off"},
        {"a float", [](KeyValueStore& s) { s.SetFloat("key_soundstate", 0.5f); }, true, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store().DeleteAll();
        c.seed(Store());
        engine::LogCapture log;
        EXPECT_EQ(ReadSwitch("key_soundstate", true), c.read);
        // No entry, 0 and 1 are normal states, so they must leave neither a log record nor a
        // ".bad" key.
        if (!c.kept) {
            EXPECT_TRUE(log.Records().empty());
            EXPECT_FALSE(Store().HasKey("key_soundstate.bad"));
            continue;
        }
        EXPECT_TRUE(log.Contains("[key_soundstate]"));
        EXPECT_EQ(Store().GetString("key_soundstate.bad"), c.kept) << "its text kept aside";
        // The fallback -5 would show an entry that is missing or still of the wrong type.
        EXPECT_EQ(Store().GetInt("key_soundstate", -5), 1) << "replaced by the default";
        // The replacement has to reach the file, or the same report would come back at each start.
        Restart();
        engine::LogCapture again;
        EXPECT_TRUE(ReadSwitch("key_soundstate", true));
        EXPECT_TRUE(again.Records().empty()) << "reads cleanly at the next start";
    }
}

TEST_F(PrefsValueTest, UnparsableDateTimeReadsTheDefaultAndIsReported) {
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> seed;
    };
    // Makes a seeding function for one text. It captures only the pointer, which works because the
    // callers pass string literals, and those live as long as the program.
    const auto text = [](const char* stored) {
        return [stored](KeyValueStore& s) { s.SetString("RouletteUIDate", stored); };
    };
    // Each text breaks one thing: the separators, the range of a field, the length of the month,
    // or the end of the text. Since 2024 is a leap year, February has 29 days and the 30th is
    // still refused. The last case has the wrong entry type and gets the same report.
    const Case cases[] = {
        {"words", text("not a date")},
        {"empty text", text("")},
        {"ISO form", text("2024-03-09 08:05:07")},
        {"month 13", text("2024/13/1 0:00:00")},
        {"February 30", text("2024/2/30 0:00:00")},
        {"hour 24", text("2024/1/1 24:00:00")},
        {"trailing text", text("2024/1/1 0:00:00 x")},
        {"an int entry", [](KeyValueStore& s) { s.SetInt("RouletteUIDate", 20240309); }},
    };
    const DateTime fallback{2020, 6, 1, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store().DeleteAll();
        c.seed(Store());
        const std::vector<std::string> keysBefore = Store().Keys();
        engine::LogCapture log;

        PrefsDateTime value("RouletteUIDate", fallback);
        EXPECT_EQ(value.GetValue(), fallback);
        // Exactly one error, also for the empty text, which therefore counts as a bad entry and
        // not as a missing one.
        ASSERT_EQ(log.Records().size(), 1u);
        EXPECT_EQ(log.Records()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.Records()[0].message,
                  "playerprefs value with key [RouletteUIDate] is not match the type DateTime");
        // The bad entry stays until the next SetValue replaces it.
        EXPECT_EQ(Store().Keys(), keysBefore);
        // The value already holds the fallback, but SetValue writes anyway, and that is what
        // replaces the bad entry.
        value.SetValue(fallback);
        EXPECT_EQ(Store().GetString("RouletteUIDate"), fallback.ToText());
    }
}

// ---- arithmetic ----

TEST_F(PrefsValueTest, IntArithmeticStoresTheResultAndSaturates) {
    struct Case {
        const char* name;
        int start;
        // Returns the reference that the operation gave back, so the test can check that operators
        // return the object itself and not a copy.
        std::function<PrefsInt&(PrefsInt&)> apply;
        int expected;
    };
    // Wraps ChangeValue to fit the signature of `apply`, returning the same object so the address
    // check holds for it too.
    const auto change = [](int delta) {
        return [delta](PrefsInt& p) -> PrefsInt& {
            p.ChangeValue(delta);
            return p;
        };
    };
    // The last four cases would leave the int range, which is undefined behaviour in plain int
    // arithmetic. INT_MAX - 1 plus 5 has to stop at INT_MAX, and INT_MIN + 1 plus INT_MIN has to
    // stop at INT_MIN.
    const Case cases[] = {
        {"ChangeValue", 10, change(5), 15},
        {"ChangeValue negative", 10, change(-15), -5},
        {"increment", 10, [](PrefsInt& p) -> PrefsInt& { return ++p; }, 11},
        {"decrement", 10, [](PrefsInt& p) -> PrefsInt& { return --p; }, 9},
        {"Increment", 10, [](PrefsInt& p) -> PrefsInt& { return PrefsInt::Increment(p, -4); }, 6},
        {"ChangeValue past the maximum", INT_MAX - 1, change(5), INT_MAX},
        {"ChangeValue past the minimum", INT_MIN + 1, change(INT_MIN), INT_MIN},
        {"increment at the maximum", INT_MAX, [](PrefsInt& p) -> PrefsInt& { return ++p; }, INT_MAX},
        {"decrement at the minimum", INT_MIN, [](PrefsInt& p) -> PrefsInt& { return --p; }, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same table runs for both classes through a PrefsInt reference, so the masked class
        // has to behave correctly when used as its base.
        for (const bool cheat : {false, true}) {
            SCOPED_TRACE(cheat ? "PrefsCheatInt" : "PrefsInt");
            Store().SetInt(kKey, c.start);
            std::optional<PrefsInt> plain;
            std::optional<PrefsCheatInt> masked;
            // Only the chosen optional is filled. The cast gives both branches of the conditional
            // the same type, so the reference binds to the object itself. The default 0 is not a
            // start value in the table, so the start has to come from the store.
            PrefsInt& value = cheat ? static_cast<PrefsInt&>(masked.emplace(kKey, 0)) : plain.emplace(kKey, 0);
            EXPECT_EQ(&c.apply(value), &value);
            EXPECT_EQ(value.GetValue(), c.expected);
            EXPECT_EQ(Store().GetInt(kKey), c.expected);
        }
    }
}

TEST_F(PrefsValueTest, IntPlusAndMinusReturnTheNumberWithoutStoring) {
    PrefsInt value(kKey, 10);
    // Plus and minus give a plain number; the value and the store stay as they were.
    EXPECT_EQ(value + 5, 15);
    EXPECT_EQ(value - 5, 5);
    EXPECT_EQ(value.GetValue(), 10);
    EXPECT_FALSE(Store().HasKey(kKey));

    value.SetValue(INT_MAX);
    EXPECT_EQ(value + 1, INT_MAX);
    value.SetValue(INT_MIN);
    EXPECT_EQ(value - 1, INT_MIN);
    value.SetValue(0);
    // The exact result is 2147483648, one above INT_MAX. Turning this into an addition of -INT_MIN
    // would overflow before any limit could be applied.
    EXPECT_EQ(value - INT_MIN, INT_MAX);
}

TEST_F(PrefsValueTest, FloatArithmetic) {
    PrefsFloat value(kKey, 1.5f);
    // The numbers in this test are sums of halves and quarters, which floats hold exactly, so
    // comparing with == is sound.
    EXPECT_EQ(value + 2, 3.5f);
    EXPECT_EQ(value - 1, 0.5f);
    EXPECT_EQ(value + 0.25f, 1.75f);
    EXPECT_FALSE(Store().HasKey(kKey));

    // The value goes from 1.5 to 1.75 here, to 2.75 by the increment, back to 1.75 by the
    // decrement, and to 1 by adding -0.75.
    value.ChangeValue(0.25f);
    EXPECT_EQ(Store().GetFloat(kKey), 1.75f);
    EXPECT_EQ(&++value, &value);
    EXPECT_EQ(Store().GetFloat(kKey), 2.75f);
    EXPECT_EQ(&--value, &value);
    EXPECT_EQ(&PrefsFloat::Increment(value, -0.75f), &value);
    EXPECT_EQ(value.GetValue(), 1.0f);
    EXPECT_EQ(Store().GetFloat(kKey), 1.0f);
}

// ---- PrefsCheatInt ----

bool ObjectBytesContain(const void* object, std::size_t size, int value) {
    // Searches the object's raw bytes for the number at each offset, aligned or not. memcmp is
    // used because reading an int from an unaligned address is not allowed.
    const auto* bytes = static_cast<const unsigned char*>(object);
    // The whole window has to fit: with a 4-byte int and an object of 16 bytes, the last start is
    // 12. An object smaller than an int gives false.
    for (std::size_t i = 0; i + sizeof value <= size; ++i) {
        if (std::memcmp(bytes + i, &value, sizeof value) == 0) {
            return true;
        }
    }
    return false;
}

TEST_F(PrefsValueTest, CheatIntHidesTheNumberInMemoryButStoresItPlain) {
    // Four different bytes make an accidental match with other contents of the object unlikely.
    constexpr int kCoins = 0x5A17C3E9;
    Store().SetInt(kKey, kCoins);

    PrefsInt plain(kKey, 0);
    ASSERT_TRUE(ObjectBytesContain(&plain, sizeof plain, kCoins)) << "the scan should find an unmasked number";

    PrefsCheatInt masked(kKey, 0);
    EXPECT_EQ(masked.GetValue(), kCoins);
    EXPECT_FALSE(ObjectBytesContain(&masked, sizeof masked, kCoins));

    // A set value has to be masked too, not only the one read by the constructor.
    masked.SetValue(kCoins - 1);
    EXPECT_FALSE(ObjectBytesContain(&masked, sizeof masked, kCoins - 1));
    EXPECT_EQ(static_cast<int>(masked), kCoins - 1);
    EXPECT_EQ(masked.ToString(), std::to_string(kCoins - 1));
    EXPECT_EQ(masked + 1, kCoins);
    // The store keeps the real number, so PrefsInt and PrefsCheatInt can read each other's
    // entries.
    EXPECT_EQ(Store().GetInt(kKey), kCoins - 1);
}

// ---- texts ----

TEST_F(PrefsValueTest, ToStringGivesTheValueText) {
    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* expected;
    };
    // The value 0.1f has to print as 0.1, without the extra digits of the nearest float, and 3.0f
    // prints without a decimal point.
    const Case cases[] = {
        {"int", [] { return PrefsInt(kKey, -42).ToString(); }, "-42"},
        {"cheat int", [] { return PrefsCheatInt(kKey, 1999999999).ToString(); }, "1999999999"},
        {"float", [] { return PrefsFloat(kKey, 0.1f).ToString(); }, "0.1"},
        {"integral float", [] { return PrefsFloat(kKey, 3.0f).ToString(); }, "3"},
        {"bool", [] { return PrefsBool(kKey, true).ToString(); }, "true"},
        {"string", [] { return PrefsString(kKey, "金币").ToString(); }, "金币"},
        {"date-time",
         [] {
             return PrefsDateTime(kKey, {2024, 12, 1, 9, 3, 0}).ToString();
         },
         "2024/12/1 9:03:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(), c.expected);
    }
}

// Decimal comma and dot groups, as in several European cultures.
class CommaDecimals : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character has the value 3, not the digit '3': it is the size of a group, and the last
    // size repeats. So 1234567 becomes 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(PrefsValueTest, ToStringWithFormatAndProvider) {
    const std::locale invariant = std::locale::classic();
    // The locale owns and deletes the facet.
    const std::locale european(std::locale::classic(), new CommaDecimals);
    struct Case {
        const char* name;
        std::function<std::string(std::string_view, const std::locale&)> text;
        const char* format;
        // A reference, so the locales above have to outlive the table.
        const std::locale& provider;
        const char* expected;
    };
    // Builds a value over a missing key, so v is simply its default and nothing is stored between
    // the cases.
    const auto integer = [](int v) {
        return [v](std::string_view f, const std::locale& l) { return PrefsInt(kKey, v).ToString(f, l); };
    };
    const auto real = [](float v) {
        return [v](std::string_view f, const std::locale& l) { return PrefsFloat(kKey, v).ToString(f, l); };
    };
    // The letter may be in either case. After D the number is the least count of digits, without
    // the sign, so -42 with D4 gives -0042 and a longer number is not cut. After F and N it is the
    // count of decimals, two when F stands alone, and N also adds group marks. The point and group
    // marks come from the locale passed in.
    const Case cases[] = {
        {"int general", integer(1234567), "", invariant, "1234567"},
        {"int G", integer(1234567), "G", invariant, "1234567"},
        {"int padded digits", integer(-42), "D4", invariant, "-0042"},
        {"int digits narrower than the number", integer(1234567), "d3", invariant, "1234567"},
        {"int minimum digits", integer(INT_MIN), "D", invariant, "-2147483648"},
        {"int fixed", integer(12), "F2", invariant, "12.00"},
        {"int grouped", integer(1234567), "N0", invariant, "1,234,567"},
        {"int grouped negative", integer(-1234567), "n1", invariant, "-1,234,567.0"},
        {"int grouped by the provider", integer(1234567), "N0", european, "1.234.567"},
        {"float general", real(1234.56f), "G", invariant, "1234.56"},
        {"float fixed default decimals", real(1234.56f), "F", invariant, "1234.56"},
        {"float fixed", real(1234.56f), "F1", invariant, "1234.6"},
        {"float fixed wider", real(0.5f), "F3", invariant, "0.500"},
        {"float grouped", real(1234.56f), "N2", invariant, "1,234.56"},
        {"float grouped small", real(-12.25f), "N2", invariant, "-12.25"},
        {"float with the provider's marks", real(1234.56f), "N2", european, "1.234,56"},
        {"float general with the provider's point", real(0.25f), "", european, "0,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text(c.format, c.provider), c.expected);
    }
}

TEST_F(PrefsValueTest, UnknownFormatIsRejectedNamingTheKey) {
    // The D format is accepted for ints in the table above but not for floats. The other cases
    // cover an unknown letter, a digit count that is too large and a negative one.
    const std::vector<std::pair<const char*, std::function<std::string()>>> cases = {
        {"letter", [] { return PrefsInt(kKey, 1).ToString("X", std::locale::classic()); }},
        {"too many digits", [] { return PrefsInt(kKey, 1).ToString("F123", std::locale::classic()); }},
        {"negative digits", [] { return PrefsInt(kKey, 1).ToString("F-1", std::locale::classic()); }},
        {"digits for a float", [] { return PrefsFloat(kKey, 1.0f).ToString("D2", std::locale::classic()); }},
    };
    for (const auto& [name, format] : cases) {
        SCOPED_TRACE(name);
        try {
            format();
            ADD_FAILURE() << "the format was accepted";
        } catch (const std::invalid_argument& error) {
            // Looks for the key in brackets, so the message tells which value was asked for a bad
            // format.
            EXPECT_NE(std::string(error.what()).find(std::string("[") + kKey + "]"), std::string::npos) << error.what();
        }
    }
}

// ---- which store ----

TEST(PrefsStoreTest, ValuesUseTheRunningEnginesStoreUnlessOverridden) {
    // A plain TEST without the fixture, because the fixture's own override would hide the engine's
    // store.
    testing_support::TestEngine running;
    // Built before the overrides below. The store is chosen again at each write, not fixed when
    // the value is constructed.
    PrefsInt level("LevelID", 1);
    level.SetValue(3);
    EXPECT_EQ(running->Store().GetInt("LevelID"), 3);

    // Declared before the two stores so that it is destroyed after them, once their files are
    // closed.
    testing_support::TempDir dir;
    KeyValueStore outer(dir.Path() / "outer.sqlite");
    KeyValueStore inner(dir.Path() / "inner.sqlite");
    {
        ScopedPrefsStore useOuter(outer);
        {
            // The innermost override wins, and the end of each scope brings back the one before
            // it. So 4 goes to the inner store, 5 to the outer one and 6 to the engine's.
            ScopedPrefsStore useInner(inner);
            level.SetValue(4);
        }
        level.SetValue(5);
    }
    level.SetValue(6);
    EXPECT_EQ(inner.GetInt("LevelID"), 4);
    EXPECT_EQ(outer.GetInt("LevelID"), 5);
    EXPECT_EQ(running->Store().GetInt("LevelID"), 6);
}

}  // namespace
}  // namespace Extend::PlayerPrefsValues
