#pragma once
#include <cstdint>

// A year operation with its operand in whole years, applied to the current year.
// Results beyond the 32-bit range saturate at its ends instead of wrapping: a long
// chain of multiplying gates must not turn a huge year into a negative one.
class CalculatorBase {
public:
    virtual ~CalculatorBase() = default;

    int32_t OperateNumber = 0;

    virtual CalculatorBase& Init(int32_t operaNumber);
    virtual int32_t GetResult(int32_t originalNumber) const = 0;

protected:
    // The 64-bit result brought back into the 32-bit range.
    static int32_t Saturate(int64_t value);
};

class Cal_Addition final : public CalculatorBase {
public:
    int32_t GetResult(int32_t originalNumber) const override;
};

class Cal_Subtraction final : public CalculatorBase {
public:
    int32_t GetResult(int32_t originalNumber) const override;
};

class Cal_Multiplication final : public CalculatorBase {
public:
    int32_t GetResult(int32_t originalNumber) const override;
};

// Truncates toward zero. An operand of 0 is taken as 1, so a division never faults.
class Cal_Division final : public CalculatorBase {
public:
    CalculatorBase& Init(int32_t operaNumber) override;
    int32_t GetResult(int32_t originalNumber) const override;
};
