#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ComponentReference.h"

namespace {

// docs/components.md is generated from the registry; a component or field added, renamed or
// given another default shows here until the page is rewritten.
TEST(ComponentReference, TheDocsPageIsUpToDate) {
    const std::filesystem::path page = std::filesystem::path(ERA_SOURCE_DIR) / "docs" / "components.md";
    std::ifstream in(page);
    std::stringstream committed;
    committed << in.rdbuf();
    const std::string expected = app::ComponentReference();
    if (committed.str() == expected) return;
    const std::filesystem::path fresh = std::filesystem::path(ERA_BINARY_DIR) / "components.md";
    std::ofstream(fresh) << expected;
    ADD_FAILURE() << page << " is not what the component registry says; rewrite it with\n  cp " << fresh << " " << page;
}

TEST(ComponentReference, NamesEveryComponentWithItsFields) {
    const std::string text = app::ComponentReference();
    // An engine component and a game component, each with a field the content sets.
    EXPECT_NE(text.find("## MeshRenderer\n"), std::string::npos);
    EXPECT_NE(text.find("## MoveControl\n"), std::string::npos);
    EXPECT_NE(text.find("| `MoveWidthSpeed` | float |"), std::string::npos);
}

}  // namespace
