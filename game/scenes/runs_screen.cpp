// The RUNS screen of the main menu: the totals over every run, and the finished runs newest first,
// a page at a time, each with WATCH where its record is kept and the program can play it.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/number_format.h"
#include "game/progress/run_history.h"
#include "game/scenes/challenges.h"
#include "game/scenes/menu_parts.h"
#include "game/scenes/menu_table.h"
#include "game/scenes/run_keeper.h"

namespace sk::game::menu {

namespace {

// Also the number of row objects built and the size of the button and id arrays in RunsPage, so
// kCompactRowsShown must not exceed it: show() walks all eight rows and hides those a compact page
// does not use.
constexpr std::size_t kRowsShown = 8;
// On a phone the rows are as tall as a thumb's button and the texts larger: fewer a page, and a
// wider card.
constexpr std::size_t kCompactRowsShown = 4;

// The order is shared with the values array in show(), which fills the cells by index: a column
// moved or added here must be moved or added there too.
constexpr std::array<TableColumn, 7> kColumns{{
    {"DATE", 70.f, 220.f, 40.f, 280.f},
    {"SCORE", 290.f, 140.f, 330.f, 130.f},
    {"WAVE", 430.f, 100.f, 470.f, 100.f},
    {"KILLS", 545.f, 105.f, 580.f, 110.f},
    {"COINS", 650.f, 140.f, 700.f, 130.f},
    {"ENDED", 790.f, 270.f, 840.f, 340.f},
    {"GUN", 1060.f, 185.f, 1190.f, 230.f},
}};
constexpr glm::vec2 kCompactCard{1800.f, 1040.f};
constexpr TableLayout kTable{.head_y = 230.f,
                             .compact_head_y = 166.f,
                             .compact_head_height = 50.f,
                             .top = 270.f,
                             .compact_top = 222.f,
                             .compact_card_width = kCompactCard.x};

// The state behind the screen, shared by the handlers of its buttons. The pointers are set while
// add_runs_screen builds the widgets, and show() uses them unchecked, so it can run only once they
// are all set.
struct RunsPage {
    RunHistory history;
    // Counts from the newest run, 0 being the newest; show() brings it back to a multiple of the
    // page size.
    std::size_t first = 0; // of the runs newest first
    std::vector<TableRow> rows;
    std::array<ui::Button*, kRowsShown> watch{};
    std::array<ui::Button*, kRowsShown> share{};
    bool can_share = false;
    // The run each visible row stands for, rewritten by show(). The row buttons read it when
    // clicked, so a handler bound once to a row number serves whatever page is up.
    std::array<std::uint64_t, kRowsShown> ids{};
    ui::Text* totals = nullptr;
    ui::Text* note = nullptr;
    ui::Text* page = nullptr;
};

std::string totals_line(const RunTotals& t) {
    return "Runs " + std::to_string(t.runs) + "    Kills " + std::to_string(t.kills) + "    Best wave " +
           std::to_string(t.best_wave) + "    Coins earned " +
           format_no_decimals(static_cast<float>(t.coins));
}

// Asked afresh on each page turn rather than stored, so a change between the wide and the compact
// layout is taken up the next time the list is shown. The totals text must exist by then.
std::size_t rows_shown(const RunsPage& p) {
    return p.totals->compact_screen() ? kCompactRowsShown : kRowsShown;
}

// Fills the rows, the totals, the note and the page number from `first` on; every page turn ends
// here.
void show(RunsPage& p, bool can_watch) {
    const auto& runs = p.history.runs();
    const std::size_t per_page = rows_shown(p);
    // Keeps the page boundary when the page size has changed: a `first` of 12, reached with 4 rows
    // a page, becomes 12 - 12 % 8 = 8 with 8 rows a page.
    p.first -= p.first % per_page;
    p.totals->set_text(totals_line(p.history.totals()));
    if (p.history.status() == RunHistory::Status::Damaged)
        p.note->set_text("The list of runs was damaged and starts again; the old file is kept aside.");
    else if (runs.empty())
        p.note->set_text("No runs yet: finish one and it shows here.");
    else
        p.note->set_text("");
    for (std::size_t r = 0; r < kRowsShown; ++r) {
        const std::size_t i = p.first + r;
        // The second test hides rows 4 to 7 on a compact screen; without it they would repeat the
        // runs of the next page.
        const bool shown = i < runs.size() && r < per_page;
        p.rows[r].row->set_active(shown);
        if (!shown)
            continue;
        // The history holds the newest run last, so it is read from the back: of 10 runs, i = 0
        // takes index 9 and i = 9 takes index 0. The check of i above keeps this unsigned
        // subtraction from wrapping.
        const RunSummary& s = runs[runs.size() - 1 - i];
        p.ids[r] = s.id;
        const std::array<std::string, kColumns.size()> values = {run_date(s.date),
                                                                 format_no_decimals(s.score),
                                                                 std::to_string(s.waves),
                                                                 std::to_string(s.kills),
                                                                 format_no_decimals(s.coins),
                                                                 s.ended,
                                                                 s.gun};
        for (std::size_t c = 0; c < values.size(); ++c)
            p.rows[r].cells[c]->set_text(values[c]);
        p.watch[r]->object().set_active(can_watch && s.has_record);
        p.share[r]->object().set_active(p.can_share && s.has_record);
    }
    // Division rounded up: 17 runs at 8 a page give (17 + 7) / 8 = 3 pages. An empty history gives
    // 0, raised to 1 so that the line reads "1 / 1".
    const std::size_t pages = std::max<std::size_t>(1, (runs.size() + per_page - 1) / per_page);
    p.page->set_text(std::to_string(p.first / per_page + 1) + " / " + std::to_string(pages));
}

} // namespace

// Builds the widgets first, then fills them through show(). The history is loaded once here, so
// turning pages works on that copy and does not read the file again.
Object& add_runs_screen(Scene& scene) {
    Object* panel = nullptr;
    Object& card = add_panel(scene, "RunsMenu", {1640.f, 1000.f}, &panel);
    card.get<ui::Image>()->place_compact({0.5f, 0.5f}, {0.f, 0.f}, kCompactCard);
    Runtime& runtime = scene.runtime();
    RunKeeper* keeper = runtime.find_service<RunKeeper>();
    // With no RunKeeper service this is false, and show() then hides WATCH on every row.
    const bool can_watch = keeper && keeper->can_watch();
    // Shared because the click handlers outlive this function: each keeps its own copy of the
    // pointer, and with it the history and the row ids.
    auto page = std::make_shared<RunsPage>();
    page->history = RunHistory::load(runtime.data_dir());
    const Challenges* challenges = runtime.find_service<Challenges>();
    page->can_share = challenges != nullptr;

    auto& title = add_text(scene, card, "Title", "RUNS", 76.f, kWhite, true);
    title.place({0.5f, 0.f}, {0.f, 50.f}, {900.f, 96.f});
    title.place_compact({0.5f, 0.f}, {0.f, 16.f}, {900.f, 86.f});
    page->totals = &add_text(scene, card, "Totals", "", 36.f, kGold, true);
    page->totals->place({0.5f, 0.f}, {0.f, 150.f}, {1500.f, 56.f});
    page->totals->place_compact({0.5f, 0.f}, {0.f, 104.f}, {1700.f, 56.f});
    page->rows = add_table(scene, card, kColumns, kTable, kRowsShown, "Run");
    const float compact_row = compact_table_row();
    const float compact_band = compact_table_band(kTable);
    constexpr float kButtonWidth = 160.f;
    for (std::size_t r = 0; r < kRowsShown; ++r) {
        Object& row = *page->rows[r].row;
        // Centres the button in the row's height less 6 units. The x below puts WATCH's right edge
        // 10 units inside the band, and SHARE goes one gap to its left.
        const float compact_button_y = (compact_row - 6.f - kCompactControl) * 0.5f;
        const float compact_watch_x = compact_band - kButtonWidth - 10.f;
        // The x is counted from the card's edge and turned into the row's own by taking
        // kTableBandX off. SHARE at 1250 is 160 wide and ends at 1410, 10 units before WATCH at
        // 1420.
        auto& watch = add_button(scene, row, "Watch", "WATCH", kBlue, {0.f, 0.f}, {1420.f - kTableBandX, 5.f},
                                 {kButtonWidth, kTableRowHeight - 16.f}, 28.f);
        watch.place_compact({0.f, 0.f}, {compact_watch_x, compact_button_y}, {kButtonWidth, kCompactControl});
        watch.on_click().add([keeper, page, r] {
            if (keeper)
                keeper->watch(page->ids[r]);
        });
        // SHARE writes the run as a challenge; the totals' line says where it went.
        auto& share = add_button(scene, row, "Share", "SHARE", kGreen, {0.f, 0.f},
                                 {1250.f - kTableBandX, 5.f}, {kButtonWidth, kTableRowHeight - 16.f}, 28.f);
        share.place_compact({0.f, 0.f}, {compact_watch_x - kCompactGap - kButtonWidth, compact_button_y},
                            {kButtonWidth, kCompactControl});
        // The answer replaces the totals until show() next writes them, on a page turn.
        share.on_click().add([challenges, page, r] {
            if (challenges)
                page->totals->set_text(challenges->share(page->ids[r]));
        });
        page->watch[r] = &watch;
        page->share[r] = &share;
    }
    page->note = &add_text(scene, card, "Note", "", 32.f, kCaption);
    page->note->place({0.5f, 0.f}, {0.f, 420.f}, {1400.f, 60.f});

    page->page = &add_text(scene, card, "Page", "", 30.f, kCaption);
    page->page->place({0.5f, 1.f}, {0.f, -150.f}, {300.f, 50.f});
    page->page->place_compact({0.5f, 1.f}, {720.f, -54.f}, {200.f, 70.f}); // beside the buttons
    auto& newer =
        add_button(scene, card, "NewerRuns", "NEWER", kPurple, {0.5f, 1.f}, {-400.f, -50.f}, {300.f, 90.f});
    newer.place_compact({0.5f, 1.f}, {-400.f, -24.f}, {300.f, kCompactControl});
    auto& close =
        add_button(scene, card, "RunsClose", "CLOSE", kPurple, {0.5f, 1.f}, {0.f, -50.f}, {340.f, 90.f});
    close.place_compact({0.5f, 1.f}, {0.f, -24.f}, {340.f, kCompactControl});
    auto& older =
        add_button(scene, card, "OlderRuns", "OLDER", kPurple, {0.5f, 1.f}, {400.f, -50.f}, {300.f, 90.f});
    older.place_compact({0.5f, 1.f}, {400.f, -24.f}, {300.f, kCompactControl});
    newer.on_click().add([page, can_watch] {
        const std::size_t per_page = rows_shown(*page);
        // The test comes before the subtraction because the index is unsigned: a `first` of 4 with
        // 8 rows a page would wrap to a huge number instead of stopping at 0.
        page->first = page->first >= per_page ? page->first - per_page : 0;
        show(*page, can_watch);
    });
    older.on_click().add([page, can_watch] {
        const std::size_t per_page = rows_shown(*page);
        // Moves on only when the next page has a run: with exactly 8 runs at 8 a page, 0 + 8 < 8
        // is false and the first page stays.
        if (page->first + per_page < page->history.runs().size())
            page->first += per_page;
        show(*page, can_watch);
    });
    Object* root = panel;
    const auto back = [root] { root->set_active(false); };
    close.on_click().add(back);
    focus_screen(*panel, &close, back);
    show(*page, can_watch);
    return *panel;
}

} // namespace sk::game::menu
