/*
 * Checks the game's text formatting from the format string down to single conversions. Most suites
 * are tables of a format and its expected text, run through TextFormatter::Write; two seeded
 * random tests compare numbers with std::to_chars or a reference built here. Other tests call
 * Converter directly with a FormatSpec, or go through StringFormatter, which returns a new string.
 * Write returns the index just past the last character written, or kFailed after logging an error,
 * so the tests look at both the result and the captured log. A buffer that is too small is not an
 * error: the text is cut and the log stays empty.
 */
#include "game/core/extend/TextFormatter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/extend/Converter.h"
#include "game/core/extend/StringFormatter.h"

namespace {

using Extend::Formatter::Converter;
using Extend::Formatter::FormatSpec;
using Extend::Formatter::StringFormatter;
using Extend::Formatter::TextFormatter;

// Writes into a roomy buffer and expects no error.
template <class... Args>
std::string Fmt(std::string_view format, const Args&... args) {
    engine::LogCapture log;
    char buf[512];
    // Writing starts at index 0, so the returned end index is also the length of the text.
    const int n = TextFormatter::Write(buf, 0, format, args...);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << format;
    // A failed format gives a readable marker instead of a negative length, which would turn into
    // a huge std::size_t below.
    if (n < 0) return "<failed>";
    return std::string(buf, static_cast<std::size_t>(n));
}

// ---- Placeholder forms, widths and pictures, all against one fixed set of six arguments.

struct FormCase {
    const char* format;
    const char* expected;
};

class PlaceholderForms : public testing::TestWithParam<FormCase> {};

TEST_P(PlaceholderForms, WriteTheExpectedText) {
    const FormCase& c = GetParam();
    // The tables refer to these by position: {0} is 42, {1} is -7, {2} is 3.14159f, {3} is "ab",
    // {4} is an 8-bit 200 that must print as a number, and {5} is -0.5f.
    EXPECT_EQ(Fmt(c.format, 42, -7, 3.14159f, "ab", std::uint8_t{200}, -0.5f), c.expected) << c.format;
}

// Picture and width apply in turn: "{1,6:000}" first makes "-007", where the minus is not one of
// the three digits, and then pads it to six characters with two spaces. A negative width does not
// left-align a number, so "{0,-5}|" gives "42|". An integer ignores the fraction of a "0.00"
// picture but takes it from "N1", giving "42" and "42.0". In "{{{0}}}" the outer pairs become
// single braces around the 42.
INSTANTIATE_TEST_SUITE_P(
    TextFormatter, PlaceholderForms,
    testing::Values(
        // Each argument and type, bare.
        FormCase{"{0}", "42"}, FormCase{"{1}", "-7"}, FormCase{"{2}", "3.14"}, FormCase{"{3}", "ab"},
        FormCase{"{4}", "200"}, FormCase{"{5}", "-0.50"},
        // Literal text, repeats, the forms the game's labels use.
        FormCase{"", ""}, FormCase{"plain text", "plain text"}, FormCase{"{0}{0}", "4242"},
        FormCase{"{3}{0}\n{1}", "ab42\n-7"}, FormCase{"x{2:N1}", "x3.1"}, FormCase{"年{0}月", "年42月"},
        // Escaped braces.
        FormCase{"{{0}}", "{0}"}, FormCase{"{{{0}}}", "{42}"}, FormCase{"}}{{", "}{"},
        // Widths: numbers right-aligned, text right- or left-aligned.
        FormCase{"{0,5}", "   42"}, FormCase{"{0,1}", "42"}, FormCase{"{0,-5}|", "42|"}, FormCase{"{1,4}", "  -7"},
        FormCase{"{3,5}", "   ab"}, FormCase{"{3,-6}|", "ab    |"}, FormCase{"{3,1}", "ab"},
        FormCase{"{2,7}", "   3.14"}, FormCase{"{5,7}", "  -0.50"}, FormCase{"{0,}", "42"},
        // Integer pictures: the run gives the minimum digits, "0" pads with zeros, others with spaces.
        FormCase{"{0:000}", "042"}, FormCase{"{1:000}", "-007"}, FormCase{"{1,6:000}", "  -007"},
        FormCase{"{0:#####}", "   42"}, FormCase{"{1:###}", "-  7"}, FormCase{"{0:0}", "42"},
        FormCase{"{0:0.00}", "42"}, FormCase{"{0:00xyz}", "42"}, FormCase{"{3:000}", "ab"},
        // Float pictures: truncated, not rounded.
        FormCase{"{2:0.000}", "3.141"}, FormCase{"{2,8:0.000}", "   3.141"}, FormCase{"{2:00.0}", "03.1"},
        FormCase{"{2:#.####}", "3.1415"}, FormCase{"{2:000}", "003.14"}, FormCase{"{5:0.0}", "-0.5"},
        FormCase{"{2,9:000.0}", "    003.1"},
        // Standard pictures: exact fraction digits, "N" groups thousands.
        FormCase{"{2:F0}", "3"}, FormCase{"{2:f3}", "3.141"}, FormCase{"{2:N}", "3.14"}, FormCase{"{2:n4}", "3.1415"},
        FormCase{"{0:N1}", "42.0"}, FormCase{"{0:F0}", "42"}, FormCase{"{0,6:N1}", "  42.0"},
        FormCase{"{2:Nx}", "3.14"},
        // Argument number "-0" is 0.
        FormCase{"{-0}", "42"}));

// ---- Integers, including the extremes of every width.

struct IntCase {
    // Wide enough for every row, so INT_MIN is passed as a 64-bit value here. INT64_MIN is the
    // harder extreme, as its magnitude does not fit the signed type.
    std::int64_t value;
    const char* format;
    const char* expected;
};

class IntegerValues : public testing::TestWithParam<IntCase> {};

TEST_P(IntegerValues, WriteTheExpectedText) {
    const IntCase& c = GetParam();
    EXPECT_EQ(Fmt(c.format, c.value), c.expected) << c.value << " " << c.format;
}

// Minus signs and group commas count towards the width. For INT_MIN the twelve-digit picture gives
// "-002147483648", 13 characters, and width 15 adds two spaces; "-123,456" has 8 characters and
// gets two spaces at width 10.
INSTANTIATE_TEST_SUITE_P(TextFormatter, IntegerValues,
                         testing::Values(IntCase{0, "{0}", "0"}, IntCase{0, "{0:000}", "000"}, IntCase{-1, "{0}", "-1"},
                                         IntCase{9, "{0}", "9"}, IntCase{10, "{0}", "10"}, IntCase{99, "{0}", "99"},
                                         IntCase{100, "{0}", "100"}, IntCase{INT_MAX, "{0}", "2147483647"},
                                         IntCase{INT_MIN, "{0}", "-2147483648"},
                                         IntCase{INT_MIN, "{0,15:000000000000}", "  -002147483648"},
                                         IntCase{INT64_MAX, "{0}", "9223372036854775807"},
                                         IntCase{INT64_MIN, "{0}", "-9223372036854775808"},
                                         IntCase{1234567, "{0:N0}", "1,234,567"}, IntCase{-1000, "{0:N0}", "-1,000"},
                                         IntCase{999, "{0:N0}", "999"}, IntCase{-123456, "{0,10:N0}", "  -123,456"},
                                         IntCase{1999999999, "{0:N2}", "1,999,999,999.00"}));

TEST(TextFormatterValues, EveryIntegerTypeKeepsItsValue) {
    // UINT64_MAX would turn into -1 if it passed through a signed 64-bit integer, and std::byte
    // must print as a number.
    EXPECT_EQ(Fmt("{0} {1} {2} {3}", std::uint64_t{UINT64_MAX}, short{-5}, 3u, std::byte{255}),
              "18446744073709551615 -5 3 255");
    // The 8-bit types are character types in C++, so a conversion that treated them as text would
    // write raw bytes here, a zero byte for the second.
    EXPECT_EQ(Fmt("{0} {1}", std::int8_t{-128}, std::uint8_t{0}), "-128 0");
}

TEST(TextFormatterValues, RandomIntegersMatchToChars) {
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    // The right shift keeps the sign, so negative values stay negative at every size; shifting by
    // 63 leaves just 0 or -1.
    for (int i = 0; i < 20000; ++i) {
        // Spread over all magnitudes, not just the 19-digit ones.
        const auto value = static_cast<std::int64_t>(rng()) >> (rng() % 64);
        // The longest value, INT64_MIN, takes 20 characters. std::to_chars adds no terminator, so
        // the string ends at the pointer it returns.
        char expected[24];
        const auto r = std::to_chars(expected, expected + sizeof expected, value);
        ASSERT_EQ(Fmt("{0}", value), std::string(expected, r.ptr)) << value;
    }
}

// ---- Floats.

struct FloatCase {
    float value;
    const char* format;
    const char* expected;
};

class FloatValues : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatValues, WriteTheExpectedText) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(Fmt(c.format, c.value), c.expected) << c.value << " " << c.format;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// Truncation works on the decimal a float stands for, not on its binary value: 2.3f is stored as
// about 2.29999995 and must still give "2.30", while 0.999f really is cut to "0.99". Some literals
// change before formatting: 2.9999999f is stored as 3 and 16777217.0f as 16777216. Infinity takes
// the width but not the digit picture, so "-Infinity" gets one space at width 10 and no zeros.
INSTANTIATE_TEST_SUITE_P(
    TextFormatter, FloatValues,
    testing::Values(FloatCase{3.14159f, "{0}", "3.14"}, FloatCase{3.14159f, "{0:0.000}", "3.141"},
                    // Values whose binary form lies just below the decimal they were written as.
                    FloatCase{2.3f, "{0}", "2.30"}, FloatCase{0.29f, "{0}", "0.29"}, FloatCase{1.3f, "{0:N1}", "1.3"},
                    FloatCase{4.35f, "{0:0.00}", "4.35"}, FloatCase{0.7f, "{0:F1}", "0.7"},
                    FloatCase{2.9999999f, "{0:F0}", "3"},
                    // Truncation proper.
                    FloatCase{0.999f, "{0}", "0.99"}, FloatCase{2.99f, "{0:F0}", "2"}, FloatCase{1.005f, "{0}", "1.00"},
                    FloatCase{-2.999f, "{0:0.0}", "-2.9"},
                    // Signs: between -1 and 0 the minus stays; negative zero has none.
                    FloatCase{-0.5f, "{0}", "-0.50"}, FloatCase{-0.001f, "{0}", "-0.00"},
                    FloatCase{-0.0f, "{0}", "0.00"}, FloatCase{0.0f, "{0}", "0.00"},
                    FloatCase{-3.14159f, "{0,8}", "   -3.14"}, FloatCase{-2.5f, "{0,8:000.0}", "  -002.5"},
                    FloatCase{-2.5f, "{0:###.#}", "-  2.5"},
                    // The fraction run must repeat the picture's first character, else the default two digits.
                    FloatCase{2.5f, "{0:#.0}", "2.50"},
                    // Magnitudes beyond every integer type, written exactly.
                    FloatCase{1e10f, "{0}", "10000000000.00"}, FloatCase{16777217.0f, "{0:0.000}", "16777216.000"},
                    FloatCase{1e20f, "{0}", "100000002004087734272.00"},
                    FloatCase{FLT_MAX, "{0}", "340282346638528859811704183484516925440.00"},
                    FloatCase{-FLT_MAX, "{0:N0}", "-340,282,346,638,528,859,811,704,183,484,516,925,440"},
                    FloatCase{1234567.0f, "{0:N2}", "1,234,567.00"}, FloatCase{FLT_TRUE_MIN, "{0}", "0.00"},
                    // More fraction digits than a float carries.
                    FloatCase{0.5f, "{0:0.000000000000}", "0.500000000000"}, FloatCase{0.1f, "{0:F9}", "0.100000001"},
                    // Not numbers.
                    FloatCase{std::nanf(""), "{0}", "NaN"}, FloatCase{kInf, "{0}", "Infinity"},
                    FloatCase{-kInf, "{0,10}", " -Infinity"}, FloatCase{-kInf, "{0:000000000000}", "-Infinity"}));

