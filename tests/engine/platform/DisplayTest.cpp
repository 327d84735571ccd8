// Choosing the backend, screenshots and the window's input path.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the test's lifetime and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable instead of setting it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may not survive the setenv
        // below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty old_ means the variable did not exist, which is not the same as an empty value,
        // so it is removed again. Nested instances undo themselves in reverse order.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Width and height from a PNG file's header; nothing when it is not a PNG.
std::optional<std::pair<int, int>> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of chunk type, then
    // width at 16 and height at 20. A shorter file fails the read and gives nothing.
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), h)) return std::nullopt;
    // PNG stores numbers with the highest byte first: 0, 0, 0, 90 gives 90.
    auto be32 = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return std::pair{be32(16), be32(20)};
}

// The base for the other option sets. With no screenshot folder it leads to the null backend;
// 90x160 differs in width and height, so a mix-up of the two would show.
DisplayOptions Headless() {
    DisplayOptions o;
    o.headless = true;
    o.width = 90;
    o.height = 160;
    return o;
}

// Headless, writing a screenshot every `every` frames into out/shots.
DisplayOptions HeadlessShots(const testing_support::TempDir& out, int every) {
    DisplayOptions o = Headless();
    o.screenshotDir = (out.Path() / "shots").string();
    o.screenshotEvery = every;
    return o;
}

// Counts the pause and resume calls it hears.
class PauseProbe : public Component {
public:
    void OnApplicationPause(bool paused) override { (paused ? pauses : resumes)++; }
    int pauses = 0;
    int resumes = 0;
};

// Tells whether a display server is named at all; a variable that is set but empty counts as none.
// The server may still refuse a window, so the tests also ask Windowed() after attaching.
bool CanOpenWindow() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

}  // namespace

TEST(Display, HeadlessPicksNullOrOffscreenAndNeverTheVideoDriver) {
    // A video driver that cannot work must not matter to a headless run.
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    // Stays unset through the three blocks below, which is why the last one only has to remove the
    // other two variables.
    ScopedEnv display("DISPLAY", nullptr);
    {
        // Each block has its own engine, so a display attached in one cannot affect the next.
        testing_support::TestEngine eng;
        std::string error;
        Display* d = AttachDisplay(*eng, Headless(), error);
        ASSERT_NE(d, nullptr) << error;
        EXPECT_EQ(d->Kind(), BackendKind::Null);
        // Input needs the size even when nothing is drawn, because it gives positions in screen
        // points.
        EXPECT_EQ(eng->Input().ScreenWidth(), 90);
        EXPECT_EQ(eng->Input().ScreenHeight(), 160);
        eng->StepFrames(3);
        RenderTexture screen;
        // The read reports failure but still gives the texture the display's size and fills it
        // with black, as the next two checks show.
        EXPECT_FALSE(d->Renderer().ReadScreen(screen)) << "the null display draws nothing";
        EXPECT_EQ(screen.Width(), 90);
        EXPECT_EQ(screen.GetPixel(10, 10), (RenderTexture::Rgb{0, 0, 0}));
    }
    {
        testing_support::TestEngine eng;
        DisplayOptions o = Headless();
        o.headless = false;  // asks for a window, gets none
        std::string error;
        // The capture must exist before AttachDisplay, which is where the warning is logged.
        LogCapture log;
        Display* d = AttachDisplay(*eng, o, error);
        ASSERT_NE(d, nullptr) << error;
        EXPECT_FALSE(d->Windowed());
        EXPECT_EQ(d->Kind(), BackendKind::Null);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "running without a window"));
    }
    {
        // No display server at all: SDL would open its invisible offscreen driver instead.
        ScopedEnv noDriver("SDL_VIDEODRIVER", nullptr);
        ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
        testing_support::TestEngine eng;
        DisplayOptions o = Headless();
        o.headless = false;
        std::string error;
        LogCapture log;
        Display* d = AttachDisplay(*eng, o, error);
        ASSERT_NE(d, nullptr) << error;
        EXPECT_FALSE(d->Windowed()) << "a window nobody can see is no window";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "running without a window"));
    }
}

