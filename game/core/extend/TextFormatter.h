#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace Extend::Formatter {

// Composite formatting of "{0}"-style format strings straight into a caller's buffer, without
// allocating. A placeholder is "{index[,width][:picture]}":
//   index    0 to 5, the argument to write;
//   width    the field width; numbers are right-aligned, text is right-aligned, or left-aligned
//            when the width is negative;
//   picture  a run of one character gives the minimum integer digits ("000" pads 7 to 007, any
//            other character pads with spaces); a "." and a second run of it gives the fraction
//            digits of a float ("0.000"). The standard pictures "F<n>" and "N<n>" give exactly n
//            fraction digits, "N" with "," between thousands ("N1" writes 1234.5f as 1,234.5).
// "{{" and "}}" write single braces. Arguments: integers up to 64 bits, std::byte, float and text.
//
// Output that does not fit stops the write there: it is then cut after the last whole character
// of text that fits, and a number is never written in part. The format is still checked to its end.
// A bad format is logged as an error and Write returns kFailed; the buffer then holds whatever was
// written before the fault. An empty destination (which may have no data pointer at all) takes
// nothing: Write checks the format and returns 0, or kFailed for a bad format.
class TextFormatter {
public:
    // Fills an unused argument position; a placeholder that selects it fails like a missing one.
    struct NoArg {};

    static constexpr int kMaxArgs = 6;
    static constexpr int kFailed = -1;

    // Writes format into dst from destIdx on; returns the index just after the last character
    // written, or kFailed.
    template <class... Args>
    requires(sizeof...(Args) <= kMaxArgs) static int Write(std::span<char> dst, int destIdx, std::string_view format,
                                                           const Args&... args) {
        const std::array<Arg, sizeof...(Args)> packed{Arg::From(args)...};
        return WritePacked(dst, destIdx, format, packed);
    }

private:
    // One argument, typed, so that numbers reach the converter as numbers.
    struct Arg {
        enum class Kind : std::uint8_t { None, Signed, Unsigned, Float, Text };
        Kind kind = Kind::None;
        union {
            std::int64_t i;
            std::uint64_t u;
            float f;
        } number{};
        std::string_view text;

        template <class T>
        static constexpr Arg From(const T& value);
    };

    template <class T>
    static constexpr bool kUnsupported = false;

    static int WritePacked(std::span<char> dst, int destIdx, std::string_view format, std::span<const Arg> args);
};

template <class T>
constexpr TextFormatter::Arg TextFormatter::Arg::From(const T& value) {
    Arg a;
    if constexpr (std::is_same_v<T, NoArg>) {
        return a;
    } else if constexpr (std::is_same_v<T, float>) {
        a.kind = Kind::Float;
        a.number.f = value;
    } else if constexpr (std::is_same_v<T, std::byte>) {
        a.kind = Kind::Unsigned;
        a.number.u = static_cast<std::uint8_t>(value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, wchar_t> ||
                         std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>) {
        static_assert(kUnsupported<T>, "TextFormatter writes no bool or character argument; pass an int or a text");
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        static_assert(sizeof(T) <= sizeof(std::int64_t));
        a.kind = Kind::Signed;
        a.number.i = value;
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= sizeof(std::uint64_t));
        a.kind = Kind::Unsigned;
        a.number.u = value;
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(kUnsupported<T>, "TextFormatter writes float values; convert the argument to float");
    } else if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, std::string_view>) {
        a.kind = Kind::Text;
        if (value != nullptr) a.text = value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        a.kind = Kind::Text;
        a.text = value;
    } else {
        static_assert(kUnsupported<T>, "TextFormatter writes integers, std::byte, float and text arguments");
    }
    return a;
}

}  // namespace Extend::Formatter