// The float written with `digits` fraction digits, truncated: of its shortest decimal form when
// the float resolves that digit, else of its exact binary value.
std::string TruncatedFloat(float value, int digits) {
    const float magnitude = std::fabs(value);
    // The gap to the next larger float, measured in units of the last wanted digit. Below 1 the
    // float resolves that digit: 2.3f at two digits gives about 0.00002. For 0.1f at nine digits
    // it is about 7.5, so the exact value 0.10000000149... is cut to 0.100000001. The neighbour of
    // FLT_MAX is infinity, which also leads to the exact branch.
    const double spacing = (static_cast<double>(std::nextafter(magnitude, kInf)) - magnitude) * std::pow(10.0, digits);
    char buf[128];
    std::string text;
    if (spacing < 1.0) {
        // Without a precision std::to_chars writes the shortest digits that read back as the same
        // float; the fixed format keeps an exponent out of the text.
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
        text.assign(buf, r.ptr);
    } else {
        // With at most nine digits asked for, a float that gets here is a multiple of 2^-29 or a
        // larger power of two, so its expansion ends well before 60 places and printf has nothing
        // to round. The longest text, 39 digits, the point and 60 places, fits the buffer.
        std::snprintf(buf, sizeof buf, "%.60f", static_cast<double>(magnitude));
        text = buf;
    }
    const auto point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    // Cuts surplus digits without rounding and fills missing ones: "3" at two digits becomes "30",
    // and an integer without a point gets "00".
    fraction.resize(static_cast<std::size_t>(digits), '0');
    // The sign comes from the value and not from the digits, so -0.001 gives "-0.00", whereas
    // negative zero is not below 0 and gets no minus.
    return (value < 0 ? "-" : "") + integer + (digits > 0 ? "." + fraction : "");
}

