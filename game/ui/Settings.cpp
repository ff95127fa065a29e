/*
 * Carries the player's choices from the widgets into SaveScript and on to the quality service and
 * the audio manager. on_created goes the other way, from SaveScript to the widgets, without
 * notifying, so showing the stored values doesn't trigger another save. Low, Med and High share
 * set_level; the sliders come in by number, 1 for sound and 2 for music.
 */
#include "game/ui/Settings.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/quality_settings.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/progress/HighScore.h"
#include "game/ui/AudioManager.h"

namespace sk::game {

void Settings::on_created() {
    QualityIndex = SaveScript->Qualitylevel;
    Slider1Value = SaveScript->SoundValue;
    Slider2Value = SaveScript->MusicValue;
    // The platform takes a level outside 1 to 3 into range (with a warning); no toggle shows it.
    runtime().service<QualitySettings>().set_quality_level(QualityIndex, QualityIndex != 1);
    // Levels count from 1 and toggles from 0: level 2 selects toggle 1, while level 0 gives -1 and
    // selects none.
    const int toggle = QualityIndex - 1;
    if (toggle >= 0 && toggle < static_cast<int>(toggles.size()) && toggles[static_cast<std::size_t>(toggle)])
        toggles[static_cast<std::size_t>(toggle)]->set_is_on_without_notify(true);
    if (Slider1 && Slider2) {
        Slider1->set_value_without_notify(Slider1Value);
        Slider2->set_value_without_notify(Slider2Value);
    }
}

void Settings::set_level(int level, bool expensive, const char* line) {
    runtime().service<QualitySettings>().set_quality_level(level, expensive);
    SaveScript->Qualitylevel = level;
    SaveScript->Save();
    log::info(line);
}

void Settings::Low() {
    set_level(1, false, "WentLow");
}

void Settings::Med() {
    set_level(2, true, "WentMed");
}

void Settings::High() {
    set_level(3, true, "WentHigh");
}

void Settings::SliderValues(int c) {
    if (c == 1) {
        Slider1Value = Slider1->value();
        // The value has to be in the record before Save, or the previous volume would be stored.
        SaveScript->SoundValue = Slider1Value;
        SaveScript->Save();
    } else if (c == 2) {
        Slider2Value = Slider2->value();
        SaveScript->MusicValue = Slider2Value;
        SaveScript->Save();
        AU->Play("Music");
    }
}

void Settings::SliderMoved(int c) {
    if (c == 1) {
        Slider1Value = Slider1->value();
        SaveScript->SoundValue = Slider1Value;
    } else if (c == 2) {
        Slider2Value = Slider2->value();
        SaveScript->MusicValue = Slider2Value;
        AU->ApplyVolume("Music");
    }
}

} // namespace sk::game
