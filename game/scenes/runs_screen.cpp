// The RUNS screen of the main menu: the totals over every run, and the finished runs newest first,
// a page at a time, each with WATCH where its record is kept and the program can play it.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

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
#include "game/scenes/run_keeper.h"

namespace sk::game::menu {

namespace {

constexpr std::size_t kRowsShown = 8;

struct Column {
    const char* head;
    float x;
    float width;
};
constexpr std::array<Column, 7> kColumns{{
    {"DATE", 70.f, 220.f},
    {"SCORE", 290.f, 140.f},
    {"WAVE", 430.f, 100.f},
    {"KILLS", 545.f, 105.f},
    {"COINS", 650.f, 140.f},
    {"ENDED", 790.f, 270.f},
    {"GUN", 1060.f, 185.f},
}};

struct RunsPage {
    RunHistory history;
    std::size_t first = 0; // of the runs newest first
    std::array<std::array<ui::Text*, kColumns.size()>, kRowsShown> cells{};
    std::array<Object*, kRowsShown> rows{};
    std::array<ui::Button*, kRowsShown> watch{};
    std::array<ui::Button*, kRowsShown> share{};
    bool can_share = false;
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

void show(RunsPage& p, bool can_watch) {
    const auto& runs = p.history.runs();
    p.totals->set_text(totals_line(p.history.totals()));
    if (p.history.status() == RunHistory::Status::Damaged)
        p.note->set_text("The list of runs was damaged and starts again; the old file is kept aside.");
    else if (runs.empty())
        p.note->set_text("No runs yet: finish one and it shows here.");
    else
        p.note->set_text("");
    for (std::size_t r = 0; r < kRowsShown; ++r) {
        const std::size_t i = p.first + r;
        const bool shown = i < runs.size();
        p.rows[r]->set_active(shown);
        if (!shown)
            continue;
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
            p.cells[r][c]->set_text(values[c]);
        p.watch[r]->object().set_active(can_watch && s.has_record);
        p.share[r]->object().set_active(p.can_share && s.has_record);
    }
    const std::size_t pages = std::max<std::size_t>(1, (runs.size() + kRowsShown - 1) / kRowsShown);
    p.page->set_text(std::to_string(p.first / kRowsShown + 1) + " / " + std::to_string(pages));
}

} // namespace

Object& add_runs_screen(Scene& scene) {
    Object* panel = nullptr;
    Object& card = add_panel(scene, "RunsMenu", {1640.f, 1000.f}, &panel);
    Runtime& runtime = scene.runtime();
    RunKeeper* keeper = runtime.find_service<RunKeeper>();
    const bool can_watch = keeper && keeper->can_watch();
    auto page = std::make_shared<RunsPage>();
    page->history = RunHistory::load(runtime.data_dir());
    const Challenges* challenges = runtime.find_service<Challenges>();
    page->can_share = challenges != nullptr;

    add_text(scene, card, "Title", "RUNS", 76.f, kWhite, true).place({0.5f, 0.f}, {0.f, 50.f}, {900.f, 96.f});
    page->totals = &add_text(scene, card, "Totals", "", 36.f, kGold, true);
    page->totals->place({0.5f, 0.f}, {0.f, 150.f}, {1500.f, 56.f});
    for (const Column& c : kColumns) {
        auto& head = add_text(scene, card, std::string("Head") + c.head, c.head, 28.f, kCaption, true);
        head.set_alignment(ui::HAlign::Left);
        head.place({0.f, 0.f}, {c.x, 230.f}, {c.width, 44.f});
    }
    constexpr float kTop = 270.f, kRowHeight = 64.f, kBandX = 50.f;
    for (std::size_t r = 0; r < kRowsShown; ++r) {
        const float y = kTop + kRowHeight * static_cast<float>(r);
        Object& row = scene.create("Run" + std::to_string(r), &card);
        auto& shade = row.add<ui::Image>(glm::vec4(1.f, 1.f, 1.f, r % 2 == 0 ? 0.05f : 0.f));
        shade.set_corner_radius(14.f);
        shade.place({0.f, 0.f}, {kBandX, y}, {1540.f, kRowHeight - 6.f});
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            auto& cell = add_text(scene, row, std::string("Cell") + kColumns[c].head, "", 30.f,
                                  {0.92f, 0.92f, 1.f, 0.95f});
            cell.set_alignment(ui::HAlign::Left);
            // Placed in the row's band.
            cell.place({0.f, 0.f}, {kColumns[c].x - kBandX, 6.f},
                       {kColumns[c].width - 10.f, kRowHeight - 18.f});
            page->cells[r][c] = &cell;
        }
        auto& watch = add_button(scene, row, "Watch", "WATCH", kBlue, {0.f, 0.f}, {1420.f - kBandX, 5.f},
                                 {160.f, kRowHeight - 16.f}, 28.f);
        watch.on_click().add([keeper, page, r] {
            if (keeper)
                keeper->watch(page->ids[r]);
        });
        // SHARE writes the run as a challenge; the totals' line says where it went.
        auto& share = add_button(scene, row, "Share", "SHARE", kGreen, {0.f, 0.f}, {1250.f - kBandX, 5.f},
                                 {160.f, kRowHeight - 16.f}, 28.f);
        share.on_click().add([challenges, page, r] {
            if (challenges)
                page->totals->set_text(challenges->share(page->ids[r]));
        });
        page->rows[r] = &row;
        page->watch[r] = &watch;
        page->share[r] = &share;
    }
    page->note = &add_text(scene, card, "Note", "", 32.f, kCaption);
    page->note->place({0.5f, 0.f}, {0.f, 420.f}, {1400.f, 60.f});

    page->page = &add_text(scene, card, "Page", "", 30.f, kCaption);
    page->page->place({0.5f, 1.f}, {0.f, -150.f}, {300.f, 50.f});
    auto& newer =
        add_button(scene, card, "NewerRuns", "NEWER", kPurple, {0.5f, 1.f}, {-400.f, -50.f}, {300.f, 90.f});
    auto& close =
        add_button(scene, card, "RunsClose", "CLOSE", kPurple, {0.5f, 1.f}, {0.f, -50.f}, {340.f, 90.f});
    auto& older =
        add_button(scene, card, "OlderRuns", "OLDER", kPurple, {0.5f, 1.f}, {400.f, -50.f}, {300.f, 90.f});
    newer.on_click().add([page, can_watch] {
        page->first = page->first >= kRowsShown ? page->first - kRowsShown : 0;
        show(*page, can_watch);
    });
    older.on_click().add([page, can_watch] {
        if (page->first + kRowsShown < page->history.runs().size())
            page->first += kRowsShown;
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
