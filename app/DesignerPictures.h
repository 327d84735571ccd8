#pragma once
#include <string>

namespace app {

struct AppOptions;

// Pictures for designers, drawn once by the offscreen renderer and written as PNG files:
// the ten era models side by side with the years they start at (--gallery FILE), and a level
// scene seen from above, from the start to the run-out's end (--level-map N --out FILE).
// Both return an exit code: 0, 2 for a bad scene number, 3 for content or file errors.
int RenderGallery(const AppOptions& options);
int RenderLevelMap(const AppOptions& options);

}  // namespace app
