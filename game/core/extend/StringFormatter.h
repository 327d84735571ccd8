#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "game/core/extend/TextFormatter.h"

namespace Extend::Formatter {

// TextFormatter into one shared buffer, returning the result as a new string. Results longer than
// the buffer are cut (after the last whole character). A bad format is logged and gives an empty
// string. The buffer is shared, so this is for the main thread only.
class StringFormatter {
public:
    static constexpr std::size_t kBufferSize = 1024;

    template <class... Args>
    requires(sizeof...(Args) >= 1 && sizeof...(Args) <= TextFormatter::kMaxArgs) static std::string
        Format(std::string_view format, const Args&... args) {
        return Text(TextFormatter::Write(std::span<char>(_buf), 0, format, args...));
    }

    // A format without arguments: only the escaped braces are resolved.
    static std::string Write(std::string_view format);

private:
    static std::string Text(int written);

    static std::array<char, kBufferSize> _buf;
};

}  // namespace Extend::Formatter
