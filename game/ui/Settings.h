#pragma once
// The settings screen: three quality toggles (low, medium, high) and the sound and music volume
// sliders. When created it shows the stored choices and applies the stored quality level; every
// change is written into the progress record and saved at once, except that a volume being
// dragged is only applied (SliderMoved) and saved when the drag ends (SliderValues).
#include <vector>

#include "engine/core/component.h"

namespace sk::ui {
class Slider;
class Toggle;
} // namespace sk::ui

namespace sk::game {

class AudioManager;
class HighScore;

class Settings final : public Component {
  public:
    // Scene data.
    /// One per level in the order low, medium, high (element 0 for level 1).
    std::vector<ui::Toggle*> toggles;
    HighScore* SaveScript = nullptr;
    /// The sound and the music volume, 0 to 100.
    ui::Slider* Slider1 = nullptr;
    ui::Slider* Slider2 = nullptr;
    AudioManager* AU = nullptr;

    /// Reads the record, sets the platform's quality level, then the toggle and the sliders
    /// (without calling their bound operations).
    void on_created() override;

    void Low();
    void Med();
    void High();
    /// 1: the sound slider, 2: the music slider (which restarts the music at the new volume).
    /// Saves the record.
    void SliderValues(int c);
    /// While a slider is dragged: its value into the record (not saved) and, for the music, into
    /// the playing track's volume without restarting it. Any other c: nothing.
    void SliderMoved(int c);

    int quality_index() const { return QualityIndex; }
    float slider1_value() const { return Slider1Value; }
    float slider2_value() const { return Slider2Value; }

  private:
    void set_level(int level, bool expensive, const char* line);

    int QualityIndex = 0;
    float Slider1Value = 0.f;
    float Slider2Value = 0.f;
};

} // namespace sk::game
