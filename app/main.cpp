/*
 * Turns the arguments into options, runs a single mode and returns its result as the exit code.
 * Help wins over the gallery, the gallery over the level map, and the application runs when none
 * is chosen.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/DesignerPictures.h"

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
    if (!options->galleryFile.empty()) return app::RenderGallery(*options);
    if (options->levelMap > 0) return app::RenderLevelMap(*options);
    return app::RunApplication(*options);
}