TEST(TextFormatterValues, RandomFloatsTruncateTheirDecimalForm) {
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i) {
        float value;
        if (i % 2 == 0) {
            // Decimals as a person would write them, e.g. 12.34 or 0.071.
            const int scale = static_cast<int>(rng() % 5);
            // Up to 199999 is divided by a power of ten from 1 to 10000; 1234 at scale 2 gives
            // 12.34.
            value = static_cast<float>(static_cast<double>(rng() % 200000) / std::pow(10.0, scale));
        } else {
            // Any finite float.
            std::uint32_t bits;
            // Draws again while all eight exponent bits are set, the pattern of infinities and
            // NaNs, which have no digits to compare.
            do bits = static_cast<std::uint32_t>(rng());
            while (((bits >> 23) & 0xFF) == 0xFF);
            std::memcpy(&value, &bits, sizeof value);
        }
        if (rng() % 2 == 0) value = -value;
        // The larger counts matter as much as the small ones: at six and nine digits many values
        // no longer resolve the last digit, which exercises the exact form.
        for (const int digits : {0, 1, 2, 3, 6, 9}) {
            FormatSpec spec;
            // Calls the converter without a format string, so this test covers the digits alone
            // and no parsing.
            spec.fixedFract = true;
            spec.fractWidth = digits;
            char buf[128];
            char* out = buf;
            // Convert moves out past the text it writes, so the result lies between buf and out.
            ASSERT_TRUE(Converter::instance.Convert(out, buf + sizeof buf, value, spec));
            ASSERT_EQ(std::string(buf, out), TruncatedFloat(value, digits)) << value << " digits " << digits;
        }
    }
}

