/*
 * Hands the clip of each level phase to the sound service, which lets a clip that is already
 * playing run on.
 */
#include "game/feedback/LevelMusic.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFields.h"
#include "engine/object/FieldCodec.h"
#include "game/feedback/SoundManager.h"

namespace {
const bool kRegisteredLevelMusic =
    engine::RegisterComponent<LevelMusic>("LevelMusic", [](engine::FieldList<LevelMusic>& f) {
        f.Field("MenuMusic", &LevelMusic::MenuMusic).Field("RunMusic", &LevelMusic::RunMusic);
    });

void Play(const std::shared_ptr<const engine::AudioClip>& clip) {
    // Without a sound service the request is dropped; an unset clip is passed on and stops the
    // music.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(clip);
}
}  // namespace

void LevelMusic::OnLevelInit() { Play(MenuMusic); }
void LevelMusic::OnLevelStart() { Play(RunMusic); }
void LevelMusic::OnLevelFinish() { Play(MenuMusic); }
