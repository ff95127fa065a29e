/*
 * Funnels typed, pasted and assigned text through type(), which filters it, caps its length and
 * refreshes the field. The component joins the event sinks in front when created and leaves them
 * when removed; on_update matches SDL's text input to whether the object is active. While it is
 * active, handle() claims text and typing keys and returns false for other events.
 */
#include "game/ui/CodeEntry.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/progress/transfer_code.h"

namespace sk::game {

void CodeEntry::set_code(std::string code) {
    code_.clear();
    type(code);
}

void CodeEntry::type(std::string_view text) {
    for (char c : text) {
        if (code_.size() >= kMaxTransferCodeLength)
            break;
        // Spaces, line breaks and punctuation drop out and letters go upper case, so "ab-1 c" adds
        // "AB-1C". The cast matters because isalnum is undefined for a negative char, such as a
        // byte of UTF-8 text.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
            code_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    show();
}

bool CodeEntry::paste() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    // The early returns above keep the old code. From here it is gone: a clipboard holding only
    // "!?" leaves the field empty and gives false.
    code_.clear();
    type(text);
    // SDL hands over ownership of the clipboard string, so it is freed here.
    SDL_free(text);
    return !code_.empty();
}

void CodeEntry::on_created() {
    runtime().service<EventSinks>().add_first(this);
    show();
}

void CodeEntry::on_removed() {
    if (EventSinks* sinks = runtime().find_service<EventSinks>())
        sinks->remove(this);
    if (listening_ && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}

void CodeEntry::on_update() {
    // A phone's keyboard comes up only while the field shows.
    const bool shown = object().active_in_hierarchy();
    if (shown != listening_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (shown)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    listening_ = shown;
}

bool CodeEntry::handle(const SDL_Event& e) {
    if (!object().active_in_hierarchy())
        return false;
    if (e.type == SDL_TEXTINPUT) {
        type(e.text.text);
        return true;
    }
    if (e.type != SDL_KEYDOWN)
        return false;
    const SDL_Keycode key = e.key.keysym.sym;
    if (key == SDLK_BACKSPACE) {
        if (!code_.empty())
            code_.pop_back();
        show();
        return true;
    }
    if (key == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
        paste();
        return true;
    }
    // A key that types (its text comes as SDL_TEXTINPUT) is not also a menu key: Space would
    // press the focused button.
    return key >= SDLK_SPACE && key < SDLK_DELETE;
}

void CodeEntry::show() {
    if (Field)
        Field->set_text(code_.empty() ? std::string("type or paste the code here") : code_ + "_");
}

} // namespace sk::game