// ---- Text.

TEST(TextFormatterValues, TextWidthsCountCharactersNotBytes) {
    // The character takes three bytes in UTF-8; counting bytes would leave one space of padding
    // instead of three.
    EXPECT_EQ(Fmt("{0,4}", "年"), "   年");
    EXPECT_EQ(Fmt("{0,-3}|", "年月"), "年月 |");
    // A null C string is written as empty text, with no error.
    EXPECT_EQ(Fmt("{0}|{1}|{2}", std::string("str"), std::string_view("view"), static_cast<const char*>(nullptr)),
              "str|view|");
}

// ---- Errors: each fails with its exact text, whatever the buffer size.

struct ErrorCase {
    const char* format;
    const char* message;
};

class FormatErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(FormatErrors, FailWithTheirMessage) {
    const ErrorCase& c = GetParam();
    // With room for only two characters the output is full before the fault in "long text first,
    // then }" is reached, so the format must be checked to its end even when nothing more can be
    // written.
    for (const std::size_t capacity : {std::size_t{256}, std::size_t{2}}) {
        engine::LogCapture log;
        std::vector<char> buf(capacity);
        EXPECT_EQ(TextFormatter::Write(buf, 0, c.format, 1, 2.5f, "x"), TextFormatter::kFailed) << c.format;
        // Exactly one error is expected, and the fatal check protects the access to the first
        // record below.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.format;
        EXPECT_EQ(log.Records()[0].message, c.message) << c.format;
    }
}

