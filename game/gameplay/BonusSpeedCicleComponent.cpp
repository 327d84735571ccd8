/*
 * Handles a speed circle of the bonus run-out: it writes its multiple on a label and, when the
 * player drives in, starts the speed skill and counts the multiple towards the level. Awake finds
 * the label and the colour that OnTriggerEnter later uses. The skill, the sound and the hidden
 * label follow every pass, while the multiple and its screen message depend on whether the year
 * still pays.
 */
#include "game/gameplay/BonusSpeedCicleComponent.h"

#include <string>

#include "engine/audio/AudioFields.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/extend/StringFormatter.h"

#include <cmath>
#include <cstdint>
#include <string>
#include "game/feedback/SoundManager.h"
#include "game/core/LevelService.h"
#include "game/gameplay/BonusSubtraction.h"
#include "game/gameplay/SkillManager.h"

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
const bool kRegisteredBonusSpeedCicleComponent = engine::RegisterComponent<BonusSpeedCicleComponent>(
    "BonusSpeedCicleComponent", [](engine::FieldList<BonusSpeedCicleComponent>& f) {
        f.Field("Multiple", &BonusSpeedCicleComponent::Multiple)
            .Field("speedParam", &BonusSpeedCicleComponent::speedParam)
            .Field("effectTime", &BonusSpeedCicleComponent::effectTime)
            .Field("sound", &BonusSpeedCicleComponent::sound);
    });
}  // namespace

std::string BonusSpeedCicleComponent::MultipleLabel(float multiple) {
    // "x{0:N1}" rounded to the nearest tenth (2.99 shows x3.0); the shared formatter truncates,
    // so the tenths are counted here and the whole part grouped by it.
    const double tenths = std::round(static_cast<double>(multiple) * 10.0);
    // Not-a-number, infinity and huge values go to the shared formatter, since converting them to
    // int64_t could be undefined. Below 9e15 a double still holds every whole number exactly.
    if (!std::isfinite(tenths) || std::abs(tenths) > 9e15)
        return Extend::Formatter::StringFormatter::Format("x{0:N1}", multiple);
    const int64_t count = static_cast<int64_t>(tenths);
    const int64_t magnitude = count < 0 ? -count : count;
    // The minus sign is part of the format because the whole part alone can lose it: -0.5 gives
    // count -5 and magnitude 5, split into 0 and 5, and shows x-0.5.
    return Extend::Formatter::StringFormatter::Format(count < 0 ? "x-{0:N0}.{1}" : "x{0:N0}.{1}", magnitude / 10,
                                                      magnitude % 10);
}

void BonusSpeedCicleComponent::Awake() {
    _color = BonusSubtraction::ReadPieceColor(*this);
    const engine::Transform* parent = GetTransform().Parent();
    // The search starts at the parent, so the label may sit beside the circle and not only beneath
    // it.
    txt_mutil = parent ? parent->GameObject().GetComponentInChildren<engine::TextMesh>() : nullptr;
    if (engine::TextMesh* label = txt_mutil.Get()) label->text = MultipleLabel(Multiple);
    else
        engine::Log::Error("BonusSpeedCicleComponent '" + GetTransform().Path() +
                           "': no TextMesh below its parent; the circle shows no multiple");
}

void BonusSpeedCicleComponent::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& entering = other.GameObject();
    if (entering.Tag() != Const::Tags::Player) return;
    if (SkillManager* skills = SkillManager::Instance())
        skills->ItemTrigger(ESkillType::Speed, &entering, {speedParam, effectTime});
    // Counted once: with the collider off nothing enters again.
    if (engine::Collider* own = GameObject().GetComponent<engine::Collider>()) own->SetEnabled(false);
    BonusSubtraction::HidePassedLabel(txt_mutil.Get());
    if (sound)
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayOneShot(sound);
    LevelService* level = LevelService::Current();
    if (!level) {
        engine::Log::Error("BonusSpeedCicleComponent '" + GetTransform().Path() +
                           "': no level controller; the circle counts for nothing");
        return;
    }
    // Decided before the step below because its result is an argument of that step. The step is
    // made either way: a circle with Multiple 2 passes 2 when the year pays and 0 when it does
    // not.
    const bool pays = BonusSubtraction::YearPays(level->ShownYear(), 0);
    level->BonusSubtraction(0, pays ? Multiple : 0.0f);
    // Receivers read the values by position: the multiple, then red, green, blue and alpha. A pass
    // that does not pay sends nothing.
    if (pays)
        MessageCenter::SendMessage(MessageID::UI_GAME_SHOW_MULTIPLE, Multiple, _color.r, _color.g, _color.b, _color.a);
}
