#pragma once
// The tables of the menu's RUNS and DAILY screens: a line of column heads over rows of cells, each
// row a band, every other one shaded, placed on the card for the reference canvas and for a phone
// (rows a thumb's button high, the least gap apart, on a wider card).
#include <span>
#include <string>
#include <vector>

namespace sk {
class Object;
class Scene;
namespace ui {
class Text;
}
} // namespace sk

namespace sk::game::menu {

/// A column: its head and where it stands from the card's left edge, on the reference card and
/// on a phone's.
struct TableColumn {
    const char* head;
    float x;
    float width;
    float compact_x;
    float compact_width;
};

/// Where the heads and the first row stand from the card's top, and a phone's card's width.
struct TableLayout {
    float head_y;
    float compact_head_y;
    float compact_head_height;
    float top;
    float compact_top;
    float compact_card_width;
};

/// A row as built: one object to show or hide, its cells by column (empty texts until filled).
struct TableRow {
    Object* row = nullptr;
    std::vector<ui::Text*> cells;
};

/// A row's height and its band's left edge on the reference card.
inline constexpr float kTableRowHeight = 64.f;
inline constexpr float kTableBandX = 50.f;

/// The heads, and `rows` rows named `row_name` and their index, under `card`.
std::vector<TableRow> add_table(Scene& scene, Object& card, std::span<const TableColumn> columns,
                                const TableLayout& layout, std::size_t rows, const std::string& row_name);

/// A phone's row: a button's height and the least gap apart.
float compact_table_row();
/// The width of a phone's row band.
float compact_table_band(const TableLayout& layout);

} // namespace sk::game::menu
