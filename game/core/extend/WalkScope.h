#pragma once
#include <charconv>
#include <string>

// Sets a "list is being walked" flag for a scope and puts back what it was, also when a
// callback made during the walk throws. The services that sweep timed lists drop changes
// asked for while their flag is set.
class WalkScope {
public:
    explicit WalkScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~WalkScope() { flag_ = previous_; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

// The shortest text that reads back as the same float ("5.3500004"), for log lines.
inline std::string ShortestText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
