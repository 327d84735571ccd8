/*
 * Start draws one entry of the colour list and sets it as the "_Color" override in a single
 * property block, which then goes to each listed renderer that still resolves.
 */
#include "game/gameplay/EnemyColor.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/core/CommonFunction.h"

namespace {
const bool kRegisteredEnemyColor =
    engine::RegisterComponent<EnemyColor>("EnemyColor", [](engine::FieldList<EnemyColor>& f) {
        f.Field("Renderers", &EnemyColor::Renderers).Field("RandomColors", &EnemyColor::RandomColors);
    });
}  // namespace

void EnemyColor::Start() {
    if (RandomColors.empty()) {
        engine::Log::Error("EnemyColor '" + GetTransform().Path() +
                           "': field 'RandomColors' is empty; the renderers keep their colours");
        return;
    }
    // The result indexes the list without a check, so Next must stay below its second argument:
    // with three colours only 0, 1 and 2 are valid.
    const int index = CommonFunction::Next(0, static_cast<int>(RandomColors.size()));
    engine::MaterialPropertyBlock block;
    block.SetColor("_Color", RandomColors[static_cast<size_t>(index)]);
    for (const engine::Ref<engine::Renderer>& entry : Renderers)
        if (engine::Renderer* renderer = entry.Get()) renderer->SetPropertyBlock(block);
}
