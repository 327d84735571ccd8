#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The value kinds that cross the bridge to the Java side (Object only occurs in results).
enum class JavaType { Null, String, Boolean, Int, Long, Float, Double, Object };
const char* JavaTypeName(JavaType type);

// An argument or result of a Java call: Java string, boolean, int (32 bits), long (64 bits),
// float, double or null. Construction picks the Java type from the C++ type exactly, so an
// int64_t is a long and an int an int; types with no exact match (unsigned, long long on some
// platforms) do not compile rather than guess.
class JavaValue {
public:
    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool v) : v_(std::in_place_type<bool>, v) {}
    JavaValue(int32_t v) : v_(std::in_place_type<int32_t>, v) {}
    JavaValue(int64_t v) : v_(std::in_place_type<int64_t>, v) {}
    JavaValue(float v) : v_(std::in_place_type<float>, v) {}
    JavaValue(double v) : v_(std::in_place_type<double>, v) {}
    JavaValue(std::string v) : v_(std::in_place_type<std::string>, std::move(v)) {}
    JavaValue(std::string_view v) : v_(std::in_place_type<std::string>, v) {}
    // A null pointer is a Java null, not a crash.
    JavaValue(const char* v) {
        if (v) v_.emplace<std::string>(v);
    }

    JavaType Type() const;
    bool IsNull() const { return Type() == JavaType::Null; }
    // Exactly this type (no conversion between int and long, float and double).
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(v_);
    }
    // The value when it has exactly this type; null otherwise.
    template <class T>
    const T* TryGet() const {
        return std::get_if<T>(&v_);
    }
    // For logs: "text" quoted, 60L, 1.5f, true, null.
    std::string ToString() const;

    bool operator==(const JavaValue&) const = default;

private:
    std::variant<std::monostate, std::string, bool, int32_t, int64_t, float, double> v_;
};

}  // namespace engine
