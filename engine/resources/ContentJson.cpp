/*
 * Turns JSON text into a value, or into an error message naming the file. A plain byte scan
 * measures nesting first, because the parsed value is what recursion would later walk. Only text
 * within the limit reaches the library, whose exceptions become messages here.
 */
#include "engine/resources/ContentJson.h"

namespace engine {

int JsonNestingDepth(std::string_view text, int limit, size_t& passedAt) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped byte, so in "a\"]" the inner quote does not end the string and the
            // bracket stays uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With limit 2, "[[[" stops at offset 2 and returns 3, so a result above the limit is
            // what tells the caller passedAt was set.
            if (depth > limit) {
                passedAt = i;
                return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers cannot push the depth below zero and hide later openers; the parser
            // reports them.
            --depth;
        }
    }
    return deepest;
}

namespace {
// Line and column (from 1) of a byte offset, for messages a designer can follow.
std::string PlaceOf(std::string_view text, size_t offset) {
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
}  // namespace

bool ParseJson(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error) {
    size_t passedAt = 0;
    if (JsonNestingDepth(text, kMaxJsonDepth, passedAt) > kMaxJsonDepth) {
        error = file + ": not valid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
                PlaceOf(text, passedAt);
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range (1e400) both land here.
        error = file + ": not valid JSON: " + e.what();
    } catch (const std::exception& e) {
        error = file + ": cannot be read: " + e.what();
    }
    out = nullptr;
    return false;
}

}  // namespace engine
