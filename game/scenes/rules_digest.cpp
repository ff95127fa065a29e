/*
 * Folds the enemy, gun and wave tables and a default progress record into one 64-bit hash and
 * returns it as text. Every insert ends up as bytes in the same running hash, so order counts as
 * well as value: moving a field or a table row gives another digest, just as editing one does.
 */
#include "game/scenes/rules_digest.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "game/content/gun_catalogue.h"
#include "game/enemies/enemy_kinds.h"
#include "game/progress/progress_fields.h"
#include "game/progress/shop_goods.h"
#include "game/waves/wave_rules.h"

namespace sk::game {

namespace {

/// FNV-1a over the rules' values: floats by their bits, text with its length, so that no two
/// tables read alike.
class Digest {
  public:
    // The XOR comes before the multiply, as FNV-1a has it, and the product wraps modulo 2^64. With
    // n of 0 the hash stays as it was.
    Digest& bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001B3ull;
        }
        return *this;
    }
    // Split by shifts, low byte first, so the host's byte order has no effect: 0x01020304 enters
    // as 04 03 02 01.
    Digest& operator<<(std::uint32_t v) {
        unsigned char b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<unsigned char>(v >> (8 * i));
        return bytes(b, sizeof b);
    }
    Digest& operator<<(int v) { return *this << static_cast<std::uint32_t>(v); }
    Digest& operator<<(bool v) { return *this << static_cast<std::uint32_t>(v ? 1 : 0); }
    // 0.0f and -0.0f compare equal yet enter as different bits.
    Digest& operator<<(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return *this << bits;
    }
    // Without the length, "ab" then "c" would feed the same bytes as "a" then "bc".
    Digest& operator<<(std::string_view s) {
        *this << static_cast<std::uint32_t>(s.size());
        return bytes(s.data(), s.size());
    }
    Digest& operator<<(glm::vec2 v) { return *this << v.x << v.y; }
    std::string text() const {
        // Sixteen digits and the terminating null; zero padding keeps the length fixed.
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h_));
        return out;
    }

  private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

} // namespace

std::string rules_digest() {
    Digest d;
    // The label is wrapped because a bare literal would pick the bool overload and enter as 1,
    // whatever its text.
    d << std::string_view("enemies") << static_cast<int>(kEnemyKinds.size());
    // Fields are listed by hand: one added to EnemyDef counts only once it is inserted here.
    for (const EnemyDef& e : kEnemyKinds) {
        d << e.name << e.TriangleName << e.picture << e.size;
        for (const glm::vec2& corner : e.triangle)
            d << corner;
        d << e.EnemyMaxHealth << e.Speed << e.EnemyBulletDamage << e.visualDisG << e.mass << e.gravity_scale
          << e.armed;
        const EnemyGunDef& g = e.gun;
        d << g.numberOfBullets << g.gunSpread << g.bulletForce << g.FireRate << g.Scale << g.bullet_mass
          << g.bullet_radius << g.shot_clip << g.shot_volume << g.shot_pitch;
        d << e.death_clip << e.death_volume;
    }
    d << std::string_view("guns") << static_cast<int>(kGuns.size());
    for (const GunDef& g : kGuns)
        d << g.id << g.fire_rate << g.bullets << g.spread << g.force << g.damage
          << static_cast<int>(g.projectile) << g.picture << g.size << g.muzzle << g.sound;
    const WaveRules& w = kWaveRules;
    d << std::string_view("waves") << w.wave_seconds << w.first_power << w.power_step << w.first_spawn_delay
      << w.spawn_delay_step << w.kinds << w.empty_check_seconds << w.fast_forward_scale;
    // The first start's record: everyone's run starts from it when no record is carried.
    const ProgressFields first{};
    d << std::string_view("record") << first.healthMultiplier << first.ShieldMultiplier
      << first.SourceMultiplier << first.DamageMultiplier << kUpgradeStep;
    // The flag is a pointer to member, so this reads each gun's unlock state from the default
    // record.
    for (const GunGood& gun : kUnlockableGuns)
        d << gun.name << gun.gun_id << first.*gun.flag;
    return d.text();
}

} // namespace sk::game
