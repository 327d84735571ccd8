#pragma once
#include <cstdint>
#include <string_view>

namespace Extend::Formatter {

// How one placeholder lays out its value, as read from "{index,argWidth:picture}".
struct FormatSpec {
    int argWidth = 0;          // total field width; numbers are right-aligned, text is left-aligned when negative
    bool leadingZero = false;  // pad the integer part with "0" instead of spaces
    int integerWidth = 0;      // minimum digits of the integer part
    int fractWidth = 0;        // digits after the decimal point; 0 means the default of two for floats
    // Set by the standard pictures "F<n>" and "N<n>": fractWidth is taken as given, even 0, and
    // integers get a fraction of zeros as well.
    bool fixedFract = false;
    bool groupThousands = false;  // "," between groups of three integer digits ("N<n>")
};

// Writes one value at dst, never past end, and advances dst. Returns false when the value does not
// fit: a number is then not written at all (a cut number would read as another value); of a text,
// the whole characters that fit are written.
template <class T>
class IConverter {
public:
    virtual bool Convert(char*& dst, char* end, T value, const FormatSpec& spec) const = 0;

protected:
    ~IConverter() = default;
};

// The value writer behind the formatter. It is final, so calls through `instance` are direct.
//
// Numbers: [spaces up to argWidth]["-"][zeros or spaces up to integerWidth][digits]["." fraction].
// Floats print fractWidth digits (two by default), truncated rather than rounded; a float counts as
// the shortest decimal that reads back as it, so 2.3f prints "2.30", not the "2.29" of its binary
// value. Fraction digits past the ninth are written as "0" (a float carries no more). NaN and the
// infinities are written as "NaN", "Infinity" and "-Infinity".
class Converter final : public IConverter<int>,
                        public IConverter<float>,
                        public IConverter<std::string_view>,
                        public IConverter<std::uint8_t> {
public:
    static const Converter instance;

    bool Convert(char*& dst, char* end, int value, const FormatSpec& spec) const override;
    bool Convert(char*& dst, char* end, float value, const FormatSpec& spec) const override;
    // Width counts characters, not bytes, and a cut never splits a UTF-8 sequence.
    bool Convert(char*& dst, char* end, std::string_view value, const FormatSpec& spec) const override;
    bool Convert(char*& dst, char* end, std::uint8_t value, const FormatSpec& spec) const override;

    // Wider integers share the same digit writer.
    bool Convert(char*& dst, char* end, std::int64_t value, const FormatSpec& spec) const;
    bool Convert(char*& dst, char* end, std::uint64_t value, const FormatSpec& spec) const;
};

}  // namespace Extend::Formatter
