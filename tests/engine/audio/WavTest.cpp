/*
 * Builds WAV files in memory and checks how they are turned into clips, refused or cached. MakeWav
 * writes a file from a WavSpec, whose defaults describe a valid 16-bit mono file, so a case states
 * only what differs. The parsing tests hand those bytes straight to AudioClip::FromWav, while the
 * last test writes files into a test engine's content and loads them by resource path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// Writes WAV files field by field so tests can break any of them.
struct WavSpec {
    // The cases set these fields by name, and C++ requires such initializers to follow the order
    // of declaration: data has to come before withFmt, for example.
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Added to the correct block align, so any value other than 0 makes the header contradict
    // itself.
    int blockAlignDelta = 0;
    std::vector<uint8_t> data{};
    bool withFmt = true;
    bool withData = true;
    bool listChunkFirst = false;
};

// Low byte first, as WAV stores its numbers: 0x1234 is written as 34 12.
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string MakeWav(const WavSpec& w) {
    std::string body = "WAVE";
    if (w.listChunkFirst) {
        body += "LIST";
        // The size counts the 3 bytes of content and not the pad byte after them. A reader that
        // skips just 3 would land on the pad and miss the next chunk.
        Put32(body, 3);
        body += "abc";
        body += '\0';  // pad to even
    }
    if (w.withFmt) {
        body += "fmt ";
        Put32(body, 16);
        Put16(body, w.format);
        Put16(body, w.channels);
        Put32(body, w.rate);
        // Bytes per second: 22050 samples of one 16-bit channel make 44100.
        Put32(body, w.rate * w.channels * w.bits / 8);
        // A frame of 16-bit mono is 2 bytes; with a delta of 1 the header claims 3, the number
        // expected in the block align error.
        Put16(body, static_cast<uint16_t>(w.channels * w.bits / 8 + w.blockAlignDelta));
        Put16(body, w.bits);
    }
    if (w.withData) {
        body += "data";
        Put32(body, static_cast<uint32_t>(w.data.size()));
        // No pad byte follows data of odd size. The 8-bit mono case has 3 bytes, so the reader has
        // to accept a file that ends without one.
        body.append(w.data.begin(), w.data.end());
    }
    std::string file = "RIFF";
    // The RIFF size covers everything after this field, including the WAVE tag that starts the
    // body.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Samples16(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> out;
    for (int16_t v : values) {
        // Going through uint16_t makes the split of negative values well defined: -1000 becomes
        // 0xFC18 and is stored as 18 FC.
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    return out;
}

}  // namespace

TEST(WavParsing, ReadsPcmOfEachSupportedLayout) {
    // The frames field counts one sample for all channels, so four stereo values are 2 frames.
    // 8-bit input is unsigned and widens to (byte - 128) * 256: 255 gives 32512 and 0 gives
    // -32768. Despite its name, first holds the whole expected sample data.
    const struct {
        const char* name;
        WavSpec spec;
        int frames;
        std::vector<int16_t> first;
    } cases[] = {
        {"16-bit mono", {.rate = 8000, .data = Samples16({0, 1000, -1000, 32767})}, 4, {0, 1000, -1000, 32767}},
        {"16-bit stereo", {.channels = 2, .rate = 44100, .data = Samples16({1, -1, 2, -2})}, 2, {1, -1, 2, -2}},
        {"8-bit mono (unsigned)", {.bits = 8, .data = {128, 255, 0}}, 3, {0, 127 * 256, -128 * 256}},
        {"8-bit stereo", {.channels = 2, .bits = 8, .data = {128, 129, 127, 128}}, 2, {0, 256, -256, 0}},
        {"extra chunk before fmt", {.data = Samples16({5, 6}), .listChunkFirst = true}, 2, {5, 6}},
        {"no samples", {.data = {}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto clip = AudioClip::FromWav(Bytes(MakeWav(c.spec)), "Beep", "Sound/Beep.wav", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Name(), "Beep");
        EXPECT_EQ(clip->Frequency(), static_cast<int>(c.spec.rate));
        EXPECT_EQ(clip->Channels(), c.spec.channels);
        EXPECT_EQ(clip->Samples(), c.frames);
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(c.frames) / static_cast<float>(c.spec.rate));
        // The clip remembers the bit depth of the file, even when 8-bit samples were widened to
        // 16.
        EXPECT_EQ(clip->SourceBitsPerSample(), c.spec.bits);
        EXPECT_EQ(clip->Data(), c.first);
    }
}

TEST(WavParsing, MalformedFilesAreRefusedNamingTheFile) {
    // Valid and 52 bytes long: 44 of headers and 8 of samples. The cases below cut it or replace
    // its tags.
    const std::string good = MakeWav({.data = Samples16({1, 2, 3, 4})});
    // Cutting at 10 ends inside the 12-byte file header, and at 17 inside the first chunk's 8-byte
    // header. Dropping the last 3 bytes leaves 5 of the 8 the data chunk announces. The partial
    // frame is 6 bytes of stereo data, which does not divide into frames of 4.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "too short"},
        {"header cut", good.substr(0, 10), "too short"},
        {"not RIFF", "RIFX" + good.substr(4), "not a RIFF file"},
        {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), "not a WAVE file"},
        {"data cut short", good.substr(0, good.size() - 3), "truncated 'data' chunk"},
        {"chunk header cut", good.substr(0, 12 + 5), "truncated chunk header"},
        {"no fmt", MakeWav({.data = Samples16({1}), .withFmt = false}), "no 'fmt ' chunk"},
        {"no data", MakeWav({.withData = false}), "no 'data' chunk"},
        {"compressed", MakeWav({.format = 2, .data = Samples16({1})}), "not PCM (format 2)"},
        {"float samples", MakeWav({.format = 3, .bits = 32, .data = {0, 0, 0, 0}}), "not PCM (format 3)"},
        {"24-bit", MakeWav({.bits = 24, .data = {0, 0, 0}}), "24-bit samples"},
        {"six channels", MakeWav({.channels = 6, .data = Samples16({1, 2, 3, 4, 5, 6})}), "6 channels"},
        {"zero rate", MakeWav({.rate = 0, .data = Samples16({1})}), "sample rate 0"},
        {"block align", MakeWav({.blockAlignDelta = 1, .data = Samples16({1})}), "block align 3"},
        {"partial frame", MakeWav({.channels = 2, .data = Samples16({1, 2, 3})}), "not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(Bytes(c.bytes), "Bad", "Sound/Bad.wav", error));
        // Searching backwards from position 0 can match only at the start, so this requires the
        // message to begin with the file name.
        EXPECT_EQ(error.rfind("Sound/Bad.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AudioClips, LoadsWavFilesByResourcePathOnce) {
    testing_support::TestEngine eng;
    eng.Content().Write("Sound/CoinClaim.wav", MakeWav({.rate = 100, .data = Samples16({1, 2, 3, 4, 5})}));
    // Just the 12 bytes of the file header, with no chunks after it.
    eng.Content().Write("Sound/Broken.wav", "RIFF....WAVE");
    AudioClips& clips = EnsureAudio(*eng).Clips();

    const auto coin = clips.Load("Sound/CoinClaim");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->Name(), "CoinClaim");
    EXPECT_EQ(coin->Path(), "Sound/CoinClaim");
    // 5 samples at 100 a second last 0.05 s.
    EXPECT_FLOAT_EQ(coin->Length(), 0.05f);
    // Comparing the pointers shows that the second load shares the first clip instead of decoding
    // it again.
    EXPECT_EQ(clips.Load("Sound/CoinClaim"), coin);

    std::string error;
    // This overload hands the reason back through error; the one without that argument reports to
    // the log, as the last check shows.
    EXPECT_EQ(clips.Load("Sound/Missing", error), nullptr);
    EXPECT_NE(error.find("Sound/Missing.wav"), std::string::npos) << error;
    EXPECT_EQ(clips.Load("Sound/Broken", error), nullptr);
    EXPECT_NE(error.find("Sound/Broken.wav: "), std::string::npos) << error;

    LogCapture log;
    // A path with parent steps yields null, and the log repeats the path as it was given.
    EXPECT_EQ(clips.Load("../../etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "../../etc/passwd"));
}
