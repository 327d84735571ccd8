#include "game/core/extend/TextFormatter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "game/core/extend/Converter.h"

namespace Extend::Formatter {

namespace {

constexpr std::string_view kEscapeError = "You must escape curly braces";
constexpr std::string_view kMissingBraceError = "Invalid format. Missing '}'?";
constexpr std::string_view kMissingIndexError = "Invalid format. Missing argument number?";
constexpr std::string_view kIndexError = "Argument index out of range: ";

int Fail(std::string_view message) {
    engine::Log::Error(message);
    return TextFormatter::kFailed;
}

int FailIndex(std::string_view number) {
    std::string message(kIndexError);
    message += number;
    return Fail(message);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits from p on; the value saturates at INT_MAX instead of overflowing.
int ReadDigits(const char*& p, const char* end) {
    std::int64_t value = 0;  // at most INT_MAX * 10 + 9 before the cap
    for (; p < end && IsDigit(*p); ++p) value = std::min<std::int64_t>(value * 10 + (*p - '0'), INT_MAX);
    return static_cast<int>(value);
}

// Counts the run of c from p on, saturating at INT_MAX.
int ReadRun(const char*& p, const char* end, char c) {
    int count = 0;
    for (; p < end && *p == c; ++p)
        if (count < INT_MAX) ++count;
    return count;
}

// "F<n>" / "N<n>" (either case) with nothing else before the closing brace.
bool ReadStandardPicture(const char*& p, const char* end, FormatSpec& spec) {
    const char letter = *p;
    if (letter != 'F' && letter != 'f' && letter != 'N' && letter != 'n') return false;
    const char* q = p + 1;
    const char* digits = q;
    const int count = ReadDigits(q, end);
    if (q == end || *q != '}') return false;
    spec.fixedFract = true;
    spec.groupThousands = letter == 'N' || letter == 'n';
    spec.fractWidth = q == digits ? 2 : count;
    p = q;
    return true;
}

// The picture after ":": a run of its first character gives integerWidth, a "." and a second run
// of it give fractWidth.
void ReadPicture(const char*& p, const char* end, FormatSpec& spec) {
    if (p == end || *p == '}') return;
    if (ReadStandardPicture(p, end, spec)) return;
    const char c = *p;
    spec.leadingZero = c == '0';
    spec.integerWidth = ReadRun(p, end, c);
    if (p < end && *p == '.') {
        ++p;
        spec.fractWidth = ReadRun(p, end, c);
    }
}

struct Placeholder {
    int index = 0;
    std::string_view number;  // the argument number as written, for the index error
    FormatSpec spec;
};

// Reads the placeholder at p (on its "{") and moves p past its "}". Returns the error text of a
// malformed placeholder, else an empty view.
std::string_view ReadPlaceholder(const char*& p, const char* end, Placeholder& out) {
    const char* q = p + 1;
    if (end - q >= 2 && IsDigit(q[0]) && q[1] == '}') {  // "{0}", by far the most common form
        out.index = q[0] - '0';
        out.number = {q, 1};
        p = q + 2;
        return {};
    }

    const char* numberFirst = q;
    const bool negativeIndex = q < end && *q == '-';
    if (negativeIndex) ++q;
    const char* digitsFirst = q;
    const int index = ReadDigits(q, end);
    const bool hasNumber = q != digitsFirst;
    out.index = negativeIndex ? -index : index;
    out.number = {numberFirst, static_cast<std::size_t>(q - numberFirst)};

    if (q < end && *q == ',') {
        ++q;
        const bool negativeWidth = q < end && *q == '-';
        if (negativeWidth) ++q;
        const int width = ReadDigits(q, end);
        out.spec.argWidth = negativeWidth ? -width : width;
    }
    if (q < end && *q == ':') {
        ++q;
        ReadPicture(q, end, out.spec);
    }
    while (q < end && *q != '}') ++q;  // anything else up to the brace is ignored
    if (q == end) return kMissingBraceError;
    p = q + 1;
    return hasNumber ? std::string_view{} : kMissingIndexError;
}

// The first "{" or "}" from p on, or end. Eight bytes at a time while they last: a byte of the
// word is a brace when it is zero after xor with that brace.
const char* FindBrace(const char* p, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    constexpr std::uint64_t kOpen = kOnes * '{';
    constexpr std::uint64_t kClose = kOnes * '}';
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t open = word ^ kOpen;
        const std::uint64_t close = word ^ kClose;
        const std::uint64_t hits = ((open - kOnes) & ~open & kHighs) | ((close - kOnes) & ~close & kHighs);
        if (hits != 0) {
            if constexpr (std::endian::native == std::endian::little) return p + std::countr_zero(hits) / 8;
            else break;  // found in this word; the byte loop below finds where
        }
    }
    while (p < end && *p != '{' && *p != '}') ++p;
    return p;
}

// Copies literal text; cut at a character boundary when it does not fit.
bool CopyLiteral(char*& out, char* end, const char* first, const char* last) {
    const auto size = static_cast<std::size_t>(last - first);
    // An empty destination has no data pointer, and memcpy must never see a null one.
    if (size == 0) return true;
    if (size <= static_cast<std::size_t>(end - out)) {
        std::memcpy(out, first, size);
        out += size;
        return true;
    }
    std::size_t n = static_cast<std::size_t>(end - out);
    while (n > 0 && (static_cast<unsigned char>(first[n]) & 0xC0) == 0x80) --n;
    if (n > 0) std::memcpy(out, first, n);
    out += n;
    return false;
}

}  // namespace

int TextFormatter::WritePacked(std::span<char> dst, int destIdx, std::string_view format, std::span<const Arg> args) {
    // Indices are ints, so a larger buffer is used up to INT_MAX characters.
    const std::size_t size = std::min<std::size_t>(dst.size(), INT_MAX);
    if (destIdx < 0 || static_cast<std::size_t>(destIdx) > size)
        return Fail("Destination index " + std::to_string(destIdx) + " is outside the buffer of " +
                    std::to_string(size) + " characters");

    char* const begin = dst.data();
    char* out = begin + destIdx;
    char* const end = begin + size;
    bool full = false;  // something did not fit: nothing more is written, but the format is still checked

    const char* p = format.data();
    const char* const formatEnd = p + format.size();
    while (p < formatEnd) {
        const char c = *p;
        if (c == '}') {
            if (p + 1 == formatEnd || p[1] != '}') return Fail(kEscapeError);
            if (!full) {
                if (out < end) *out++ = '}';
                else full = true;
            }
            p += 2;
            continue;
        }
        if (c != '{') {
            const char* run = p;
            p = FindBrace(p, formatEnd);
            if (!full) full = !CopyLiteral(out, end, run, p);
            continue;
        }
        if (p + 1 < formatEnd && p[1] == '{') {
            if (!full) {
                if (out < end) *out++ = '{';
                else full = true;
            }
            p += 2;
            continue;
        }

        Placeholder placeholder;
        if (const std::string_view error = ReadPlaceholder(p, formatEnd, placeholder); !error.empty())
            return Fail(error);
        const int position = placeholder.index;
        if (position < 0 || static_cast<std::size_t>(position) >= args.size() ||
            args[static_cast<std::size_t>(position)].kind == Arg::Kind::None)
            return FailIndex(placeholder.number);
        if (full) continue;

        const Arg& arg = args[static_cast<std::size_t>(position)];
        const Converter& converter = Converter::instance;
        const FormatSpec& spec = placeholder.spec;
        switch (arg.kind) {
            case Arg::Kind::Signed: full = !converter.Convert(out, end, arg.number.i, spec); break;
            case Arg::Kind::Unsigned: full = !converter.Convert(out, end, arg.number.u, spec); break;
            case Arg::Kind::Float: full = !converter.Convert(out, end, arg.number.f, spec); break;
            case Arg::Kind::Text: full = !converter.Convert(out, end, arg.text, spec); break;
            case Arg::Kind::None: break;
        }
    }
    return static_cast<int>(out - begin);
}

}  // namespace Extend::Formatter
