// The WAV reader: any bytes give a clip or an error naming the file.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = engine::AudioClip::FromWav(std::span<const uint8_t>(data, size), "fuzz", "Sound/Fuzz.wav", error);
    if (!clip && error.rfind("Sound/Fuzz.wav", 0) != 0) __builtin_trap();
    if (clip && (clip->Channels() < 1 || clip->Channels() > 2 || clip->Frequency() <= 0)) __builtin_trap();
    return 0;
}
