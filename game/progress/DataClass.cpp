/*
 * Fills a snapshot from the live record by walking the member table, so a new row needs no code
 * here.
 */
#include "game/progress/DataClass.h"

#include "game/progress/HighScore.h"

namespace sk::game {

DataClass::DataClass(const ::sk::game::HighScore& Score) {
    const ProgressFields& from = Score;
    for (const auto& m : kDataClassMembers)
        visit_member(m, [&](auto field, auto record) { this->*field = from.*record; });
}

} // namespace sk::game
