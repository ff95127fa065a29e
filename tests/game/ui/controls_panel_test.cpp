// The main menu's CONTROLS panel says what each device really does.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

using ControlsPanel = GameScenes;

TEST_F(ControlsPanel, ListsWhatEachDeviceDoes) {
    load(kMainMenuScene);
    struct Cell {
        const char* name;
        const char* text;
    };
    for (const Cell& c : {Cell{"KEYBOARDPause", "Esc"}, Cell{"GAMEPADPause", "Start"},
                          Cell{"TOUCHDash", "DASH, twice"}, Cell{"KEYBOARDDash", "Shift or L"},
                          Cell{"GAMEPADDash", "B or X"}, Cell{"KEYBOARDMenus", "arrows, Enter, Esc"},
                          Cell{"GAMEPADMenus", "d-pad, A, B to go back"}})
        EXPECT_EQ(in<ui::Text>(c.name).text(), c.text) << c.name;
    // A gamepad has no pointer to click with, and a key no tap to double.
    int gamepad_cells = 0;
    for (const auto& o : scene().objects()) {
        const std::string& name = o->name();
        const ui::Text* t = o->get<ui::Text>();
        if (!t || (name.rfind("GAMEPAD", 0) != 0 && name.rfind("KEYBOARD", 0) != 0))
            continue;
        gamepad_cells += name.rfind("GAMEPAD", 0) == 0 ? 1 : 0;
        EXPECT_EQ(t->text().find("click"), std::string::npos) << name;
        EXPECT_EQ(t->text().find("twice"), std::string::npos) << name;
    }
    EXPECT_EQ(gamepad_cells, 7);
}

} // namespace
} // namespace sk::game::menus_test
