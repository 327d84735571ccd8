#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include <span>

#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"
#include "engine/object/Object.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine
class UIButton;

enum class EUpgradeGroupType : int32_t { Weapon = 0, Income = 1 };
std::span<const engine::EnumEntry<EUpgradeGroupType>> EnumEntries(EUpgradeGroupType);
enum class EUpgradeType : int32_t { None = 0, Coin = 1, AD = 2 };

// One upgrade panel of the menu (starting year or income): its level, its price from
// "UpgradeCoinConfig", a grey face when coins are short, and sometimes a video face instead.
class UpgradeGroup : public engine::Component {
public:
    static constexpr std::string_view AdKey = "upgradegroup";

    engine::Ref<UIButton> Btn_Upgrade;
    engine::Ref<engine::CanvasGroup> Cvgp_Gray;
    engine::Ref<engine::Text> Txt_Lv, Txt_GrayLv, Txt_Cost;
    EUpgradeGroupType GroupType = EUpgradeGroupType::Weapon;
    engine::Ref<engine::SceneObject> AdObj, CostObj;

    void Init();
    void Show();
    void Close();
    void ClickUpgrade();
    void UpgradeLv(const std::string& str);
    void SetLv(int lv);
    void OnCoinChange(int coin);
    void Refresh();
    void SetAdObj();
    void ShowAdObj();
    void OnDestroy() override;

    int Level() const { return _lv; }
    int Cost() const { return _cost; }
    bool CoinEnough() const { return _coinEnough; }
    EUpgradeType ThisUpgradeType() const { return _thisUpgradeType; }
    EUpgradeType LastUpgradeType() const { return _lastUpgradeType; }

private:
    std::string_view _msgID;
    int _lv = 1;
    int _cost = 0;
    bool _coinEnough = false;
    EUpgradeType _lastUpgradeType = EUpgradeType::None;
    EUpgradeType _thisUpgradeType = EUpgradeType::Coin;
    int paidNext_ = 0;  // coins paid for the upgrade being applied (0: by video)
    bool listening_ = false;
    bool inited_ = false;
};

// Two choice buttons that swap places at random each time the component is enabled.
class Random2BtnPos : public engine::Component {
public:
    std::vector<engine::Ref<engine::RectTransform>> Btns;
    void Awake() override;
    void OnEnable() override;

private:
    std::vector<glm::vec2> BtnPos;
};
