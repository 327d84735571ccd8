#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/object/FieldFwd.h"

// One zone of the multiplier needle: needle values from ValueRange.y up to ValueRange.x pay
// MultiCount.
struct LotteryItem {
    glm::vec2 ValueRange{0.0f};
    int32_t MultiCount = 1;
    static void DescribeFields(engine::FieldList<LotteryItem>& f);
};
