#pragma once

// The runner's three calls into the skill service. SkillManager implements it, and the weapon
// root reaches that service unless another implementation is set (WeaponRoot::SetSkillSeam).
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
