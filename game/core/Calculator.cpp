#include "game/core/Calculator.h"

#include <algorithm>
#include <limits>

CalculatorBase& CalculatorBase::Init(int32_t operaNumber) {
    OperateNumber = operaNumber;
    return *this;
}

int32_t CalculatorBase::Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t Cal_Addition::GetResult(int32_t originalNumber) const {
    return Saturate(int64_t{originalNumber} + OperateNumber);
}

int32_t Cal_Subtraction::GetResult(int32_t originalNumber) const {
    return Saturate(int64_t{originalNumber} - OperateNumber);
}

int32_t Cal_Multiplication::GetResult(int32_t originalNumber) const {
    // Both factors fit in 32 bits, so the product fits in 64.
    return Saturate(int64_t{originalNumber} * OperateNumber);
}

CalculatorBase& Cal_Division::Init(int32_t operaNumber) {
    OperateNumber = operaNumber == 0 ? 1 : operaNumber;
    return *this;
}

int32_t Cal_Division::GetResult(int32_t originalNumber) const {
    // OperateNumber is only 0 when set directly; dividing by 1 is what Init would have made of it.
    const int64_t divisor = OperateNumber == 0 ? 1 : OperateNumber;
    // In 64 bits: the lowest int divided by -1 is one past the highest.
    return Saturate(int64_t{originalNumber} / divisor);
}
