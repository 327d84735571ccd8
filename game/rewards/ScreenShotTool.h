#pragma once
// The capture tool: turns the screen, or an off-screen render target, into a 24-bit picture at
// the end of a frame (after rendering), keeps the last one and writes it as a PNG to TexPath,
// "/screenShot.png" under the application's data folder.
#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "game/core/extend/MonoSingleton.h"

namespace engine {
class RenderTexture;
}

enum class EScreenShotState { None = 0, CreateTex = 1, ShowTex = 2, WriteToLocal = 3 };

class ScreenShotTool : public Extend::MonoSingleton<ScreenShotTool> {
public:
    using Picture = std::shared_ptr<engine::RenderTexture>;
    using PictureCallback = std::function<void(Picture)>;
    static constexpr const char* FileName = "/screenShot.png";

    std::string TexPath;  // empty while the game keeps no data folder (an in-memory store)
    Picture ScreenShotPic;
    EScreenShotState State = EScreenShotState::None;

    // Sets TexPath once.
    void Initialize() override;
    // At the end of this frame reads the whole screen; one frame later calls back with the
    // picture (null when no screen could be read: the null display draws nothing), then writes it.
    void TakeScreenShot(PictureCallback screenshotCompleted);
    // Nothing without a target. Otherwise at the end of this frame copies the target, then one
    // frame later writes it and calls back with the picture.
    void TakeRT(Picture renderTarget, PictureCallback writeCompleted);

    // Writes `picture` to TexPath. A folder that cannot be written is logged with the path and
    // nothing else happens: the player sees nothing and the game goes on.
    bool WriteToLocal(const engine::RenderTexture& picture);
    int FilesWritten() const { return _filesWritten; }

private:
    engine::Routine CaptureScreen();
    engine::Routine CaptureTarget(Picture renderTarget);

    bool _initialized = false;
    int _compressQuality = 20;  // kept for a lossy encoder; PNG is lossless
    int _filesWritten = 0;
    PictureCallback _writeCompleted;
    PictureCallback _screenshotCompleted;
};