// In "{0}}" the first brace closes the placeholder and the second stands alone. "text {6" has two
// faults, and the missing brace is the one reported. The index 99999999999 does not fit a 32-bit
// integer, yet it appears unchanged in the message.
INSTANTIATE_TEST_SUITE_P(
    TextFormatter, FormatErrors,
    testing::Values(ErrorCase{"a}b", "You must escape curly braces"}, ErrorCase{"}", "You must escape curly braces"},
                    ErrorCase{"{0}}", "You must escape curly braces"},
                    ErrorCase{"long text first, then }", "You must escape curly braces"},
                    ErrorCase{"{", "Invalid format. Missing '}'?"}, ErrorCase{"{0", "Invalid format. Missing '}'?"},
                    ErrorCase{"{0,5:000", "Invalid format. Missing '}'?"},
                    ErrorCase{"text {6", "Invalid format. Missing '}'?"},
                    ErrorCase{"{6}", "Argument index out of range: 6"},
                    ErrorCase{"{-1}", "Argument index out of range: -1"},
                    ErrorCase{"{3}", "Argument index out of range: 3"},  // only three arguments given
                    ErrorCase{"{99999999999}", "Argument index out of range: 99999999999"},
                    ErrorCase{"{}", "Invalid format. Missing argument number?"},
                    ErrorCase{"{x}", "Invalid format. Missing argument number?"},
                    ErrorCase{"{,5}", "Invalid format. Missing argument number?"}));

TEST(TextFormatterErrors, AnUnusedArgumentPositionIsMissing) {
    engine::LogCapture log;
    char buf[16];
    // NoArg fills the position without supplying a value, so {1} fails just as it would with a
    // single argument.
    EXPECT_EQ(TextFormatter::Write(buf, 0, "{1}", 5, TextFormatter::NoArg{}), TextFormatter::kFailed);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Argument index out of range: 1"));
}

TEST(TextFormatterErrors, DestinationIndexOutsideTheBuffer) {
    char buf[8];
    for (const int index : {-1, 9}) {
        engine::LogCapture log;
        EXPECT_EQ(TextFormatter::Write(buf, index, "a"), TextFormatter::kFailed);
        // at() throws if nothing was logged, where operator[] would read past the records.
        EXPECT_EQ(log.Records().at(0).message,
                  "Destination index " + std::to_string(index) + " is outside the buffer of 8 characters");
    }
    // The end of the buffer itself is a valid start with no room.
    EXPECT_EQ(TextFormatter::Write(buf, 8, "a"), 8);
}

