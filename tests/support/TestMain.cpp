#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests that expect errors capture them; the rest stay quiet unless they fail.
    engine::Log::SetFilter(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
