// The text formatter: any format into any buffer size, never past the end.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/core/extend/TextFormatter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::QuietLog();
    using Extend::Formatter::TextFormatter;
    const size_t capacity = data[0] % 64;  // 0 is the empty destination
    const int start = capacity == 0 ? 0 : static_cast<int>(data[1] % (capacity + 1));
    const std::string_view format(reinterpret_cast<const char*>(data + 2), size - 2);
    // Guard bytes after the buffer catch a write past its end even without the sanitizer.
    std::vector<char> buffer(capacity + 8, '#');
    const std::span<char> dst = capacity == 0 ? std::span<char>() : std::span<char>(buffer.data(), capacity);
    const int n = TextFormatter::Write(dst, start, format, -1234567, 3.5f, "文本", 18446744073709551615ull, 0.1f, "");
    if (n != TextFormatter::kFailed && (n < start || static_cast<size_t>(n) > capacity)) __builtin_trap();
    for (size_t i = capacity; i < buffer.size(); ++i)
        if (buffer[i] != '#') __builtin_trap();
    return 0;
}
