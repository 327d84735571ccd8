/*
 * Decodes a WAVE file held in memory into interleaved 16-bit samples. FromWav first walks the
 * chunks, noting the format and where the sample data lies, then validates the two together, and
 * only then allocates and converts. Each failure leaves through one lambda that fills `error` and
 * returns nothing, so no half-built clip gets out.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxFrequency = 384000;

// U16 and U32 assemble little-endian values byte by byte, so they work at unaligned addresses and
// on hosts of either byte order: bytes 0x44 0xAC give 0xAC44 = 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
// For error messages: bytes outside printable ASCII become '?', so a binary file cannot put
// control characters into the text.
std::string TagText(const uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 32 && p[i] < 127) ? static_cast<char>(p[i]) : '?';
    return s;
}

struct Format {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t frequency = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> data)
    : name_(std::move(name)), frequency_(frequency), channels_(channels < 1 ? 1 : channels), data_(std::move(data)) {
    // Uses channels_, which is at least 1, so the division cannot be by zero. An incomplete last
    // frame is not counted: 5 stereo samples make 2 frames.
    samples_ = static_cast<int>(data_.size() / static_cast<size_t>(channels_));
}

float AudioClip::Length() const {
    // Divides in double, since a float cannot hold every frame count above 2^24 exactly. A
    // default-built clip has frequency 0 and so length 0.
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0.0f;
}

std::optional<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string name,
                                            const std::string& fileName, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = fileName + ": " + why;
        return std::nullopt;
    };
    const size_t size = bytes.size();
    const uint8_t* b = bytes.data();
    if (size < 12) return fail("too short for a RIFF/WAVE header (" + std::to_string(size) + " bytes)");
    if (!Tag(b, "RIFF")) return fail("not a RIFF file (starts with '" + TagText(b) + "')");
    if (!Tag(b + 8, "WAVE")) return fail("not a WAVE file (RIFF type '" + TagText(b + 8) + "')");

    std::optional<Format> fmt;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    // Chunks begin after the 12-byte header. The size declared in that header is not consulted;
    // the real buffer size bounds the walk.
    size_t pos = 12;
    while (pos < size) {
        if (size - pos < 8) return fail("truncated chunk header at byte " + std::to_string(pos));
        const uint8_t* chunk = b + pos;
        const uint32_t chunkSize = U32(chunk + 4);
        // Cannot wrap below zero, because the check above ensured 8 bytes. Comparing the declared
        // size with this remainder, rather than adding it to `pos`, avoids overflow and keeps the
        // whole body inside the buffer.
        const size_t available = size - pos - 8;
        if (chunkSize > available)
            return fail("truncated '" + TagText(chunk) + "' chunk (" + std::to_string(chunkSize) + " bytes declared, " +
                        std::to_string(available) + " present)");
        const uint8_t* body = chunk + 8;
        // The first 'fmt ' and the first 'data' chunk win; repeats and unknown chunks are skipped.
        // The two may come in either order, which is why their contents are checked after the
        // loop.
        if (Tag(chunk, "fmt ") && !fmt) {
            if (chunkSize < 16) return fail("'fmt ' chunk too short (" + std::to_string(chunkSize) + " bytes)");
            Format f;
            f.format = U16(body);
            f.channels = U16(body + 2);
            f.frequency = U32(body + 4);
            f.blockAlign = U16(body + 12);
            f.bits = U16(body + 14);
            // The extensible header names the real format in the first two bytes of its sub-format.
            if (f.format == kFormatExtensible && chunkSize >= 40) f.format = U16(body + 24);
            fmt = f;
        } else if (Tag(chunk, "data") && !data) {
            data = body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even size; a missing final pad byte is tolerated.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
    }
    if (!fmt) return fail("no 'fmt ' chunk");
    if (!data) return fail("no 'data' chunk");
    if (fmt->format != kFormatPcm) return fail("not PCM (format " + std::to_string(fmt->format) + ")");
    if (fmt->channels != 1 && fmt->channels != 2)
        return fail(std::to_string(fmt->channels) + " channels (only mono and stereo are supported)");
    if (fmt->bits != 8 && fmt->bits != 16)
        return fail(std::to_string(fmt->bits) + "-bit samples (only 8- and 16-bit PCM are supported)");
    // The upper limit also ensures that the rate fits the int it is cast to below.
    if (fmt->frequency == 0 || fmt->frequency > kMaxFrequency)
        return fail("sample rate " + std::to_string(fmt->frequency) + " out of range");
    // Bytes per frame, for example 2 * (16 / 8) = 4 for 16-bit stereo. The channel and bit checks
    // above make it nonzero, as the modulo below requires.
    const uint32_t frameBytes = fmt->channels * (fmt->bits / 8u);
    if (fmt->blockAlign != frameBytes)
        return fail("block align " + std::to_string(fmt->blockAlign) + " does not match " +
                    std::to_string(fmt->channels) + " channels of " + std::to_string(fmt->bits) + " bits");
    if (dataSize > kMaxDataBytes)
        return fail("sample data of " + std::to_string(dataSize) + " bytes is larger than the " +
                    std::to_string(kMaxDataBytes) + "-byte limit");
    if (dataSize % frameBytes != 0)
        return fail("data size " + std::to_string(dataSize) + " is not a whole number of " +
                    std::to_string(frameBytes) + "-byte frames");

    // One element per sample, not per frame: 8 bytes of 16-bit stereo give 4 samples, which the
    // constructor counts as 2 frames.
    std::vector<int16_t> samples(dataSize / (fmt->bits / 8u));
    // Widening to 16 bits maps 0 to -32768, 128 to 0 and 255 to 32512.
    if (fmt->bits == 8) {
        // 8-bit WAVE samples are unsigned around 128.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
    } else {
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(U16(data + 2 * i));
    }
    AudioClip clip(std::move(name), static_cast<int>(fmt->frequency), fmt->channels, std::move(samples));
    // Data is 16-bit from here on, so the file's own depth is kept separately.
    clip.sourceBits_ = fmt->bits;
    return clip;
}

}  // namespace engine
