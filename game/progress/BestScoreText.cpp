#include "game/progress/BestScoreText.h"

#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/progress/HighScore.h"
#include "game/progress/number_format.h"

namespace sk::game {

void BestScoreText::on_created() {
    text = object().get<ui::Text>();
}

void BestScoreText::on_update() {
    std::string line = "Best score: " + format_general(SaveScript->CurrentHighScore);
    // Same line, same picture: the text keeps what it drew.
    if (line != text->text())
        text->set_text(std::move(line));
}

} // namespace sk::game
