/*
 * Turns gate operations into text and describes their fields to the engine's codec. One table per
 * enumeration pairs names with values; the EnumEntries overloads expose the tables, and
 * NameOrNumber searches them for both ToString functions.
 */
#include "game/core/GateInfo.h"

#include <array>

#include "engine/object/FieldCodec.h"
#include "game/core/extend/StringFormatter.h"

namespace {
constexpr std::array<engine::EnumEntry<ECalculateType>, 4> kCalculateTypes{{
    {"Addition", ECalculateType::Addition},
    {"Subtraction", ECalculateType::Subtraction},
    {"Multiplication", ECalculateType::Multiplication},
    {"Division", ECalculateType::Division},
}};
constexpr std::array<engine::EnumEntry<ETimeUnitType>, 2> kTimeUnitTypes{{
    {"Year", ETimeUnitType::Year},
    {"Month", ETimeUnitType::Month},
}};

template <class E>
std::string NameOrNumber(E value) {
    // The value of E{} is ignored; its type alone selects the EnumEntries overload, and so the
    // table.
    for (const auto& e : EnumEntries(E{}))
        if (e.value == value) return e.name;
    // Stored values may lie outside the enumeration: an ECalculateType of 7 becomes "7".
    return std::to_string(static_cast<int32_t>(value));
}
}  // namespace

// The span points into a constant with static storage, so it stays valid for the whole run.
std::span<const engine::EnumEntry<ECalculateType>> EnumEntries(ECalculateType) { return kCalculateTypes; }
std::span<const engine::EnumEntry<ETimeUnitType>> EnumEntries(ETimeUnitType) { return kTimeUnitTypes; }

std::string ToString(ECalculateType type) { return NameOrNumber(type); }
std::string ToString(ETimeUnitType type) { return NameOrNumber(type); }

std::string GateInfo::ToString() const {
    // The :: is required, since inside the member ToString the plain name would find only the
    // member.
    const std::string calculate = ::ToString(CalculateType);
    const std::string unit = ::ToString(TimeUnitType);
    return Extend::Formatter::StringFormatter::Format("CalculateType:{0} TimeUnitType:{1} Number:{2}", calculate, unit,
                                                      Number);
}

void GateInfo::DescribeFields(engine::FieldList<GateInfo>& f) {
    f.Field("CalculateType", &GateInfo::CalculateType)
        .Field("TimeUnitType", &GateInfo::TimeUnitType)
        .Field("Number", &GateInfo::Number);
}