// ---- A buffer too small: the output is cut, never past the end, numbers never in part.

struct SmallBufferCase {
    const char* format;
    std::size_t capacity;
    const char* expected;
};

class SmallBuffers : public testing::TestWithParam<SmallBufferCase> {};

TEST_P(SmallBuffers, CutTheOutput) {
    const SmallBufferCase& c = GetParam();
    // Eight guard characters follow the part handed to the formatter; one that changes reveals a
    // write past the end.
    std::vector<char> buf(c.capacity + 8, '#');
    engine::LogCapture log;
    // {0} is 12345, {1} is 3.14f, {2} is "ab", and {3} is two characters of three bytes each. The
    // span covers only the capacity and leaves the guard out.
    const int n =
        TextFormatter::Write(std::span<char>(buf.data(), c.capacity), 0, c.format, 12345, 3.14f, "ab", "年月");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // A negative result becomes length 0, as it would otherwise convert to an enormous size.
    EXPECT_EQ(std::string(buf.data(), static_cast<std::size_t>(std::max(n, 0))), c.expected) << c.format;
    EXPECT_EQ(std::string(buf.data() + c.capacity, 8), "########") << "wrote past the end: " << c.format;
}

// A number and its padding are written whole or not at all, so "{0,8}" leaves seven characters
// empty. Text and its padding are cut where the room ends: "{2,5}" in three characters gives only
// padding, and "{2,-5}|" in four gives "ab" with two of its three spaces. In five bytes the first
// three-byte character fits and the remaining two cannot hold the next.
INSTANTIATE_TEST_SUITE_P(
    TextFormatter, SmallBuffers,
    testing::Values(SmallBufferCase{"hello", 3, "hel"}, SmallBufferCase{"hello", 0, ""},
                    SmallBufferCase{"{0}", 5, "12345"}, SmallBufferCase{"{0}", 4, ""},
                    // A number that does not fit ends the output: the shorter text after it is not written.
                    SmallBufferCase{"ab{0}cd", 5, "ab"}, SmallBufferCase{"{1}", 3, ""},
                    SmallBufferCase{"{1}", 4, "3.14"}, SmallBufferCase{"{0,8}", 7, ""}, SmallBufferCase{"{2}", 1, "a"},
                    SmallBufferCase{"{2,5}", 3, "   "}, SmallBufferCase{"{2,-5}|", 4, "ab  "},
                    SmallBufferCase{"{{", 0, ""},
                    // UTF-8 is cut between characters only.
                    SmallBufferCase{"年月", 5, "年"}, SmallBufferCase{"{3}", 5, "年"}, SmallBufferCase{"{3}", 2, ""},
                    // Huge widths saturate and simply do not fit.
                    SmallBufferCase{"{0,99999999999}", 16, ""}, SmallBufferCase{"{2,99999999999}x", 4, "    "},
                    SmallBufferCase{"{2,-99999999999}", 4, "ab  "}));

TEST(TextFormatterBuffer, AnEmptyDestinationWritesNothingAndStillChecksTheFormat) {
    // An empty span has no data pointer: nothing may be copied through it, even zero bytes.
    const std::span<char> none;
    // Well-formed formats return 0 and faulty ones still return kFailed. The third argument is
    // empty text, so "{2}" is the case of a copy of no bytes.
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"hello", 0},
        {"{0}", 0},
        {"{2}", 0},
        {"{2,-5}|", 0},
        {"{{}}", 0},
        {"{9}", TextFormatter::kFailed},
        {"oops}", TextFormatter::kFailed},
    };
    for (const auto& [format, expected] : cases) {
        engine::LogCapture log;
        EXPECT_EQ(TextFormatter::Write(none, 0, format, 12345, 3.14f, ""), expected) << format;
    }
}