TEST(Display, ScreenshotsAreWrittenEveryNFramesAtTheAskedSize) {
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    testing_support::TestEngine eng;
    testing_support::TempDir out;
    DisplayOptions o = Headless();
    o.screenshotDir = (out.Path() / "shots").string();  // made when missing
    o.screenshotEvery = 2;
    std::string error;
    Display* d = AttachDisplay(*eng, o, error);
    ASSERT_NE(d, nullptr) << error;
    // Still headless, but asking for screenshots needs real pictures, so the offscreen backend is
    // chosen instead of the null one.
    EXPECT_EQ(d->Kind(), BackendKind::Offscreen);
    // Frames count from 1, so an interval of 2 over 7 frames gives pictures at 2, 4 and 6.
    eng->StepFrames(7);
    // Must come before the files are looked at, because the frames do not wait for the writing.
    ASSERT_TRUE(d->Renderer().FlushScreenshots());  // written beside the frames
    for (const char* name : {"shot-000002.png", "shot-000004.png", "shot-000006.png"}) {
        SCOPED_TRACE(name);
        const auto size = PngSize(out.Path() / "shots" / name);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->first, 90);
        EXPECT_EQ(size->second, 160);
    }
    // Stopping on a frame that is not due, and flushing, must not add a last picture.
    EXPECT_FALSE(fs::exists(out.Path() / "shots" / "shot-000007.png"));
    EXPECT_EQ(d->Renderer().ScreenshotsWritten(), 3);
}

TEST(Display, OptionsThatCannotWorkAreRefusedWithTheReason) {
    testing_support::TempDir tmp;
    // Files that exist but hold the wrong thing: one is later offered as a font, the other stands
    // where a folder is wanted.
    tmp.Write("not-a-font.ttf", "hello");
    tmp.Write("file", "x");
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the temporary
        // folder comes in as an argument.
        void (*change)(DisplayOptions&, const fs::path&);
        const char* fragment;
    } cases[] = {
        {"zero width", [](DisplayOptions& o, const fs::path&) { o.width = 0; }, "each side must be 1 to 8192"},
        {"huge height", [](DisplayOptions& o, const fs::path&) { o.height = 100000; }, "each side must be 1 to 8192"},
        {"interval without a folder", [](DisplayOptions& o, const fs::path&) { o.screenshotEvery = 5; },
         "--screenshot-dir"},
        {"folder without an interval",
         [](DisplayOptions& o, const fs::path& t) { o.screenshotDir = (t / "s").string(); }, "--screenshot-every"},
        {"negative interval", [](DisplayOptions& o, const fs::path&) { o.screenshotEvery = -1; }, "above 0"},
        {"folder that is a file",
         [](DisplayOptions& o, const fs::path& t) {
             o.screenshotDir = (t / "file").string();
             // The interval is valid here, so the folder is the only thing left to refuse.
             o.screenshotEvery = 1;
         },
         "cannot be made"},
        {"missing font", [](DisplayOptions& o, const fs::path& t) { o.fontFile = (t / "none.ttf").string(); },
         "none.ttf"},
        {"not a font", [](DisplayOptions& o, const fs::path& t) { o.fontFile = (t / "not-a-font.ttf").string(); },
         "not-a-font.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, so that the last check sees only what this attempt left
        // behind.
        testing_support::TestEngine eng;
        DisplayOptions o = Headless();
        c.change(o, tmp.Path());
        std::string error;
        EXPECT_EQ(AttachDisplay(*eng, o, error), nullptr);
        // Only a telling part of the message is compared, so the wording around it may change.
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(FindFrameRenderer(*eng), nullptr) << "nothing joined the engine";
    }
}

TEST(Display, TheWindowFeedsMouseAndKeysIntoInputAndClosingQuits) {
    if (!CanOpenWindow()) GTEST_SKIP() << "no display (run under xvfb-run to include this test)";
    testing_support::TestEngine eng;
    DisplayOptions o = Headless();
    o.headless = false;
    std::string error;
    Display* d = AttachDisplay(*eng, o, error);
    ASSERT_NE(d, nullptr) << error;
    if (!d->Windowed()) GTEST_SKIP() << "the display refused a window";
    EXPECT_EQ(d->Kind(), BackendKind::Window);
    eng->StepFrames(1);

    // SDL_PushEvent returns 1 when the event was queued; 0 means it was filtered out and a
    // negative value is an error. SDL copies the event, so passing the address of the parameter is
    // fine.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 30;
    down.button.y = 40;  // from the top
    push(down);
    eng->StepFrames(2);  // pumped at the end of one frame, seen in the next
    ASSERT_EQ(eng->Input().TouchCount(), 1);
    // SDL counts y down from 0 at the top and the engine counts up from 0 at the bottom. In a
    // window 160 high, row 40 from the top is 160 - 1 - 40 = 119.
    EXPECT_EQ(eng->Input().GetTouch(0).position, glm::vec2(30, 160 - 1 - 40)) << "y up like screen points";

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 50;
    move.motion.y = 40;
    // Says that the left button is still held during the move, as SDL does for a real drag.
    move.motion.state = SDL_BUTTON_LMASK;
    push(move);
    eng->StepFrames(2);
    ASSERT_EQ(eng->Input().TouchCount(), 1);
    EXPECT_EQ(eng->Input().GetTouch(0).position.x, 50.0f) << "dragging steers";

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    push(key);
    eng->StepFrames(2);
    EXPECT_TRUE(eng->Input().GetKey(Key::Escape)) << "Escape is the back key";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // One frame is enough here, unlike for touches and keys: the quit takes effect when the event
    // is pumped, not in the input of the next frame.
    eng->StepFrames(1);
    EXPECT_TRUE(d->Closed());
    EXPECT_TRUE(eng->QuitRequested());
}

