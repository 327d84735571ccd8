/*
 * Flies the coin pictures from a paying button to the coin counter and tells the counter when to
 * update. The state is static, so payers call in without holding the view; OnInitialize fills it
 * anew for each view. A flight runs from ShowFlyCoin through Begin, a timer, StartFly and one move
 * tween per coin to Landed, which may begin the waiting flight. The content object's active state
 * doubles as the "flight in progress" flag. The coins themselves are not credited here: the
 * messages just carry the stored total.
 */
#include "game/ui/screens/FlyCoinUI.h"

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/extend/Scheduler.h"
#include "game/feedback/SoundManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/CoinUI.h"

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
const bool kRegisteredFlyCoinUI =
    UIFramework::Internal::RegisterUIClass<FlyCoinUI>("FlyCoinUI", FlyCoinUIBase::kBindings);

// Moves `node` to a world position, then puts its local depth back to 0.
void PlaceAt(engine::Transform& node, const glm::vec3& world) {
    // The world move comes first because it also sets the local depth; flattening before it would
    // be undone.
    node.SetPosition(world);
    glm::vec3 local = node.LocalPosition();
    local.z = 0.0f;
    node.SetLocalPosition(local);
}
}  // namespace

void FlyCoinUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    // The indexes follow the order of kBindings, so a binding inserted there shifts them.
    Gobj_Content = UIBinder::Object(uiRoot, kBindings[0].path);
    Gobj_To = UIBinder::Object(uiRoot, kBindings[1].path);
    Gobj_From = UIBinder::Object(uiRoot, kBindings[2].path);
}

void FlyCoinUI::OnInitialize(engine::Transform& uiRoot) {
    FlyCoinUIBase::OnInitialize(uiRoot);
    // A new view: nothing of an earlier one's flights is left waiting.
    WaitingFrom.reset();
    FirstLanded = false;
    AllCoin.clear();
    if (engine::SceneObject* from = Gobj_From.Get())
        for (engine::Image* image : from->GetComponentsInChildren<engine::Image>(true)) AllCoin.emplace_back(image);
    // The target is placed on the counter's icon once, when the view is made; StartFly later reads
    // its position from there.
    if (engine::SceneObject* to = Gobj_To.Get())
        if (engine::SceneObject* icon = CoinUI::TransCoin.Get())
            PlaceAt(to->GetTransform(), icon->GetTransform().Position());
    ObjContent = Gobj_Content;
    TranFrom = Gobj_From;
    TransTo = Gobj_To;
    if (engine::SceneObject* content = ObjContent.Get()) content->SetActive(false);
}

// Slightly longer than the flight: with 10 coins it gives 10 × 0.1 + 1.0 + 0.3 = 2.3 s, while the
// last coin lands at 1.0 + 9 × 0.1 + 0.3 = 2.2 s. With no coins it is 1.3 s.
float FlyCoinUI::AllFlyTime() { return static_cast<float>(AllCoin.size()) * FlyInterval + FlyDelay + FlyTime; }

void FlyCoinUI::ShowFlyCoin(engine::Transform& from) {
    UIManager& ui = UIManager::Instance();
    if (!ui.IsTheUIShowing(NAME)) ui.ShowGameUI(NAME);
    // Read after the screen is shown, since making the view is what sets it.
    engine::SceneObject* content = ObjContent.Get();
    if (!content) return;  // the view could not be made (logged by the manager)
    if (content->ActiveSelf()) {
        engine::Log::Error("出现了还没有播完的情况");
        return;
    }
    Begin(from.Position(), FlyDelay);
}

void FlyCoinUI::ShowFlyCoinAfter(engine::Transform& from) {
    if (Flying()) {
        // Stores the position and not the transform, so the button may move or go before the
        // flight starts. A second request overwrites the first.
        WaitingFrom = from.Position();
        return;
    }
    ShowFlyCoin(from);
}

bool FlyCoinUI::Flying() {
    const engine::SceneObject* content = ObjContent.Get();
    return content && content->ActiveSelf();
}

void FlyCoinUI::Begin(const glm::vec3& from, float delay) {
    engine::SceneObject* content = ObjContent.Get();
    if (!content) return;
    // The last flight left the coins at the counter; local zero puts them back on their parent's
    // origin, which then moves to the payer.
    for (const auto& coin : AllCoin)
        if (engine::Image* image = coin.Get()) image->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    if (engine::SceneObject* start = TranFrom.Get()) PlaceAt(start->GetTransform(), from);
    FirstLanded = false;
    content->SetActive(true);
    Scheduler::Instance().AddTimer(delay, false, Extend::Event::MakeCallback<&FlyCoinUI::StartFly>());
}

void FlyCoinUI::Landed() {
    FirstLanded = true;
    if (engine::SceneObject* content = ObjContent.Get()) content->SetActive(false);
    // Sent after the content is off, so a listener that asks Flying() or Arriving() gets false.
    MessageCenter::SendMessage(MessageID::UPDATE_COIN, PlayerData::Instance().Coin->GetValue());
    if (WaitingFrom) {
        const glm::vec3 from = *WaitingFrom;
        WaitingFrom.reset();
        // Begin turns the content on again and clears FirstLanded. The short delay replaces
        // FlyDelay: the next coins leave after 0.1 s and not 1 s.
        Begin(from, FlyInterval);
    }
}

void FlyCoinUI::StartFly() {
    engine::SceneObject* to = TransTo.Get();
    if (!to) return;
    const glm::vec3 target = to->GetTransform().Position();
    const size_t count = AllCoin.size();
    if (count == 0) {  // nothing to fly: land at once rather than keep the content up for good
        Landed();
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        engine::Image* image = AllCoin[i].Get();
        if (!image) continue;
        engine::Transform& t = image->GetTransform();
        // Coin i leaves i × 0.1 s after the first, so coin 3 starts at 0.3 s and lands at 0.6 s.
        const float delay = static_cast<float>(i) * FlyInterval;
        engine::DOKill(t);
        engine::DOLocalRotate(t, glm::vec3(0.0f), FlyTime).SetDelay(delay);
        const bool first = i == 0, last = i + 1 == count;
        engine::DOMove(t, target, FlyTime).SetDelay(delay).OnComplete([first, last] {
            if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(Const::Sound::CoinClaim, 0);
            // Tested before `first`: a single coin is both, and must end the flight, with Landed
            // sending the total once.
            if (last) {
                Landed();
                return;
            }
            if (!first) return;
            // Set before the message, so that Arriving() is already false when the counter reacts
            // to it.
            FirstLanded = true;
            MessageCenter::SendMessage(MessageID::UPDATE_COIN, PlayerData::Instance().Coin->GetValue());
        });
    }
}
