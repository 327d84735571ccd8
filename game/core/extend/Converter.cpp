#include "game/core/extend/Converter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Extend::Formatter {

constinit const Converter Converter::instance{};

namespace {

constexpr int kDefaultFractDigits = 2;
// Digits of a float's fraction that are computed; the fraction of a float times 10^9 is exact in a
// double (at most 24 significant bits times 5^9).
constexpr int kExactFractDigits = 9;
constexpr double kPow10[kExactFractDigits + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::uint64_t kPow10Int[kExactFractDigits + 1] = {1,      10,      100,      1000,      10000,
                                                            100000, 1000000, 10000000, 100000000, 1000000000};
// The integer part of the largest float has 39 digits; with group separators that is 51 characters.
constexpr int kMaxIntegerChars = 64;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::uint64_t kPow10Table[20] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};

int CountDigits(std::uint64_t v) {
    // log10 from the bit length (1233 / 4096 ~ log10(2)), corrected by one comparison.
    const int guess = (std::bit_width(v | 1) * 1233) >> 12;
    return guess + ((v | 1) >= kPow10Table[guess] ? 1 : 0);
}

// Writes the decimal digits of v so that they end just before `last`; returns where they start.
char* DigitsBackward(char* last, std::uint64_t v) {
    while (v >= 100) {
        const auto pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        last -= 2;
        std::memcpy(last, kDigitPairs + pair, 2);
    }
    if (v >= 10) {
        last -= 2;
        std::memcpy(last, kDigitPairs + v * 2, 2);
    } else {
        *--last = static_cast<char>('0' + v);
    }
    return last;
}

// The same with "," between groups of three digits.
char* GroupedDigitsBackward(char* last, std::uint64_t v) {
    int inGroup = 0;
    do {
        if (inGroup == 3) {
            *--last = ',';
            inGroup = 0;
        }
        *--last = static_cast<char>('0' + v % 10);
        v /= 10;
        ++inGroup;
    } while (v != 0);
    return last;
}

// Digits of an integral double of 2^64 or more (only floats above 1.8e19 get here): the float's
// 24-bit mantissa doubled exponent times in decimal, so every digit is exact.
char* LargeDigitsBackward(char* last, double integral, bool group) {
    int exponent = 0;
    const double mantissa = std::frexp(integral, &exponent);  // integral = mantissa * 2^exponent
    auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 24));
    int shifts = exponent - 24;

    unsigned char digits[kMaxIntegerChars];  // least significant first
    int count = 0;
    do {
        digits[count++] = static_cast<unsigned char>(m % 10);
        m /= 10;
    } while (m != 0);
    for (; shifts > 0; --shifts) {
        int carry = 0;
        for (int i = 0; i < count; ++i) {
            const int d = digits[i] * 2 + carry;
            digits[i] = static_cast<unsigned char>(d % 10);
            carry = d / 10;
        }
        if (carry != 0) digits[count++] = static_cast<unsigned char>(carry);
    }
    for (int i = 0; i < count; ++i) {
        if (group && i > 0 && i % 3 == 0) *--last = ',';
        *--last = static_cast<char>('0' + digits[i]);
    }
    return last;
}

char* IntegerDigitsBackward(char* last, std::uint64_t v, bool group) {
    return group ? GroupedDigitsBackward(last, v) : DigitsBackward(last, v);
}

struct NumberText {
    std::string_view integer;  // integer digits, grouped when asked
    bool negative = false;
    bool point = false;              // write "." and the fraction
    std::string_view fraction;       // fraction digits after the point
    std::int64_t fractionZeros = 0;  // "0" characters after those digits
};