TEST(Display, ScreenshotsWrittenBesideTheFramesMatchAPictureWrittenAtOnce) {
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    testing_support::TestEngine eng;
    testing_support::TempDir out;
    std::string error;
    Display* d = AttachDisplay(*eng, HeadlessShots(out, 3), error);
    ASSERT_NE(d, nullptr) << error;
    engine::SceneObject* cam = eng->World().CreateObject("Cam");
    cam->SetTag("MainCamera");
    // Gives the picture a colour of its own, so that the match is not just between two black
    // images.
    cam->AddComponent<engine::Camera>()->backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    // The third frame is the one due for a screenshot. No frame runs between it and
    // SaveScreenshot, so both files show the same picture.
    eng->StepFrames(3);
    ASSERT_TRUE(d->Renderer().SaveScreenshot(out.Path() / "now.png", error)) << error;
    ASSERT_TRUE(d->Renderer().FlushScreenshots());
    // A file that cannot be opened gives an empty string.
    const auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string written = bytes(out.Path() / "shots" / "shot-000003.png");
    // Without this check, two missing files would compare as equal.
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(written, bytes(out.Path() / "now.png"));
}

TEST(Display, AScreenshotFolderThatGoesAwayIsReportedOnce) {
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    testing_support::TestEngine eng;
    testing_support::TempDir out;
    std::string error;
    Display* d = AttachDisplay(*eng, HeadlessShots(out, 1), error);
    ASSERT_NE(d, nullptr) << error;
    // Removed only after attaching, because AttachDisplay makes the folder and would refuse one
    // that cannot be made.
    fs::remove_all(out.Path() / "shots");
    LogCapture log;
    eng->StepFrames(6);
    d->Renderer().FlushScreenshots();
    // The second round starts after a flush, so it shows that the error is not logged again for
    // each flush. Nine pictures fall due in total, for one message.
    eng->StepFrames(3);
    d->Renderer().FlushScreenshots();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("screenshot not written"));
    EXPECT_EQ(d->Renderer().ScreenshotsWritten(), 0);
}

// A window behind another is paused as a phone's app is when the player leaves it (the game
// saves on pause), and resumed when it has the focus again.
TEST(Display, LosingTheFocusPausesAndRegainingItResumes) {
    if (!CanOpenWindow()) GTEST_SKIP() << "no display (run under xvfb-run to include this test)";
    testing_support::TestEngine eng;
    DisplayOptions o = Headless();
    o.headless = false;
    std::string error;
    Display* d = AttachDisplay(*eng, o, error);
    ASSERT_NE(d, nullptr) << error;
    if (!d->Windowed()) GTEST_SKIP() << "the display refused a window";
    PauseProbe* probe = eng->World().CreateObject("probe")->AddComponent<PauseProbe>();
    eng->StepFrames(2);
    // The order matters: pumping first moves the system's waiting events into SDL's queue, where
    // the flush can then remove them.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);  // the window manager's own focus events are not the test's
    // Real focus changes may already have reached the probe during the first two frames, so the
    // checks count from here and not from zero.
    const int pausesBefore = probe->pauses;
    const int resumesBefore = probe->resumes;
    auto window = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    eng->StepFrames(1);
    EXPECT_EQ(probe->pauses, pausesBefore + 1);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    // Minimizing is a second reason to pause. Together with the repeated focus loss it must not
    // pause again while already paused.
    window(SDL_WINDOWEVENT_MINIMIZED);
    eng->StepFrames(1);
    EXPECT_EQ(probe->pauses, pausesBefore + 1) << "one pause until resumed";
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    eng->StepFrames(1);
    EXPECT_EQ(probe->resumes, resumesBefore + 1);
}
