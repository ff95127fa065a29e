#pragma once
// A digest of the rules a run plays by: every EnemyDef and GunDef row, the wave table and the
// progress record's values that shape a run (its first-start upgrades and unlocks, the upgrade
// step, which flag unlocks which gun). A record carries it: a record made under other rules would
// replay into another run, so it is refused instead.
#include <string>

namespace sk::game {

/// Sixteen hexadecimal digits; the same on every platform for the same rules.
std::string rules_digest();

} // namespace sk::game
