#include <iostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseCommandLine(args, error);
    if (!options) {
        std::cerr << "era-runner: " << error << "\n" << app::UsageText();
        return app::kExitUsage;
    }
    if (options->help) {
        std::cout << app::UsageText();
        return app::kExitOk;
    }
    return app::RunApplication(*options);
}
