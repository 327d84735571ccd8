/*
 * Turns the text of config values into plain strings and lists. The number lists are built on
 * ToStringList and so share its rule that an empty text or "0" is no value: "0" gives an empty
 * number list, not a list holding zero.
 */
#include "game/config/ConfigParse.h"

#include <charconv>

namespace Config {

namespace {

// The search runs over the input, never the output, so an inserted character is not matched again.
// An empty from would never advance the loop.
std::string ReplaceAll(std::string_view text, std::string_view from, char to) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start));
        out.push_back(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

template <class N>
std::vector<N> ToNumberList(std::string_view str, char factor, std::vector<std::string>* badPieces) {
    std::vector<N> out;
    const std::optional<std::vector<std::string>> pieces = ConfigParse::ToStringList(str, factor);
    if (!pieces) return out;
    for (const std::string& piece : *pieces) {
        // Doubled separators are skipped silently: "1,,x,3" split at ',' gives 1 and 3, with "x"
        // as the one bad piece.
        if (piece.empty()) continue;
        N value{};
        const char* end = piece.data() + piece.size();
        const auto [ptr, ec] = std::from_chars(piece.data(), end, value);
        // The whole piece must be a number in range. "12a" stops early and is bad, as are " 5" and
        // "+5", since from_chars skips no space and takes no plus sign.
        if (ec == std::errc() && ptr == end) out.push_back(value);
        else if (badPieces) badPieces->push_back(piece);
    }
    return out;
}

}  // namespace

std::string ConfigParse::ReplaceNewLineSymbol(std::string_view str) {
    return ReplaceAll(ReplaceAll(str, "\\n", '\n'), "/n", '\n');
}

bool ConfigParse::StringIsNull(const std::string* str) { return !str || StringIsNull(std::string_view(*str)); }

bool ConfigParse::StringIsNull(std::string_view str) { return str.empty() || str == "0"; }

std::string ConfigParse::DelQuotationMarks(std::string_view str) {
    if (str.empty() || str.front() != '"') return std::string(str);
    // A lone quote has no last character apart from the first.
    if (str.size() < 2) return {};
    return std::string(str.substr(1, str.size() - 2));
}

std::optional<std::vector<std::string>> ConfigParse::ToStringList(std::string_view str, char factor) {
    if (StringIsNull(str)) return std::nullopt;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = str.find(factor); at != std::string_view::npos; at = str.find(factor, start)) {
        pieces.emplace_back(str.substr(start, at - start));
        start = at + 1;
    }
    pieces.emplace_back(str.substr(start));
    // Only one empty piece at the end is dropped: "a,b," gives a and b, while "a,,b" keeps its
    // empty middle piece.
    if (pieces.back().empty()) pieces.pop_back();
    return pieces;
}

std::vector<int> ConfigParse::ToIntList(std::string_view str, char factor, std::vector<std::string>* badPieces) {
    return ToNumberList<int>(str, factor, badPieces);
}

std::vector<uint32_t> ConfigParse::ToUintList(std::string_view str, char factor, std::vector<std::string>* badPieces) {
    return ToNumberList<uint32_t>(str, factor, badPieces);
}

}  // namespace Config
