/*
 * Names the Java types and maps a stored value to its type and its log text. ToString switches on
 * Type, so each std::get there matches the alternative held.
 */
#include "engine/bridge/JavaValue.h"

#include <cstdio>

namespace engine {

const char* JavaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Null: return "null";
        case JavaType::String: return "string";
        case JavaType::Boolean: return "boolean";
        case JavaType::Int: return "int";
        case JavaType::Long: return "long";
        case JavaType::Float: return "float";
        case JavaType::Double: return "double";
        case JavaType::Object: return "object";
    }
    return "?";
}

JavaType JavaValue::Type() const {
    // The numbers are positions in the variant declared in the header; reordering its alternatives
    // means changing these cases too. Index 0, the empty state, falls to default as Null.
    switch (v_.index()) {
        case 1: return JavaType::String;
        case 2: return JavaType::Boolean;
        case 3: return JavaType::Int;
        case 4: return JavaType::Long;
        case 5: return JavaType::Float;
        case 6: return JavaType::Double;
        default: return JavaType::Null;
    }
}

std::string JavaValue::ToString() const {
    char buf[64];
    switch (Type()) {
        case JavaType::String: return "\"" + std::get<std::string>(v_) + "\"";
        case JavaType::Boolean: return std::get<bool>(v_) ? "true" : "false";
        case JavaType::Int: return std::to_string(std::get<int32_t>(v_));
        case JavaType::Long: return std::to_string(std::get<int64_t>(v_)) + "L";
        case JavaType::Float:
            // %g keeps six significant digits, so 1234567 prints as 1.23457e+06f: fit for logs,
            // not for reading the value back.
            std::snprintf(buf, sizeof buf, "%gf", static_cast<double>(std::get<float>(v_)));
            return buf;
        case JavaType::Double: std::snprintf(buf, sizeof buf, "%g", std::get<double>(v_)); return buf;
        default: return "null";
    }
}

}  // namespace engine
