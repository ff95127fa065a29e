/*
 * Finds a regular and a bold font file, opens one face per pixel size and weight on demand, and
 * turns text into white surfaces kept in a bounded cache. Requests for a face go through init(),
 * which searches and starts SDL_ttf once and remembers the outcome. render() looks in the surface
 * cache first and asks for a face only on a miss. Faces and surfaces belong to this object, which
 * frees them on eviction or destruction, so callers must not free them.
 */
#include "engine/ui/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"

namespace sk::ui {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxRendered = 256;
constexpr std::size_t kMaxFonts = 24;
} // namespace

// Faces are closed before TTF_Quit(), since SDL_ttf must still be running to close them.
Fonts::~Fonts() {
    for (auto& [k, r] : rendered_)
        SDL_FreeSurface(r.surface);
    for (auto& [k, f] : fonts_)
        TTF_CloseFont(f);
    if (ttf_ready_)
        TTF_Quit();
}

std::vector<fs::path> Fonts::candidates(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<fs::path> dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                  "/usr/share/fonts/TTF", "/usr/local/share/fonts",
                                  "/usr/share/fonts/truetype", "/system/fonts", "/Library/Fonts"};
    // The fonts folder beside the program goes first, so a bundled face wins over an installed
    // one. SDL hands over ownership of the path string, hence the SDL_free().
    if (const char* base = SDL_GetBasePath()) {
        dirs.insert(dirs.begin(), fs::path(base) / "fonts");
        SDL_free(const_cast<char*>(base));
    }
    std::vector<fs::path> out;
    for (const auto& d : dirs)
        out.push_back(d / file);
    return out;
}

void Fonts::use_files(fs::path regular, fs::path bold) {
    regular_ = std::move(regular);
    // Reads the member regular_, already filled above; the parameter has been moved from by now.
    bold_ = bold.empty() ? regular_ : std::move(bold);
    files_given_ = true;
}

fs::path Fonts::find(bool bold) const {
    std::error_code ec;
    // With the error code overload, a path that cannot be examined counts as absent and throws
    // nothing.
    for (const auto& p : candidates(bold))
        if (fs::is_regular_file(p, ec))
            return p;
    return {};
}

bool Fonts::init() {
    // Set before any work is done, tried_ makes a failure final too: later calls neither search
    // the disk nor log again.
    if (tried_)
        return ttf_ready_ && !regular_.empty();
    tried_ = true;
    if (!files_given_) {
        regular_ = find(false);
        bold_ = find(true);
        if (bold_.empty())
            bold_ = regular_;
    }
    std::error_code ec;
    if (regular_.empty() || !fs::is_regular_file(regular_, ec)) {
        log::error("No font file found (DejaVu Sans, package fonts-dejavu-core); text is not drawn");
        reported_ = true;
        regular_.clear();
        return false;
    }
    if (TTF_Init() != 0) {
        log::error(std::string("Cannot start SDL_ttf: ") + TTF_GetError() + "; text is not drawn");
        reported_ = true;
        return false;
    }
    ttf_ready_ = true;
    return true;
}

bool Fonts::available() { return init(); }

TTF_Font* Fonts::font(int pixel_size, bool bold) {
    if (!init())
        return nullptr;
    // Clamped before the key is made, so sizes 600 and 512 share one face.
    pixel_size = std::clamp(pixel_size, 1, 512);
    const auto key = std::make_pair(pixel_size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    // All faces go at once: with 24 open, asking for a 25th closes every one of them. A pointer
    // from an earlier font() call is therefore good only until the next call.
    if (fonts_.size() >= kMaxFonts) {
        // Window resizes make new sizes; the rendered lines hold no reference to a face.
        for (auto& [k, f] : fonts_)
            TTF_CloseFont(f);
        fonts_.clear();
    }
    const fs::path& file = bold ? bold_ : regular_;
    TTF_Font* f = TTF_OpenFont(file.string().c_str(), pixel_size);
    if (!f) {
        if (!reported_)
            log::error("Cannot open the font " + file.string() + ": " + TTF_GetError());
        reported_ = true;
        return nullptr;
    }
    fonts_.emplace(key, f);
    return f;
}

int Fonts::line_width(std::string_view text, int pixel_size, bool bold) {
    TTF_Font* f = text.empty() ? nullptr : font(pixel_size, bold);
    if (!f)
        return 0;
    int widest = 0;
    std::string line;
    // For "ab\ncd" the first pass measures "ab" and sets from to 3; the second finds no break,
    // measures "cd" and sets from to 6, past the size of 5, which ends the loop.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        line.assign(text.substr(from, end - from));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        from = end + 1;
    }
    return widest;
}

SDL_Surface* Fonts::render(std::string_view text, int pixel_size, bool bold, int wrap_width, HAlign align) {
    if (text.empty())
        return nullptr;
    Key key{std::string(text), std::clamp(pixel_size, 1, 512), bold, std::max(wrap_width, 0), align};
    if (auto it = rendered_.find(key); it != rendered_.end()) {
        // Moves the entry to the most recently used end; splice keeps the stored iterator valid.
        order_.splice(order_.end(), order_, it->second.place);
        return it->second.surface;
    }
    TTF_Font* f = font(key.size, bold);
    if (!f)
        return nullptr;
    // Alignment is a setting of the face, which texts of the same size share, so it is set before
    // each rendering.
    TTF_SetFontWrappedAlign(f, align == HAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                               : align == HAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                         : TTF_WRAPPED_ALIGN_RIGHT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), white, static_cast<Uint32>(key.wrap));
    if (!s)
        return nullptr;
    // Makes room before inserting, oldest first. The map entry is erased while the list's front
    // still holds the key that finds it.
    while (rendered_.size() >= kMaxRendered && !order_.empty()) {
        auto old = rendered_.find(order_.front());
        SDL_FreeSurface(old->second.surface);
        rendered_.erase(old);
        order_.pop_front();
    }
    // The list takes its copy before the key is moved into the map, and the map entry keeps the
    // iterator to that copy.
    order_.push_back(key);
    rendered_.emplace(std::move(key), Rendered{s, std::prev(order_.end())});
    return s;
}

} // namespace sk::ui
