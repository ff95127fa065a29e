/*
 * Builds a table on a card from a list of columns: one head per column, then the asked number of
 * rows, each an object with a background image and one empty text per column. Each piece is placed
 * twice, once for the reference canvas and once for a compact screen, so the two sets of numbers
 * have to be kept in step. The caller gets the row objects and their texts back to fill, show or
 * hide.
 */
#include "game/scenes/menu_table.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scenes/menu_parts.h"

namespace sk::game::menu {

namespace {
constexpr float kCompactBandX = 20.f;
constexpr float kBandWidth = 1540.f;
constexpr glm::vec4 kCellColor{0.92f, 0.92f, 1.f, 0.95f};
} // namespace

// The pitch from one row's top to the next: 130 + 24 = 154 units.
float compact_table_row() {
    return kCompactControl + kCompactGap;
}

// The margin comes off both sides: a card 1000 wide leaves a band of 960.
float compact_table_band(const TableLayout& layout) {
    return layout.compact_card_width - 2.f * kCompactBandX;
}

std::vector<TableRow> add_table(Scene& scene, Object& card, std::span<const TableColumn> columns,
                                const TableLayout& layout, std::size_t rows, const std::string& row_name) {
    for (const TableColumn& c : columns) {
        auto& head = add_text(scene, card, std::string("Head") + c.head, c.head, 28.f, kCaption, true);
        head.set_alignment(ui::HAlign::Left);
        head.place({0.f, 0.f}, {c.x, layout.head_y}, {c.width, 44.f});
        head.place_compact({0.f, 0.f}, {c.compact_x, layout.compact_head_y},
                           {c.compact_width, layout.compact_head_height});
    }
    const float compact_row = compact_table_row();
    const float compact_band = compact_table_band(layout);
    std::vector<TableRow> made(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const float y = layout.top + kTableRowHeight * static_cast<float>(r);
        const float compact_y = layout.compact_top + compact_row * static_cast<float>(r);
        Object& row = scene.create(row_name + std::to_string(r), &card);
        // Odd rows get an image too, fully transparent, as the cells are placed from the band's
        // edge, not the card's.
        auto& shade = row.add<ui::Image>(glm::vec4(1.f, 1.f, 1.f, r % 2 == 0 ? 0.05f : 0.f));
        shade.set_corner_radius(14.f);
        shade.place({0.f, 0.f}, {kTableBandX, y}, {kBandWidth, kTableRowHeight - 6.f});
        shade.place_compact({0.f, 0.f}, {kCompactBandX, compact_y}, {compact_band, compact_row - 6.f});
        made[r].row = &row;
        for (const TableColumn& c : columns) {
            auto& cell = add_text(scene, row, std::string("Cell") + c.head, "", 30.f, kCellColor);
            cell.set_alignment(ui::HAlign::Left);
            // Placed in the row's band.
            cell.place({0.f, 0.f}, {c.x - kTableBandX, 6.f}, {c.width - 10.f, kTableRowHeight - 18.f});
            // Taking off the band's edge keeps a cell under its head: a compact_x of 60 becomes 40
            // in a band that starts at 20.
            cell.place_compact({0.f, 0.f}, {c.compact_x - kCompactBandX, 6.f},
                               {c.compact_width - 10.f, compact_row - 18.f});
            // Pushed in column order, so cells[i] belongs to columns[i].
            made[r].cells.push_back(&cell);
        }
    }
    return made;
}

} // namespace sk::game::menu
