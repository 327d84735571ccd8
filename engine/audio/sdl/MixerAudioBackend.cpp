/*
 * Plays clips through SDL_mixer, converting each to the device format and caching the result by
 * clip address. Play gets the clip's chunk, then a channel, and notes in channelInfo_ which source
 * owns that channel; Stop, SetSourceState and the two queries find their channels by scanning that
 * table. A finished channel keeps its entry until it is reused or its source is stopped, so an
 * entry counts as sounding only while Mix_Playing agrees. EndFrame has to run regularly, or chunks
 * of dead clips stay in the cache.
 */
#include "engine/audio/sdl/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kStartChannels = 16;
constexpr int kDeviceFrequency = 44100;
constexpr int kDeviceChunkSize = 1024;
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        return nullptr;
    }
    // From here on a failure must also undo SDL_InitSubSystem, which SDL counts per call.
    if (Mix_OpenAudio(kDeviceFrequency, MIX_DEFAULT_FORMAT, 2, kDeviceChunkSize) != 0) {
        error = std::string("cannot open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    // The device may open with another rate or channel count than requested, so conversions use
    // what it reports.
    Mix_QuerySpec(&b->frequency_, &b->format_, &b->channels_);
    b->channelInfo_.resize(static_cast<size_t>(Mix_AllocateChannels(kStartChannels)));
    return b;
}

// Order matters: channels stop first, chunks are freed while the mixer is still open, and the
// sample buffers in chunks_ outlive this body.
MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::MixVolume(bool muted, float volume) {
    if (muted) return 0;
    // Scales to the mixer's 0 to 128: 0.5 gives 64, 0.3 gives 38 (38.4 rounded), and 1.5 is
    // clamped to 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->Data().empty() || clip->Frequency() <= 0) return nullptr;
    // The key is a bare address, which a new clip can reuse after the old one dies; the weak_ptr
    // tells the two apart.
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) {
        if (!it->second.clip.expired()) return it->second.chunk;
        // Another clip now lives at this address: the old picture of it must go.
        for (int ch = 0; ch < static_cast<int>(channelInfo_.size()); ++ch)
            if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), clip->Frequency(), format_,
                          static_cast<Uint8>(channels_), frequency_) < 0) {
        Log::Error("audio", "clip '" + clip->Name() + "' cannot be converted for the device: " + SDL_GetError());
        return nullptr;
    }
    const size_t bytes = clip->Data().size() * sizeof(int16_t);
    Chunk c;
    c.clip = clip;
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the source bytes.
    c.data.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.data.data(), clip->Data().data(), bytes);
    cvt.buf = c.data.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Error("audio", "clip '" + clip->Name() + "' cannot be converted for the device: " + SDL_GetError());
        return nullptr;
    }
    // Cut to the converted length before the chunk is made, since the chunk takes its length from
    // this size.
    c.data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    // The chunk points into c.data without copying it. Moving c into the map keeps the vector's
    // heap buffer, so the pointer stays valid, but data must not be resized after this.
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    if (!c.chunk) {
        Log::Error("audio", "clip '" + clip->Name() + "' cannot be loaded into the mixer: " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

int MixerAudioBackend::FreeChannel() {
    for (int ch = 0; ch < static_cast<int>(channelInfo_.size()); ++ch)
        if (!Mix_Playing(ch)) return ch;
    const int have = static_cast<int>(channelInfo_.size());
    if (have >= kMaxChannels) return -1;
    // Doubles the channels: with 16 busy it asks for 32 and returns 16, the first new one. At 64
    // it gives up with -1.
    const int now = Mix_AllocateChannels(std::min(kMaxChannels, have * 2));
    channelInfo_.resize(static_cast<size_t>(now));
    return now > have ? have : -1;
}

void MixerAudioBackend::Play(const AudioPlayRequest& request) {
    Mix_Chunk* chunk = ChunkFor(request.clip);
    // Leaving before the halt below means an unplayable clip does not silence what the source is
    // playing.
    if (!chunk) return;
    if (!request.oneShot) {
        // The source's own clip replaces whatever it played as its own clip.
        for (int ch = 0; ch < static_cast<int>(channelInfo_.size()); ++ch)
            if (channelInfo_[ch].sourceId == request.sourceId && channelInfo_[ch].main && Mix_Playing(ch))
                Mix_HaltChannel(ch);
    }
    const int ch = FreeChannel();
    if (ch < 0) return;  // every channel busy: a sound effect is dropped rather than one cut off
    // A channel keeps the volume of its last user, so it is set on every play, and before the
    // start so that no sound comes out at the old level.
    Mix_Volume(ch, MixVolume(request.muted, request.volume));
    if (Mix_PlayChannel(ch, chunk, request.loop && !request.oneShot ? -1 : 0) < 0) {
        Log::Warning("audio", std::string("cannot play '") + (request.clip ? request.clip->Name() : "") +
                                  "': " + Mix_GetError());
        return;
    }
    channelInfo_[static_cast<size_t>(ch)] = {request.sourceId, !request.oneShot};
}

void MixerAudioBackend::Stop(uint64_t sourceId) {
    for (int ch = 0; ch < static_cast<int>(channelInfo_.size()); ++ch)
        if (channelInfo_[ch].sourceId == sourceId) {
            if (Mix_Playing(ch)) Mix_HaltChannel(ch);
            channelInfo_[ch] = {};
        }
}

void MixerAudioBackend::SetSourceState(uint64_t sourceId, bool muted, float volume) {
    for (int ch = 0; ch < static_cast<int>(channelInfo_.size()); ++ch)
        if (channelInfo_[ch].sourceId == sourceId && Mix_Playing(ch)) Mix_Volume(ch, MixVolume(muted, volume));
}

void MixerAudioBackend::EndFrame() {
    // Clips nobody holds any more go once no channel plays them.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        // An expired clip that is still sounding stays cached, because its channel reads from the
        // buffer this entry owns.
        bool inUse = !it->second.clip.expired();
        for (int ch = 0; !inUse && ch < static_cast<int>(channelInfo_.size()); ++ch)
            inUse = Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk;
        if (inUse) {
            ++it;
        } else {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        }
    }
}

int MixerAudioBackend::PlayingChannels(uint64_t sourceId) const {
    int n = 0;
    for (int ch = 0; ch < static_cast<int>(channelInfo_.size()); ++ch)
        if (channelInfo_[ch].sourceId == sourceId && Mix_Playing(ch)) ++n;
    return n;
}

std::vector<int> MixerAudioBackend::ChannelVolumes(uint64_t sourceId) const {
    std::vector<int> out;
    for (int ch = 0; ch < static_cast<int>(channelInfo_.size()); ++ch)
        if (channelInfo_[ch].sourceId == sourceId && Mix_Playing(ch)) out.push_back(Mix_Volume(ch, -1));
    return out;
}

}  // namespace engine