TEST(TextFormatterBuffer, WritesFromTheDestinationIndex) {
    char buf[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
    // The span ends at 6 and writing starts at 3, so only "abc" of "abcd" fits. The result 6 is a
    // position in the buffer, not a count, and the dashes on both sides must survive.
    EXPECT_EQ(TextFormatter::Write(std::span<char>(buf, 6), 3, "{0}{1}", "ab", "cd"), 6);
    EXPECT_EQ(std::string(buf, 8), "---abc--");
}

TEST(TextFormatterBuffer, ConverterRejectsExtremeSpecsWithoutWriting) {
    char buf[16];
    // Each round sets one field to INT_MAX, where adding even one character for a sign or point
    // would overflow an int. INT_MIN as the value adds a magnitude that an int cannot hold.
    for (const auto& [argWidth, integerWidth, fractWidth] :
         {std::tuple{INT_MAX, 0, 0}, std::tuple{0, INT_MAX, 0}, std::tuple{0, 0, INT_MAX}}) {
        FormatSpec spec;
        spec.argWidth = argWidth;
        spec.integerWidth = integerWidth;
        spec.fractWidth = fractWidth;
        spec.fixedFract = true;  // so that integers take fractWidth as well
        char* out = buf;
        EXPECT_FALSE(Converter::instance.Convert(out, buf + sizeof buf, INT_MIN, spec));
        EXPECT_FALSE(Converter::instance.Convert(out, buf + sizeof buf, -1.5f, spec));
        // A rejected number must leave the write position where it was, so the caller's text stays
        // intact.
        EXPECT_EQ(out, buf);
    }
    FormatSpec leftAligned;
    // The most negative width has no positive counterpart in an int. Unlike a number, text still
    // writes what fits, "ab" and two spaces, and then reports that it was cut.
    leftAligned.argWidth = INT_MIN;
    char* out = buf;
    EXPECT_FALSE(Converter::instance.Convert(out, buf + 4, std::string_view("ab"), leftAligned));
    EXPECT_EQ(std::string(buf, out), "ab  ");
}

// ---- StringFormatter.

TEST(StringFormatterTest, FormatsIntoANewString) {
    EXPECT_EQ(StringFormatter::Format("{0}{1}\n{2}", "+", 18, "月"), "+18\n月");
    EXPECT_EQ(StringFormatter::Format("x{0:N1}", 1.5f), "x1.5");
    // Without arguments the format is still processed, so doubled braces shrink to single ones
    // here too.
    EXPECT_EQ(StringFormatter::Write("{{literal}}"), "{literal}");
    // Each call's text is its own, although the buffer is shared.
    const std::string first = StringFormatter::Format("{0}", 1);
    const std::string second = StringFormatter::Format("{0}", 22);
    // The first string is compared only after the second call, so a result that merely pointed
    // into the shared buffer would show up.
    EXPECT_EQ(first, "1");
    EXPECT_EQ(second, "22");
}

TEST(StringFormatterTest, CutsAtTheBufferSize) {
    const std::string longText(2000, 'a');
    EXPECT_EQ(StringFormatter::Format("{0}", longText), std::string(1024, 'a'));
    // One byte is left for a character of three, so it is dropped whole and the result is 1023
    // bytes long, not 1024.
    const std::string almostFull = std::string(1023, 'a') + "年";
    EXPECT_EQ(StringFormatter::Format("{0}", almostFull), std::string(1023, 'a'));
}

TEST(StringFormatterTest, ABadFormatGivesAnEmptyString) {
    engine::LogCapture log;
    // The stray brace comes after a valid placeholder, so the text before it must be discarded and
    // not returned in part.
    EXPECT_EQ(StringFormatter::Format("{0} }", 1), "");
    EXPECT_EQ(StringFormatter::Write("{0}"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "You must escape curly braces"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Argument index out of range: 0"));
}

}  // namespace
