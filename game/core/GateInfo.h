#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/object/FieldFwd.h"

// The four year operations. Stored values outside 1..4 are possible (old content, code) and
// are treated as division everywhere.
enum class ECalculateType : int32_t {
    Addition = 1,
    Subtraction = 2,
    Multiplication = 3,
    Division = 4,
};
std::span<const engine::EnumEntry<ECalculateType>> EnumEntries(ECalculateType);

enum class ETimeUnitType : int32_t {
    Year = 0,
    Month = 1,
};
std::span<const engine::EnumEntry<ETimeUnitType>> EnumEntries(ETimeUnitType);

// The enumeration's name, or the number for a value without one.
std::string ToString(ECalculateType type);
std::string ToString(ETimeUnitType type);

// One change of the year, as a gate, pickup, enemy or obstacle carries it. `Number` is the
// operand as shown: in months when the unit is Month.
// Content: {"CalculateType": "Addition", "TimeUnitType": "Year", "Number": 5}
struct GateInfo {
    ECalculateType CalculateType = ECalculateType::Addition;
    ETimeUnitType TimeUnitType = ETimeUnitType::Year;
    int32_t Number = 0;

    // "CalculateType:Addition TimeUnitType:Year Number:5"
    std::string ToString() const;

    static void DescribeFields(engine::FieldList<GateInfo>& f);

    bool operator==(const GateInfo&) const = default;
};
