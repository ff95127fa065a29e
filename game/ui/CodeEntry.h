#pragma once
// The field a transfer code is typed or pasted into: while its object shows, SDL's text input is
// on, typed characters of a code are added, Backspace takes the last one away and Ctrl+V (Cmd+V)
// pastes the clipboard. Keys that type go no further; the others go on to the menus (Enter,
// Escape, the arrows).
#include <string>

#include "engine/core/component.h"
#include "engine/platform/event_sink.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class CodeEntry final : public Component, public EventSink {
  public:
    /// Shows what was typed (scene data).
    ui::Text* Field = nullptr;

    const std::string& code() const { return code_; }
    void set_code(std::string code);
    /// Adds the characters of `text` that can be part of a code, up to the longest a code is.
    void type(std::string_view text);
    /// The clipboard's text in place of what was typed; false when it holds none.
    bool paste();

    void on_created() override;
    void on_update() override;
    void on_removed() override;
    bool handle(const SDL_Event& event) override;

  private:
    void show();

    std::string code_;
    bool listening_ = false;
};

} // namespace sk::game
