#pragma once
#include <string>

#include "app/CommandLine.h"

namespace app {

// Exit codes of the executable.
enum ExitCode { kExitOk = 0, kExitUsage = 2, kExitContent = 3, kExitReplayDiffers = 4 };

// Boots the engine on the content folder, loads build index 0 and runs the
// frame loop until the frame limit or a quit request.
int RunApplication(const AppOptions& options);

// The persistent data folder when no --data-dir is given.
std::string DefaultDataDir();

}  // namespace app
