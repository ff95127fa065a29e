// EXPORT and IMPORT worked by keys and a gamepad alone, a code typed through SDL's text input,
// and the comparison as a picture (to $SK_TRANSFER_PNG when set, which is how the picture in
// docs/ is made).
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/render/png_file.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/progress/transfer_code.h"
#include "game/ui/ProgressTransfer.h"
#include "tests/game/progress/progress_test_support.h"
#include "tests/game/ui/pointerless_scene.h"

namespace sk::game::menus_test {
namespace {

class TransferByKeys : public PointerlessScenes {
  protected:
    TransferByKeys() : PointerlessScenes(true) {}

    ProgressTransfer& transfer() const { return *scene().find_object_of_type<ProgressTransfer>(true); }
    /// Moves the focus with `step` until `name` has it; false when it never comes.
    bool focus_on(Device d, Act step, std::string_view name) const {
        for (int i = 0; i < 12 && focused() != name; ++i)
            act(d, step);
        return focused() == name;
    }
    void type_text(const std::string& text) const {
        for (std::size_t at = 0; at < text.size(); at += 20) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            const std::string part = text.substr(at, 20);
            std::memcpy(e.text.text, part.c_str(), part.size() + 1);
            push(e);
        }
        tick();
    }
};

TEST_F(TransferByKeys, ACodeTypedAndCheckedByKeysIsShownBesideTheRecord) {
    DataClass other = progress_test::distinct_record();
    other.CoinCount = 90210.f;
    for (Device d : {Device::Keyboard, Device::Gamepad}) {
        SCOPED_TRACE(d == Device::Keyboard ? "keys" : "gamepad");
        write_record(progress_test::distinct_record());
        load(kMainMenuScene);
        settle();
        ASSERT_TRUE(focus_on(d, Act::Down, "SettingsButton"));
        act(d, Act::Press);
        settle();
        // Down the right column (MOTION) to PROGRESS under it.
        for (int i = 0; i < 16 && focused() != "ProgressButton"; ++i)
            act(d, focused() == "Motion"                                                        ? Act::Down
                   : focused() == "Vibration"                                                   ? Act::Right
                   : focused().rfind("FrameRate", 0) == 0 || focused().rfind("Control", 0) == 0 ? Act::Down
                                                                                                : Act::Right);
        ASSERT_EQ(focused(), "ProgressButton");
        act(d, Act::Press);
        settle();
        EXPECT_EQ(focused(), "ExportButton");
        act(d, Act::Press);
        settle();
        ProgressTransfer& t = transfer();
        ASSERT_TRUE(t.ExportPanel->active_self());
        EXPECT_EQ(t.CodeLine->text(), encode_transfer_code(progress_test::distinct_record()));
        act(d, Act::Back);
        settle();
        EXPECT_FALSE(t.ExportPanel->active_self());

        ASSERT_TRUE(focus_on(d, Act::Down, "ImportButton")) << focused();
        act(d, Act::Press);
        settle();
        ASSERT_TRUE(t.ImportPanel->active_self());
        EXPECT_EQ(focused(), "ImportCheck");
        const std::string before = t.ImportMessage->text();
        // A space typed is text, not a press of the focused CHECK.
        tap_key(SDL_SCANCODE_SPACE, SDLK_SPACE);
        tick();
        EXPECT_EQ(t.ImportMessage->text(), before);
        type_text(encode_transfer_code(other));
        act(d, Act::Press);
        settle();
        ASSERT_TRUE(t.ComparePanel->active_self()) << t.ImportMessage->text();
        EXPECT_NE(t.OtherColumn->text().find("Coins: 90210"), std::string::npos);
        EXPECT_EQ(focused(), "CompareKeep");
        if (d == Device::Keyboard) {
            const char* out = std::getenv("SK_TRANSFER_PNG");
            ASSERT_TRUE(write_png(draw({1920, 1080}).get(),
                                  out ? std::filesystem::path(out) : temp.file("transfer.png")));
        }
        act(d, Act::Back); // keeps this device's record
        settle();
        EXPECT_FALSE(t.ComparePanel->active_self());
        progress_test::expect_same_record(saved(), progress_test::distinct_record());
    }
}

} // namespace
} // namespace sk::game::menus_test
