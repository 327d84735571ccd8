/*
 * Plays out one contact with a run-out block. Awake looks up the display colour, the collider and
 * the label once, and OnTriggerEnter later works from those stored results. On contact the block
 * is disarmed and its label hidden before the level is consulted, so it counts as passed even when
 * no level answers. The year read at that moment decides both the multiple handed to the level and
 * whether the interface is told.
 */
#include "game/gameplay/BonusSubtraction.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioFields.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/extend/MessageCenter.h"
#include "game/feedback/SoundManager.h"
#include "game/core/LevelService.h"

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
const bool kRegisteredBonusSubtraction =
    engine::RegisterComponent<BonusSubtraction>("BonusSubtraction", [](engine::FieldList<BonusSubtraction>& f) {
        f.Field("Number", &BonusSubtraction::Number)
            .Field("Multiple", &BonusSubtraction::Multiple)
            .Field("Sound", &BonusSubtraction::Sound);
    });
}  // namespace

// A piece is paid when the year reaching it covers its cost; a year of 1 pays for nothing.
bool BonusSubtraction::YearPays(int year, int number) { return year >= number && year > 1; }

engine::Color BonusSubtraction::ReadPieceColor(const engine::Component& piece) {
    // Each lookup accepts a null from the one before, so a piece without a parent, without the
    // sibling or without its renderer ends in the same error below.
    const engine::Transform* parent = piece.GetTransform().Parent();
    const engine::Transform* sibling = parent ? parent->Find(kColorSibling) : nullptr;
    const engine::MeshRenderer* renderer =
        sibling ? sibling->GameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) {
        engine::Log::Error("Run-out piece '" + piece.GetTransform().Path() + "': no sibling \"" + kColorSibling +
                           "\" with a MeshRenderer; its multiple is shown in white");
        return engine::Color::White();
    }
    // A renderer without a material also gives white, but nothing is logged for it.
    return renderer->sharedMaterial ? renderer->sharedMaterial->color : engine::Color::White();
}

void BonusSubtraction::Awake() {
    _color = ReadPieceColor(*this);
    _collider = GameObject().GetComponent<engine::Collider>();
    const engine::Transform* parent = GetTransform().Parent();
    label_ = parent ? parent->GameObject().GetComponentInChildren<engine::TextMesh>() : nullptr;
}

void BonusSubtraction::HidePassedLabel(engine::TextMesh* label) {
    if (label) label->SetEnabled(false);
}

void BonusSubtraction::OnTriggerEnter(engine::Collider& /*other*/) {
    // Counted once: with the collider off nothing enters again.
    if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
    HidePassedLabel(label_.Get());
    if (Sound)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(Sound);
    LevelService* level = LevelService::Current();
    if (!level) {
        engine::Log::Error("BonusSubtraction '" + GetTransform().Path() +
                           "': no level controller; the block counts for nothing");
        return;
    }
    // Must be read before the call below spends the years. With Number 40 a year of 50 pays;
    // tested afterwards, the remaining 10 would not. A year of 30 does not pay and passes 0 as the
    // multiple.
    const bool pays = YearPays(level->ShownYear(), Number);
    level->BonusSubtraction(Number, pays ? Multiple : 0.0f);
    if (pays)
        MessageCenter::SendMessage(MessageID::UI_GAME_SHOW_MULTIPLE, Multiple, _color.r, _color.g, _color.b, _color.a);
}
