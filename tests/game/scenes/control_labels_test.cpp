// The on-screen controls' labels in the real arena: each, measured with the real font at the size
// it is drawn, keeps a margin clear of its button's ring, whatever the control size setting.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/fonts.h"
#include "engine/ui/on_screen_button.h"
#include "game/ui/preferences.h"
#include "tests/support/arena.h"

namespace sk::game {
namespace {

TEST(ControlLabels, EveryLabelKeepsClearOfItsRing) {
    for (float control_size : {PlayerPreferences::kMinControlSize, 1.f, PlayerPreferences::kMaxControlSize}) {
        test_support::ArenaSetup s;
        s.ui = true;
        s.prepare = [control_size](Runtime& rt) {
            PlayerPreferences p = preferences(rt).get();
            p.control_size = control_size;
            preferences(rt).set(p);
        };
        test_support::Arena arena(s);
        arena.frames(2);
        ui::Fonts& fonts = arena.runtime->service<ui::Fonts>();
        ASSERT_TRUE(fonts.available());
        const auto buttons = arena.scene().find_objects_of_type<ui::OnScreenButton>();
        ASSERT_GE(buttons.size(), 4u);
        for (const ui::OnScreenButton* b : buttons) {
            if (b->label().empty())
                continue;
            const ui::CanvasRect r = b->rect();
            const float radius = std::min(r.size.x, r.size.y) * 0.5f;
            const float size = b->label_size(fonts);
            const int width = fonts.line_width(b->label(), static_cast<int>(size), true);
            SCOPED_TRACE(b->label() + " at control size " + std::to_string(control_size) + ": " +
                         std::to_string(width) + " of a ring " + std::to_string(2.f * radius));
            EXPECT_GT(width, 0);
            // The ring's inner edge is at 0.9 of the radius; a tenth of the radius stays clear
            // on either side.
            EXPECT_LE(static_cast<float>(width), 2.f * radius * 0.8f);
            EXPECT_LE(b->label_room(), 2.f * radius * 0.8f);
            EXPECT_GE(size, radius * 0.25f) << "still readable";
        }
    }
}

} // namespace
} // namespace sk::game
