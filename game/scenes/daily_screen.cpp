// The DAILY screen of the main menu: today's run (its seed from the date, UTC), whether it is
// still to be scored, and the scored run of each day kept, newest first, each marked VERIFIED once
// its record's replay came to the same result. PLAY starts today's run apart from the player's
// record (game/scenes/set_runs.h): the first finished one of the day is scored, later ones are
// practice.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/file_io.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progress/daily_runs.h"
#include "game/progress/number_format.h"
#include "game/scenes/DailyChecks.h"
#include "game/scenes/challenges.h"
#include "game/scenes/menu_parts.h"
#include "game/scenes/menu_table.h"
#include "game/scenes/scenes.h"
#include "game/scenes/set_runs.h"

namespace sk::game::menu {

namespace {

constexpr std::size_t kRowsShown = 7;
// On a phone the rows are as tall as a thumb's button and the texts larger: fewer of them, on a
// wider card.
constexpr std::size_t kCompactRowsShown = 4;
constexpr const char* kSettingsFile = "Settings.json"; // the player's own, carried into the run
constexpr std::size_t kLongestSettings = 64 * 1024;

constexpr std::array<TableColumn, 7> kColumns{{
    {"DATE", 70.f, 260.f, 40.f, 250.f},
    {"SCORE", 330.f, 170.f, 300.f, 130.f},
    {"WAVE", 500.f, 120.f, 440.f, 100.f},
    {"KILLS", 620.f, 140.f, 550.f, 110.f},
    {"TIME", 760.f, 150.f, 670.f, 120.f},
    {"PRACTICE", 910.f, 300.f, 800.f, 300.f},
    {"CHECK", 1210.f, 210.f, 1110.f, 340.f},
}};
constexpr glm::vec2 kCompactCard{1800.f, 1050.f};
constexpr TableLayout kTable{.head_y = 262.f,
                             .compact_head_y = 190.f,
                             .compact_head_height = 40.f,
                             .top = 306.f,
                             .compact_top = 234.f,
                             .compact_card_width = kCompactCard.x};

/// What the last daily run came to, said on the screen when the player is back from it. The screen
/// is not built again (a replay of the player's session, which has no set runs, plays on the same
/// screen): it takes the news up in place.
struct DailyNews final : RuntimeService {
    int kept = 0; ///< rises with each run handed back
    std::string line;
};

std::string clock_text(double seconds) {
    const long long s = std::isfinite(seconds) && seconds > 0.0 ? static_cast<long long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

const char* check_text(DailyChecks::State s) {
    switch (s) {
    case DailyChecks::State::Verified:
        return "VERIFIED";
    case DailyChecks::State::Refused:
        return "does not replay";
    case DailyChecks::State::NoRecord:
        return "no record";
    case DailyChecks::State::CannotCheck:
        return "not checked";
    case DailyChecks::State::Unchecked:
        break;
    }
    return "checking...";
}

struct DailyPage {
    std::filesystem::path dir;
    DailyRuns days;
    ui::Text* scored = nullptr;
    ui::Text* note = nullptr;
    ui::Text* news = nullptr;
    std::vector<TableRow> rows;
    std::array<ui::Button*, kRowsShown> share{};
    DailyChecks* checks = nullptr;
};

void show_check(DailyPage& p, std::size_t row) {
    if (row < kRowsShown) {
        const DailyChecks::State s = p.checks->state(row);
        ui::Text& cell = *p.rows[row].cells[kColumns.size() - 1];
        cell.set_text(check_text(s));
        cell.set_color(s == DailyChecks::State::Verified ? kGreen : kCaption);
    }
}

void show(DailyPage& p, const std::string& today, const std::string& news) {
    p.days = DailyRuns::load(p.dir);
    const auto& days = p.days.days();
    const DailyResult* scored = p.days.find(today);
    p.scored->set_text(scored ? "Today's run is scored (" +
                                    format_no_decimals(static_cast<float>(scored->score)) +
                                    "): runs today now play as practice."
                              : "Your first finished run today is the day's scored run.");
    if (p.days.status() == DailyRuns::Status::Damaged)
        p.note->set_text("The list of daily runs was damaged and starts again; the old file is kept aside.");
    else if (days.empty())
        p.note->set_text("No daily runs yet: PLAY starts today's.");
    else
        p.note->set_text("");
    p.news->set_text(news);
    p.checks->Days.clear();
    const std::size_t per_page = p.note->compact_screen() ? kCompactRowsShown : kRowsShown;
    for (std::size_t r = 0; r < kRowsShown; ++r) {
        const bool shown = r < days.size() && r < per_page;
        p.rows[r].row->set_active(shown);
        if (!shown)
            continue;
        const DailyResult& d = days[r];
        p.checks->Days.push_back(d.date);
        const std::string practice = d.practice_runs == 0
                                         ? std::string("-")
                                         : std::to_string(d.practice_runs) + " (best " +
                                               format_no_decimals(static_cast<float>(d.practice_best)) + ")";
        const std::array<std::string, kColumns.size() - 1> values = {
            d.date,
            format_no_decimals(static_cast<float>(d.score)),
            std::to_string(d.waves),
            std::to_string(d.kills),
            clock_text(d.time),
            practice};
        for (std::size_t c = 0; c < values.size(); ++c)
            p.rows[r].cells[c]->set_text(values[c]);
        show_check(p, r);
        if (p.share[r])
            p.share[r]->object().set_active(p.days.record(d.date).has_value());
    }
}

/// Today's run kept: the first finished run of its day is scored, later ones are practice.
void keep(Runtime& own, const std::string& date, std::uint64_t seed, const SetRunOutcome& o) {
    DailyNews& news = own.service<DailyNews>();
    ++news.kept;
    if (!o.error.empty()) {
        news.line = "The day's run could not be played: " + o.error;
        return;
    }
    if (!o.finished) {
        news.line = "The run was left before its end: nothing is scored.";
        return;
    }
    DailyResult r;
    r.date = date;
    r.seed = seed;
    r.score = o.result.score;
    r.waves = o.result.waves;
    r.kills = o.result.kills;
    r.time = o.result.time;
    r.trace = o.result.trace;
    DailyRuns days = DailyRuns::load(own.data_dir());
    std::string why;
    const std::string score = format_no_decimals(static_cast<float>(r.score));
    switch (days.add(r, o.record, why)) {
    case DailyRuns::Kept::Scored:
        news.line = "Scored: " + score + ". Today's run is kept; runs now are practice.";
        break;
    case DailyRuns::Kept::Practice:
        news.line = "Practice: " + score + ". Today's scored run stays as it was.";
        break;
    case DailyRuns::Kept::Failed:
        news.line = "The run could not be kept: " + why;
        log::warning("The daily run could not be kept: " + why);
        break;
    }
}

} // namespace

SetRun daily_run(const std::filesystem::path& data_dir, std::int64_t now) {
    const DailyDate today = daily_date(now);
    const std::string date = daily_date_text(today);
    SetRun run;
    run.kind = "daily";
    run.seed = daily_seed(today);
    // The first-start record (no progress, no runs kept), with the player's own settings.
    if (const platform::FileRead settings = platform::read_file(data_dir / kSettingsFile, kLongestSettings);
        settings.ok())
        run.start_files.emplace_back(kSettingsFile, settings.bytes);
    run.label = "DAILY " + date +
                (DailyRuns::load(data_dir).scored(date) ? "  -  PRACTICE: not scored" : "  -  scored run");
    return run;
}

bool start_daily_run(Runtime& own, std::int64_t now) {
    auto* runs = own.find_service<SetRuns>();
    if (!runs)
        return false;
    SetRun run = daily_run(own.data_dir(), now);
    const std::string date = daily_date_text(daily_date(now));
    const std::uint64_t seed = run.seed;
    return runs->play(std::move(run), [date, seed](Runtime& runtime, const SetRunOutcome& outcome) {
        keep(runtime, date, seed, outcome);
    });
}

Object& add_daily_screen(Scene& scene) {
    Object* panel = nullptr;
    Object& card = add_panel(scene, "DailyMenu", {1640.f, 1000.f}, &panel);
    card.get<ui::Image>()->place_compact({0.5f, 0.5f}, {0.f, 0.f}, kCompactCard);
    Runtime& runtime = scene.runtime();
    auto page = std::make_shared<DailyPage>();
    page->dir = runtime.data_dir();
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const DailyDate today = daily_date(now);
    const std::string date = daily_date_text(today);

    auto& title = add_text(scene, card, "Title", "DAILY", 76.f, kWhite, true);
    title.place({0.5f, 0.f}, {0.f, 50.f}, {900.f, 96.f});
    title.place_compact({0.5f, 0.f}, {0.f, 4.f}, {900.f, 80.f});
    auto& today_line = add_text(scene, card, "Today",
                                "Today " + date + " (UTC), seed " + std::to_string(daily_seed(today)) +
                                    ": everyone starts from a first start.",
                                34.f, kGold, true);
    today_line.place({0.5f, 0.f}, {0.f, 145.f}, {1500.f, 52.f});
    today_line.place_compact({0.5f, 0.f}, {0.f, 92.f}, {1700.f, 48.f});
    page->scored = &add_text(scene, card, "TodayScored", "", 30.f, kCaption);
    page->scored->place({0.5f, 0.f}, {0.f, 200.f}, {1500.f, 46.f});
    page->scored->place_compact({0.5f, 0.f}, {0.f, 140.f}, {1700.f, 46.f});
    page->rows = add_table(scene, card, kColumns, kTable, kRowsShown, "Day");
    page->note = &add_text(scene, card, "DailyNote", "", 32.f, kCaption);
    page->note->place({0.5f, 0.f}, {0.f, 420.f}, {1400.f, 60.f});
    DailyNews& news = runtime.service<DailyNews>();
    page->news = &add_text(scene, card, "DailyNews", "", 32.f, kGold, true);
    page->news->place({0.5f, 1.f}, {0.f, -150.f}, {1500.f, 50.f});
    page->news->place_compact({0.5f, 1.f}, {0.f, -150.f}, {1700.f, 50.f}); // between the rows and the buttons
    // SHARE sends a day's scored run as a challenge; the news line says where it went.
    if (const Challenges* challenges = runtime.find_service<Challenges>())
        for (std::size_t r = 0; r < kRowsShown; ++r) {
            auto& share = add_button(scene, *page->rows[r].row, "Share", "SHARE", kGreen, {0.f, 0.f},
                                     {1420.f - kTableBandX, 5.f}, {160.f, kTableRowHeight - 16.f}, 28.f);
            share.place_compact(
                {0.f, 0.f},
                {compact_table_band(kTable) - 170.f, (compact_table_row() - 6.f - kCompactControl) * 0.5f},
                {160.f, kCompactControl});
            share.on_click().add([challenges, page, r] {
                const auto& days = page->days.days();
                const std::optional<std::string> record =
                    r < days.size() ? page->days.record(days[r].date) : std::nullopt;
                if (record)
                    page->news->set_text(challenges->share_record(*record, "Daily-" + days[r].date));
            });
            page->share[r] = &share;
        }

    auto& play =
        add_button(scene, card, "DailyPlay", "PLAY", kGreen, {0.5f, 1.f}, {-200.f, -50.f}, {340.f, 90.f});
    play.place_compact({0.5f, 1.f}, {-200.f, -16.f}, {340.f, kCompactControl});
    auto& close =
        add_button(scene, card, "DailyClose", "CLOSE", kPurple, {0.5f, 1.f}, {200.f, -50.f}, {340.f, 90.f});
    close.place_compact({0.5f, 1.f}, {200.f, -16.f}, {340.f, kCompactControl});
    Runtime* own = &runtime;
    DailyNews* said = &news;
    // PLAY shows wherever the screen does, so that a session replayed where no run can be played
    // has the same buttons under the same taps.
    play.on_click().add([own, said, page] {
        if (!start_daily_run(*own, static_cast<std::int64_t>(std::time(nullptr))))
            page->news->set_text("The day's run cannot be played here.");
        else
            said->line.clear();
    });
    Object* root = panel;
    const auto back = [root, said, page] {
        root->set_active(false);
        said->line.clear();
        page->news->set_text("");
    };
    close.on_click().add(back);
    focus_screen(*panel, &play, back);

    page->checks = &panel->add<DailyChecks>();
    page->checks->Changed = [page](std::size_t row) { show_check(*page, row); };
    page->checks->Kept = &news.kept;
    page->checks->Refresh = [page, said, date] { show(*page, date, said->line); };
    show(*page, date, news.line);
    return *panel;
}

} // namespace sk::game::menu
