#pragma once
// Reading JSON from content files and stored records. Include it from .cpp files only (it
// brings in the JSON library).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Deeper arrays and objects than this are refused before parsing: every copy and walk of a JSON
// value recurses once per level, so the limit is what keeps them off the end of the stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses `text` into `out`. Any fault (syntax, a number out of range such as 1e400, nesting
// deeper than kMaxJsonDepth) returns false with `error` set to "<file>: <what is wrong>".
// Never throws.
[[nodiscard]] bool ParseJson(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error);

// The deepest nesting of arrays and objects in `text`, counted without parsing (strings skipped);
// stops counting once `limit` is passed and reports the byte offset where it was passed.
int JsonNestingDepth(std::string_view text, int limit, size_t& passedAt);

}  // namespace engine