// Lays a number out as [spaces to argWidth]["-"][pad to integerWidth][digits]["." fraction], all or
// nothing. Sizes are 64-bit so that no width in a spec can overflow them.
bool WriteNumber(char*& dst, char* end, const NumberText& n, const FormatSpec& spec) {
    const auto digits = static_cast<std::int64_t>(n.integer.size());
    const std::int64_t integerPad = std::max<std::int64_t>(std::int64_t{spec.integerWidth} - digits, 0);
    std::int64_t body = (n.negative ? 1 : 0) + integerPad + digits;
    if (n.point) body += 1 + static_cast<std::int64_t>(n.fraction.size()) + n.fractionZeros;
    const std::int64_t fieldPad = std::max<std::int64_t>(std::int64_t{spec.argWidth} - body, 0);
    if (fieldPad + body > end - dst) return false;

    std::memset(dst, ' ', static_cast<std::size_t>(fieldPad));
    dst += fieldPad;
    if (n.negative) *dst++ = '-';
    std::memset(dst, spec.leadingZero ? '0' : ' ', static_cast<std::size_t>(integerPad));
    dst += integerPad;
    if (!n.integer.empty()) std::memcpy(dst, n.integer.data(), n.integer.size());
    dst += digits;
    if (n.point) {
        *dst++ = '.';
        if (!n.fraction.empty()) std::memcpy(dst, n.fraction.data(), n.fraction.size());
        dst += n.fraction.size();
        std::memset(dst, '0', static_cast<std::size_t>(n.fractionZeros));
        dst += n.fractionZeros;
    }
    return true;
}

bool WriteInteger(char*& dst, char* end, std::uint64_t magnitude, bool negative, const FormatSpec& spec) {
    if (!spec.groupThousands && !(spec.fixedFract && spec.fractWidth > 0)) {
        // The common case, digits written straight into place.
        const int digits = CountDigits(magnitude);
        const std::int64_t integerPad = std::max<std::int64_t>(std::int64_t{spec.integerWidth} - digits, 0);
        const std::int64_t body = (negative ? 1 : 0) + integerPad + digits;
        const std::int64_t fieldPad = std::max<std::int64_t>(std::int64_t{spec.argWidth} - body, 0);
        if (fieldPad + body > end - dst) return false;
        if (fieldPad > 0) {
            std::memset(dst, ' ', static_cast<std::size_t>(fieldPad));
            dst += fieldPad;
        }
        if (negative) *dst++ = '-';
        if (integerPad > 0) {
            std::memset(dst, spec.leadingZero ? '0' : ' ', static_cast<std::size_t>(integerPad));
            dst += integerPad;
        }
        dst += digits;
        DigitsBackward(dst, magnitude);
        return true;
    }
    char buf[kMaxIntegerChars];
    char* const last = buf + sizeof buf;
    const char* first = IntegerDigitsBackward(last, magnitude, spec.groupThousands);
    NumberText n;
    n.integer = {first, static_cast<std::size_t>(last - first)};
    n.negative = negative;
    if (spec.fixedFract && spec.fractWidth > 0) {
        n.point = true;
        n.fractionZeros = spec.fractWidth;
    }
    return WriteNumber(dst, end, n, spec);
}

