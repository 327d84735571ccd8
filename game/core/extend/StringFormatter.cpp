/*
 * Turns the character count from TextFormatter into an owned string; the count alone marks the
 * end, since the buffer may still hold the tail of a longer earlier result.
 */
#include "game/core/extend/StringFormatter.h"

namespace Extend::Formatter {

std::array<char, StringFormatter::kBufferSize> StringFormatter::_buf{};

std::string StringFormatter::Write(std::string_view format) {
    return Text(TextFormatter::Write(std::span<char>(_buf), 0, format));
}

std::string StringFormatter::Text(int written) {
    if (written == TextFormatter::kFailed) return {};
    return std::string(_buf.data(), static_cast<std::size_t>(written));
}

}  // namespace Extend::Formatter
