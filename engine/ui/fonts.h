#pragma once
// DejaVu Sans through SDL2_ttf, found at run time, one font per pixel size, and a small cache of
// rendered lines. With no font file the game runs on and draws no text (one error line says so).
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/service.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace sk::ui {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Fonts final : public RuntimeService {
public:
    Fonts() = default;
    ~Fonts() override;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// Where the regular and bold faces are looked for, in order.
    static std::vector<std::filesystem::path> candidates(bool bold);
    /// Uses these files instead of searching (an empty bold path falls back to the regular face).
    void use_files(std::filesystem::path regular, std::filesystem::path bold);

    /// The face at a pixel size (clamped to 1..512); null when there is no font file.
    TTF_Font* font(int pixel_size, bool bold);
    /// White text on a transparent surface, cached; lines break at '\n' and, when wrap_width > 0,
    /// to fit that many pixels. Null for empty text or without a font. The surface stays valid
    /// until the next call.
    SDL_Surface* render(std::string_view text, int pixel_size, bool bold, int wrap_width = 0,
                        HAlign align = HAlign::Left);
    bool available();
    /// The widest line's width in pixels at a pixel size; 0 without a font.
    int line_width(std::string_view text, int pixel_size, bool bold);

  private:
    struct Key {
        std::string text;
        int size;
        bool bold;
        int wrap;
        HAlign align;
        // Not a defaulted <=>: the web build's libc++ 13 has none for std::string.
        bool operator<(const Key& o) const {
            return std::tie(text, size, bold, wrap, align) <
                   std::tie(o.text, o.size, o.bold, o.wrap, o.align);
        }
    };
    bool init();
    std::filesystem::path find(bool bold) const;

    bool tried_ = false;
    bool ttf_ready_ = false;
    bool reported_ = false;
    std::filesystem::path regular_;
    std::filesystem::path bold_;
    bool files_given_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    struct Rendered {
        SDL_Surface* surface;
        std::list<Key>::iterator place;
    };
    std::map<Key, Rendered> rendered_;
    std::list<Key> order_;  // least recently used first
};

} // namespace sk::ui