// NaN and the infinities: a word in place of the digits, laid out like a number without padding
// to integerWidth.
bool WriteNonFinite(char*& dst, char* end, std::string_view word, bool negative, const FormatSpec& spec) {
    FormatSpec wordSpec = spec;
    wordSpec.integerWidth = 0;
    NumberText n;
    n.integer = word;
    n.negative = negative;
    return WriteNumber(dst, end, n, wordSpec);
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Copies as much of text as fits, never splitting a UTF-8 sequence; false when it was cut.
bool CopyText(char*& dst, char* end, std::string_view text) {
    const auto room = static_cast<std::size_t>(end - dst);
    std::size_t n = text.size();
    if (n > room) {
        n = room;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    if (n > 0) std::memcpy(dst, text.data(), n);  // an empty view may hold a null pointer
    dst += n;
    return n == text.size();
}

bool WriteSpaces(char*& dst, char* end, std::int64_t count) {
    if (count <= 0) return true;
    const std::int64_t n = std::min<std::int64_t>(count, end - dst);
    if (n > 0) std::memset(dst, ' ', static_cast<std::size_t>(n));  // an empty destination has no pointer
    dst += n;
    return n == count;
}

}  // namespace

bool Converter::Convert(char*& dst, char* end, int value, const FormatSpec& spec) const {
    return Convert(dst, end, std::int64_t{value}, spec);
}

bool Converter::Convert(char*& dst, char* end, std::uint8_t value, const FormatSpec& spec) const {
    return WriteInteger(dst, end, value, false, spec);
}

bool Converter::Convert(char*& dst, char* end, std::int64_t value, const FormatSpec& spec) const {
    // Unsigned negation, so the most negative value has a magnitude too.
    const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return WriteInteger(dst, end, magnitude, value < 0, spec);
}

bool Converter::Convert(char*& dst, char* end, std::uint64_t value, const FormatSpec& spec) const {
    return WriteInteger(dst, end, value, false, spec);
}

bool Converter::Convert(char*& dst, char* end, float value, const FormatSpec& spec) const {
    if (std::isnan(value)) return WriteNonFinite(dst, end, "NaN", false, spec);
    if (std::isinf(value)) return WriteNonFinite(dst, end, "Infinity", value < 0, spec);

    const int requested = std::max(spec.fractWidth, 0);
    const int fractDigits = spec.fixedFract ? requested : (requested > 0 ? requested : kDefaultFractDigits);
    const int exactDigits = std::min(fractDigits, kExactFractDigits);

    const float absValue = std::fabs(value);
    const double magnitude = absValue;
    double integral = std::floor(magnitude);
    const double scaled = (magnitude - integral) * kPow10[exactDigits];  // exact
    auto fraction = static_cast<std::uint64_t>(scaled);

    // Truncation works on the decimal the float stands for: when the next decimal step up still
    // reads back as this float (it lies within half the spacing to the next float), the binary
    // value is only that decimal's nearest float and the step is taken. Done only while the
    // spacing is finer than the step; a coarser float carries no such digit.
    const double spacing =
        (static_cast<double>(std::nextafter(absValue, std::numeric_limits<float>::infinity())) - magnitude) *
        kPow10[exactDigits];
    if (spacing < 1.0 && (static_cast<double>(fraction + 1) - scaled) * 2.0 < spacing) {
        if (++fraction == kPow10Int[exactDigits]) {
            fraction = 0;
            integral += 1.0;
        }
    }

    char integerBuf[kMaxIntegerChars];
    char* const integerLast = integerBuf + sizeof integerBuf;
    const char* integerFirst =
        integral < 0x1p64
            ? IntegerDigitsBackward(integerLast, static_cast<std::uint64_t>(integral), spec.groupThousands)
            : LargeDigitsBackward(integerLast, integral, spec.groupThousands);

    char fractionBuf[kExactFractDigits];
    for (int i = exactDigits - 1; i >= 0; --i) {
        fractionBuf[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }

    NumberText n;
    n.integer = {integerFirst, static_cast<std::size_t>(integerLast - integerFirst)};
    n.negative = value < 0;  // -0.0f has no sign, -0.001f keeps it
    n.point = fractDigits > 0;
    n.fraction = {fractionBuf, static_cast<std::size_t>(exactDigits)};
    n.fractionZeros = fractDigits - exactDigits;
    return WriteNumber(dst, end, n, spec);
}

bool Converter::Convert(char*& dst, char* end, std::string_view value, const FormatSpec& spec) const {
    if (spec.argWidth == 0) return CopyText(dst, end, value);
    const auto length = static_cast<std::int64_t>(Utf8Length(value));
    if (spec.argWidth > 0) return WriteSpaces(dst, end, spec.argWidth - length) && CopyText(dst, end, value);
    return CopyText(dst, end, value) && WriteSpaces(dst, end, -std::int64_t{spec.argWidth} - length);
}

}  // namespace Extend::Formatter
