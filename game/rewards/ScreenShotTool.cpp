/*
 * Runs two kinds of capture, of the screen and of a render target, as routines spread over two
 * frames. A public call stores the callback and starts its routine, which takes the picture at the
 * end of the frame, waits one frame, then delivers and writes it. Both kinds share State,
 * ScreenShotPic and TexPath, so there is one last picture and one output path. A screen that
 * cannot be read skips the WriteToLocal state and goes straight back to None.
 */
#include "game/rewards/ScreenShotTool.h"

#include <filesystem>
#include <utility>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/routine/RoutineRunner.h"

namespace {
const bool kRegisteredScreenShotTool = engine::RegisterComponent<ScreenShotTool>("ScreenShotTool");
}  // namespace

void ScreenShotTool::Initialize() {
    if (_initialized) return;
    // Empty when another game holds the data folder: the picture is then not written.
    const std::filesystem::path& data = engine::Engine::Current().DataDir();
    // FileName brings its own leading slash, so the two strings join without a separator. An empty
    // TexPath is the signal WriteToLocal uses to skip the file.
    TexPath = data.empty() ? std::string() : data.string() + FileName;
    _initialized = true;
}

void ScreenShotTool::TakeScreenShot(PictureCallback screenshotCompleted) {
    Initialize();
    _screenshotCompleted = std::move(screenshotCompleted);
    engine::StartRoutine(*this, CaptureScreen());
}

void ScreenShotTool::TakeRT(Picture renderTarget, PictureCallback writeCompleted) {
    Initialize();
    // Returns before the callback is stored, so a null target never calls back.
    if (!renderTarget) return;
    _writeCompleted = std::move(writeCompleted);
    engine::StartRoutine(*this, CaptureTarget(std::move(renderTarget)));
}

engine::Routine ScreenShotTool::CaptureScreen() {
    State = EScreenShotState::CreateTex;
    co_await engine::WaitForEndOfFrame{};
    engine::Engine& engine = engine::Engine::Current();
    auto picture = std::make_shared<engine::RenderTexture>();  // the read sizes it to the screen
    engine::FrameRenderer* renderer = engine::FindFrameRenderer(engine);
    if (!renderer || !renderer->ReadScreen(*picture)) {
        engine::Log::Warning("ScreenShotTool", "no screen to capture (nothing is drawn); the last picture stays");
        // Dropping the unread texture makes the callback receive null and skips the write below.
        picture.reset();
    }
    if (picture) ScreenShotPic = picture;
    State = EScreenShotState::ShowTex;
    co_await engine::NextFrame{};
    // The member is emptied before the call, so a callback that requests another capture can store
    // a new one without it being cleared afterwards.
    if (_screenshotCompleted) std::exchange(_screenshotCompleted, {})(picture);
    if (picture) {
        State = EScreenShotState::WriteToLocal;
        WriteToLocal(*picture);
    }
    State = EScreenShotState::None;
}

engine::Routine ScreenShotTool::CaptureTarget(Picture renderTarget) {
    State = EScreenShotState::CreateTex;
    co_await engine::WaitForEndOfFrame{};
    // The target is read back as it is now; later frames drawing into it change nothing here.
    auto picture = std::make_shared<engine::RenderTexture>(*renderTarget);
    ScreenShotPic = picture;
    State = EScreenShotState::ShowTex;
    co_await engine::NextFrame{};
    State = EScreenShotState::WriteToLocal;
    WriteToLocal(*picture);
    // The result of the write is not consulted: the callback runs with the picture even when no
    // file was made.
    if (_writeCompleted) std::exchange(_writeCompleted, {})(picture);
    State = EScreenShotState::None;
}

bool ScreenShotTool::WriteToLocal(const engine::RenderTexture& picture) {
    if (TexPath.empty()) return false;  // no data folder: the picture lives in memory only
    std::string error;
    if (!engine::ScreenshotWriter::WritePng(picture, TexPath, error)) {
        engine::Log::Error("ScreenShotTool", "the capture was not written to " + TexPath + ": " + error);
        return false;
    }
    // Reached only after a successful write, so failures and a missing data folder do not count.
    ++_filesWritten;
    return true;
}
