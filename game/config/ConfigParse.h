#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Config {

// Text helpers for table cells. Spreadsheet cells cannot hold a line break, so designers write
// one as a backslash followed by n, or as "/n".
class ConfigParse {
public:
    ConfigParse() = delete;

    // Every backslash + "n", then every "/n", becomes a line break.
    static std::string ReplaceNewLineSymbol(std::string_view str);
    // True for none (null), "" and "0": the spreadsheet's empty cell.
    static bool StringIsNull(const std::string* str);
    static bool StringIsNull(std::string_view str);
    // A cell wrapped in double quotes loses its first and last characters.
    static std::string DelQuotationMarks(std::string_view str);
    // None for an empty cell; otherwise the pieces between `factor`s, without a final empty piece.
    static std::optional<std::vector<std::string>> ToStringList(std::string_view str, char factor);
    // The non-empty pieces as numbers, in order. A piece that is not a number of the type is
    // skipped and named in `badPieces` (when given), so one slip in a cell loses nothing else.
    static std::vector<int> ToIntList(std::string_view str, char factor, std::vector<std::string>* badPieces = nullptr);
    static std::vector<uint32_t> ToUintList(std::string_view str, char factor,
                                            std::vector<std::string>* badPieces = nullptr);
};

}  // namespace Config
