#pragma once

// The runner's three calls into the skill service. That service is built later; until it
// hands the weapon root an implementation (WeaponRoot::SetSkillSeam), level start and end
// reach no skill service and no skill counts as running.
class WeaponSkillSeam {
public:
    virtual ~WeaponSkillSeam() = default;
    // SkillManager.OnLevelStart(): the skill service starts watching the run.
    virtual void OnLevelStart() = 0;
    // SkillManager.OnLevelEnd().
    virtual void OnLevelEnd() = 0;
    // SkillManager.HasSkill(Invincible).
    virtual bool HasInvincibleSkill() const = 0;
};
