// Scene 1, the shop: three pages (the four upgrades, then the eight guns on two pages) turned by
// swiping or by the arrows, the balance, a rewarded advert for 75 coins, the advert offer screen
// that a short balance opens, and the way back to the menu.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsScreen.h"
#include "game/ads/RewardedAdButton.h"
#include "game/content/art.h"
#include "game/content/gun_catalogue.h"
#include "game/content/tags.h"
#include "game/progress/CoinScript.h"
#include "game/progress/HighScore.h"
#include "game/progress/MultiplierText.h"
#include "game/progress/shop_goods.h"
#include "game/scenes/ad_parts.h"
#include "game/scenes/menu_parts.h"
#include "game/scenes/scene_parts.h"
#include "game/shop/BuyingSomethig.h"
#include "game/shop/BuyingUnlockable.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ButtonLevelController.h"
#include "game/ui/ButtonSound.h"
#include "game/ui/PageTransitions.h"

namespace sk::game {

namespace {

using namespace menu;

// Cards are laid out in this width. Four of them span 3 * 400 + 360 = 1560, which leaves 180 free
// on each side of a page.
constexpr float kPageWidth = 1920.f;
// Pages stand this far apart, so that the widest screen (32:9) shows no part of the next one.
constexpr float kPagePitch = Viewport::kMaxAspect * Viewport::kCanvasHeight;
// The width has to stay below kCardPitch or neighbours overlap; 400 - 360 leaves a gap of 40.
constexpr glm::vec2 kCardSize{360.f, 620.f};
constexpr float kCardTop = 262.f;
constexpr float kCardPitch = 400.f;
constexpr glm::vec4 kInk{0.07f, 0.05f, 0.2f, 0.6f};
// Writing on gold.
constexpr glm::vec4 kGoldInk{0.25f, 0.12f, 0.02f, 1.f};
// Both dot colours are used twice, for the starting state and as targets of the page moves, so a
// dot looks the same either way.
constexpr glm::vec4 kDotOn{1.f, 1.f, 1.f, 0.95f};
constexpr glm::vec4 kDotOff{1.f, 1.f, 1.f, 0.28f};

// Animators start in their first state; one that changes nothing waits for the cue.
void resting_state(Animator& anim) {
    anim.state("Idle");
    anim.set_default_state("Idle");
}

// A clear widget that fills its parent: a container whose children lay out in its rectangle.
Object& layer(Scene& scene, std::string_view name, Object* parent) {
    Object& o = scene.create(std::string(name), parent);
    o.add<ui::Image>(glm::vec4(0.f)).stretch();
    return o;
}

// Adds one text at an offset from an anchor of its parent. The anchor is a fraction of the
// parent's rectangle, and y grows downwards, so texts hung from the bottom edge take negative
// offsets. The text is returned so that a caller can go on to set shrinking or alignment, or
// attach a component to its object.
ui::Text& line(Scene& scene, Object& parent, std::string_view name, std::string text, float font_size,
               glm::vec4 color, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size, bool bold = false) {
    auto& t = add_text(scene, parent, name, std::move(text), font_size, color, bold);
    t.place(anchor, offset, size);
    return t;
}

// Slots run from 0 to 3, left to right. The pivot is the middle of the top edge, so the offset
// gives the card's centre: slot 0 stands at 960 - 600 = 360 and slot 3 at 960 + 600 = 1560.
Object& card(Scene& scene, Object& page, std::string_view name, int slot) {
    Object& o = scene.create(std::string(name), &page);
    auto& back = o.add<ui::Image>(kCard);
    back.set_corner_radius(32.f);
    back.set_anchor({0.f, 0.f});
    back.set_pivot({0.5f, 0.f});
    back.set_offset({kPageWidth * 0.5f + kCardPitch * (static_cast<float>(slot) - 1.5f), kCardTop});
    back.set_size(kCardSize);
    return o;
}

// A purchase button: its own sound is the purchase's, so it has no tap sound.
ui::Button& buy_button(Scene& scene, Object& parent, glm::vec4 color, std::string caption, ui::Text** label) {
    // Every card's button has this same name, so the callers work with the returned reference and
    // do not look it up in the scene.
    Object& o = scene.create("BuyButton", &parent);
    auto& b = o.add<ui::Button>();
    b.set_color(color);
    b.set_corner_radius(32.f);
    b.place({0.5f, 1.f}, {0.f, -30.f}, {300.f, 110.f});
    b.place_compact({0.5f, 1.f}, {0.f, -20.f}, {300.f, kCompactControl});
    // The label is handed back through the pointer because the purchase components need the text
    // itself. `label` is written without a check, so it must not be null.
    ui::Text& text = ui::add_label(o, std::move(caption), 38.f);
    text.set_bold(true);
    *label = &text;
    return b;
}

// Builds an empty page with its two headings. The page is a child of the strip and stands index *
// kPagePitch to the right of the strip's left edge; the moves in add_pages shift the strip by the
// same multiple, so the two must use the same pitch.
Object& page(Scene& scene, Object& strip, std::string_view name, int index, std::string title,
             std::string subtitle) {
    Object& o = scene.create(std::string(name), &strip);
    auto& area = o.add<ui::Image>(glm::vec4(0.f));
    area.place({0.f, 0.f}, {kPagePitch * static_cast<float>(index), 0.f}, {kPageWidth, 1080.f});
    line(scene, o, "Title", std::move(title), 64.f, kWhite, {0.5f, 0.f}, {0.f, 128.f}, {1200.f, 76.f}, true);
    line(scene, o, "Subtitle", std::move(subtitle), 28.f, kCaption, {0.5f, 0.f}, {0.f, 208.f},
         {1400.f, 40.f});
    return o;
}

// A button that shows the rewarded advert, tappable only while one is ready. `watched` runs
// after the advert is asked for.
ui::Button& rewarded_button(Scene& scene, Object& parent, std::string_view name, std::string caption,
                            glm::vec4 color, glm::vec4 ink, glm::vec2 anchor, glm::vec2 offset,
                            glm::vec2 size, AdManager& adverts, std::function<void()> watched = {}) {
    // The area holds the placement and the RewardedAdButton, and the button only fills it.
    // Resizing the area for a phone therefore resizes the button too.
    Object& area = scene.create(std::string(name) + "Area", &parent);
    auto& room = area.add<ui::Image>(glm::vec4(0.f));
    // In the compact placement the offset shifts by the extra height times (anchor.y - 0.5): up by
    // half of it for a top anchor, down by half for a bottom one, not at all in the middle. Growth
    // is shared above and below, so the button keeps its centre line.
    room.place(anchor, offset, size);
    // Taller on a phone, from the same edge.
    room.place_compact(anchor, offset + glm::vec2(0.f, (kCompactControl - size.y) * (anchor.y - 0.5f)),
                       {size.x, std::max(size.y, kCompactControl)});
    // The caption is left empty here because the words go to the keeper as its Caption function
    // further down.
    ui::Button& b = add_button(scene, area, name, "", color, {0.5f, 0.5f}, {0.f, 0.f}, size, 36.f);
    b.stretch();
    // Dereferenced unchecked: this relies on add_button making a label even for an empty caption.
    ui::Text& label = *b.object().get_in_children<ui::Text>();
    label.set_color(ink);
    auto& keeper = area.add<RewardedAdButton>();
    keeper.Manager = &adverts;
    keeper.Button = &b;
    keeper.Label = &label;
    // Caption is a function, not a string. This one gives the same words each time, from a copy
    // that lives in the closure.
    keeper.Caption = [caption = std::move(caption)] { return caption; };
    // `watched` runs straight after the request, so it must not assume that the advert has ended
    // or that coins were paid. It is tested first because calling an empty std::function throws.
    b.on_click().add([&keeper, watched = std::move(watched)] {
        keeper.Watch();
        if (watched)
            watched();
    });
    return b;
}

// --- Upgrades. ---

struct UpgradeLook {
    // A character drawn as text in the card's "Icon" line, not the name of a picture.
    const char* icon;
    glm::vec4 color;
};
// By BuyCode - 1.
constexpr std::array<UpgradeLook, 4> kUpgradeLooks{{
    {"\u2665", {1.f, 0.33f, 0.45f, 1.f}},
    {"\u25C6", content::kPlayerColor},
    {"\u2B22", content::kSourceColor},
    {"\u2726", {1.f, 0.6f, 0.25f, 1.f}},
}};

// Builds one upgrade card. The good's BuyCode ties its parts together: it picks the look, and both
// the multiplier text and the purchase component receive it along with the same record.
void upgrade_card(Scene& scene, Object& page, int slot, const UpgradeGood& good, HighScore& record,
                  ButtonLevelController& controller) {
    Object& c = card(scene, page, std::string(good.name) + "Card", slot);
    // BuyCode counts from 1, so code 1 reads entry 0 and code 4 reads entry 3. A code of 0 would
    // turn into a huge index, and a fifth upgrade needs a fifth look.
    const UpgradeLook& look = kUpgradeLooks[static_cast<std::size_t>(good.BuyCode - 1)];
    line(scene, c, "Icon", look.icon, 96.f, look.color, {0.5f, 0.f}, {0.f, 30.f}, {160.f, 120.f});
    line(scene, c, "Name", std::string(good.title), 46.f, kWhite, {0.5f, 0.f}, {0.f, 160.f}, {320.f, 56.f},
         true)
        .set_shrink_to_fit(true);
    line(scene, c, "Effect", std::string(good.effect), 28.f, kCaption, {0.5f, 0.f}, {0.f, 218.f},
         {330.f, 40.f});
    line(scene, c, "NowCaption", "NOW", 24.f, kCaption, {0.5f, 0.f}, {0.f, 290.f}, {330.f, 30.f}, true);
    // "x1" is only the starting text; the MultiplierText added to the same object gets the record
    // and the code to show.
    auto& level =
        line(scene, c, "Multiplier", "x1", 84.f, kGold, {0.5f, 0.f}, {0.f, 320.f}, {330.f, 100.f}, true);
    auto& shows = level.object().add<MultiplierText>();
    shows.SaveScript = &record;
    shows.BuyCode = good.BuyCode;
    // With a step of 0.2 this reads "+0.2 A PURCHASE", 15 characters, well inside the buffer.
    // snprintf cuts off anything longer.
    char step[32];
    std::snprintf(step, sizeof step, "+%.1f A PURCHASE", static_cast<double>(kUpgradeStep));
    line(scene, c, "StepCaption", step, 24.f, kCaption, {0.5f, 0.f}, {0.f, 425.f}, {330.f, 30.f});

    ui::Text* price = nullptr;
    ui::Button& b = buy_button(scene, c, kGreen, "0 COINS", &price);
    // The component gets the button's own label as its text, so the price is shown on the button
    // itself and not on a separate line as on the gun cards.
    auto& buy = b.object().add<BuyingSomethig>();
    buy.SaveScript = &record;
    buy.text = price;
    buy.BuyCode = good.BuyCode;
    buy.controller = &controller;
    // The name is copied into the closure, so the handler does not depend on the `good` reference
    // after this function returns.
    b.on_click().add([&buy, name = std::string(good.name)] { buy.Buy(name); });
}

// --- Guns. ---

// The gun's row in the catalogue (its picture and numbers): the row its flag unlocks.
constexpr const GunDef* catalogue_row(const GunGood& good) {
    // Null when no row has this id, which is why every_gun_is_catalogued tests the result.
    return find_gun(good.gun_id);
}

// Checks two things while compiling: each gun for sale has a row, and no two of them share one.
// Without the second check, two cards could show the same picture and numbers under different
// names.
constexpr bool every_gun_is_catalogued() {
    for (const GunGood& g : kUnlockableGuns) {
        if (!catalogue_row(g))
            return false;
        // Guns are told apart by address, so each skips only itself and an entry listed twice is
        // still caught.
        for (const GunGood& other : kUnlockableGuns)
            if (&other != &g && catalogue_row(other) == catalogue_row(g))
                return false;
    }
    return true;
}
// gun_card dereferences the row without a null check and depends on this assertion. A gun added to
// the shop without a row stops the build here.
static_assert(every_gun_is_catalogued(), "a gun of the shop has no catalogue row of its own");

// Writes a number with at most one decimal and drops a zero one: 2.5 gives "2.5" and 4 gives "4".
std::string one_decimal(float v) {
    char buffer[32];
    // Rounding comes before the test for a whole number. 2.96 becomes 3 and prints as "3"; tested
    // unrounded it would take the other branch and print "3.0".
    const float rounded = std::round(v * 10.f) / 10.f;
    if (rounded == std::floor(rounded))
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(rounded));
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(rounded));
    return buffer;
}

// Makes the two or three lines of facts on a gun card. fire_rate is the time between shots, so it
// is inverted: 0.2 seconds gives "Shots a second 5". It must not be zero.
std::string gun_facts(const GunDef& d) {
    std::string facts =
        "Damage " + one_decimal(d.damage) + "\nShots a second " + one_decimal(1.f / d.fire_rate);
    // Exploding wins over the pellet count, so an explosive gun with several bullets shows only
    // "Explodes". A plain gun with one bullet gets no third line.
    if (d.projectile == GunProjectile::ExplosiveBullet)
        facts += "\nExplodes";
    else if (d.bullets > 1)
        facts += "\n" + std::to_string(d.bullets) + " pellets a shot";
    return facts;
}

// Builds one gun card from two sources: title, price and code come from the shop's good, picture
// and facts from its catalogue row.
void gun_card(Scene& scene, Object& page, int slot, const GunGood& good, HighScore& record,
              ButtonLevelController& controller) {
    const GunDef& def = *catalogue_row(good);
    Object& c = card(scene, page, std::string(good.name) + "Card", slot);
    auto& picture = scene.create("Picture", &c).add<ui::Image>();
    picture.set_picture(std::string(def.picture));
    // Gun pictures differ in shape; this keeps their proportions inside the 300 by 140 box instead
    // of stretching them to fill it.
    picture.set_preserve_aspect(true);
    picture.place({0.5f, 0.f}, {0.f, 50.f}, {300.f, 140.f});
    line(scene, c, "Name", std::string(good.title), 34.f, kWhite, {0.5f, 0.f}, {0.f, 215.f}, {320.f, 50.f},
         true)
        .set_shrink_to_fit(true); // "GRENADE LAUNCHER" is wider than a card
    auto& facts =
        line(scene, c, "Facts", gun_facts(def), 28.f, kCaption, {0.5f, 0.f}, {0.f, 280.f}, {330.f, 130.f});
    // Aligned to the top so that the facts start at the same height on every card, whether there
    // are two lines or three.
    facts.set_alignment(ui::HAlign::Center, ui::VAlign::Top);

    // Stands 160 above the card's bottom edge, clear of the button, whose top is at 30 + 110 =
    // 140.
    auto& price = line(scene, c, "Price", std::to_string(good.Cost) + " COINS", 40.f, kGold, {0.5f, 1.f},
                       {0.f, -160.f}, {330.f, 56.f}, true);
    ui::Text* caption = nullptr;
    ui::Button& b = buy_button(scene, c, kBlue, "UNLOCK", &caption);
    // The component receives both texts, the button's caption and the price line. The price line
    // and Cost are filled from the same good.Cost, so the amount shown at the start is the amount
    // handed over for the purchase.
    auto& unlock = b.object().add<BuyingUnlockable>();
    unlock.UnlockText = caption;
    unlock.priceText = &price;
    unlock.Buycode = good.Buycode;
    unlock.Cost = good.Cost;
    unlock.SaveScript = &record;
    unlock.controller = &controller;
    b.on_click().add([&unlock, name = std::string(good.name)] { unlock.BuyIt(name); });
}

// --- The pages. ---

// The strip of three pages side by side, moved a page width at a time, and the dots that tell
// the page shown. Each move starts from wherever the strip stands, so a second swipe during a
// move carries on from there.
PageTransitions& add_pages(Scene& scene, HighScore& record, AudioManager& audio,
                           ButtonLevelController& controller) {
    // The Animator sits on this root and finds its targets by name, "Pages" and "Dot0" to "Dot2".
    // Renaming any of those objects means changing the tweens below as well.
    Object& root = layer(scene, "ShopPages", nullptr);
    Object& strip = scene.create("Pages", &root);
    // In the middle of the screen, whatever its shape.
    strip.add<ui::Image>(glm::vec4(0.f)).place({0.5f, 0.5f}, {0.f, 0.f}, {kPageWidth, 1080.f});

    // The 0.2 and the 50 are written out in this subtitle, while the cards print kUpgradeStep. A
    // change to the step has to be made here too.
    Object& upgrades = page(scene, strip, "UpgradesPage", 0, "UPGRADES",
                            "Each purchase adds 0.2 to the multiplier and 50 coins to the next price");
    for (std::size_t i = 0; i < kUpgrades.size(); ++i)
        upgrade_card(scene, upgrades, static_cast<int>(i), kUpgrades[i], record, controller);

    // The guns by price, four to a page.
    std::array<const GunGood*, kUnlockableGuns.size()> guns{};
    // The table itself is constant, so pointers to its entries are sorted instead.
    for (std::size_t i = 0; i < guns.size(); ++i)
        guns[i] = &kUnlockableGuns[i];
    // An insertion sort: each gun moves left past dearer ones. The comparison is strict, so guns
    // of equal price keep their order in the table, and j > 0 is tested first so that j - 1 never
    // runs below zero.
    for (std::size_t i = 1; i < guns.size(); ++i)
        for (std::size_t j = i; j > 0 && guns[j]->Cost < guns[j - 1]->Cost; --j)
            std::swap(guns[j], guns[j - 1]);
    Object& light =
        page(scene, strip, "GunsPage", 1, "GUNS", "An unlocked gun can be dropped by enemies in the arena");
    Object& heavy = page(scene, strip, "HeavyGunsPage", 2, "HEAVY GUNS",
                         "An unlocked gun can be dropped by enemies in the arena");
    // Gun 5 in price order goes to the heavy page, slot 1. There is room for eight: index 8 would
    // land on slot 0 of the heavy page again, on top of gun 4, so more guns need another page, dot
    // and move.
    for (std::size_t i = 0; i < guns.size(); ++i)
        gun_card(scene, i < 4 ? light : heavy, static_cast<int>(i % 4), *guns[i], record, controller);

    // A child of the root and not of the strip, so the dots stay put while the pages slide.
    Object& dots = scene.create("PageDots", &root);
    dots.add<ui::Image>(glm::vec4(0.f)).place({0.5f, 1.f}, {0.f, -104.f}, {120.f, 28.f});
    for (int i = 0; i < 3; ++i) {
        // The first dot starts lit because the strip starts on page 0 and no move has run yet.
        auto& dot = scene.create("Dot" + std::to_string(i), &dots).add<ui::Image>(i == 0 ? kDotOn : kDotOff);
        dot.set_picture("particle");
        dot.place({0.5f, 0.5f}, {40.f * static_cast<float>(i - 1), 0.f}, {26.f, 26.f});
    }
    line(scene, root, "Hint", "Swipe, or use the arrows", 26.f, kCaption, {0.5f, 1.f}, {0.f, -50.f},
         {800.f, 36.f});

    auto& anim = root.add<Animator>();
    resting_state(anim);
    // `to` is the index of the page that the move ends on.
    struct Move {
        const char* state;
        int to;
    };
    // Nothing here plays these states; they are picked by name through the Animator handed to
    // PageTransitions, so the spelling matters, including "ShopPageGoThird" without the s. The
    // middle page has two states, one for each side it is reached from.
    for (const Move& m : {Move{"ShopPagesGoSecond", 1}, Move{"ShopPageGoThird", 2},
                          Move{"ShopPagesReturnFromTwo", 0}, Move{"ShopPagesReturnFromThree", 1}}) {
        auto& s = anim.state(m.state).realtime().duration(0.45f).ease(Ease::OutCubic);
        // Only the target is given. The strip goes left to bring a later page into view: page 2
        // needs -2 * kPagePitch, and page 0 needs 0.
        s.move_to({-kPagePitch * static_cast<float>(m.to), 0.f}, tween::on("Pages"));
        // Each move sets all three dots, not just the two that change, so a move that cuts another
        // short cannot leave a second dot lit.
        for (int i = 0; i < 3; ++i)
            s.tint_to(i == m.to ? kDotOn : kDotOff, tween::on("Dot" + std::to_string(i)).over(0.2f));
    }

    auto& pages = root.add<PageTransitions>();
    pages.AnimController = &anim;
    pages.AU = &audio;
    return pages;
}

// The fixed strip at the top: back to the menu, the title, the rewarded advert and the balance.
void add_top_bar(Scene& scene, HighScore& record, ButtonLevelController& controller, AdManager& adverts) {
    // A root of its own, outside "ShopPages", so it does not slide with the strip. build_shop
    // looks it up by this name.
    Object& bar = layer(scene, "TopBar", nullptr);
    auto& back = add_button(scene, bar, kMenuButton, "\u25C0  MENU", kPurple, {0.f, 0.f}, {40.f, 30.f},
                            {280.f, 100.f});
    back.place_compact({0.f, 0.f}, {40.f, 15.f}, {280.f, kCompactControl});
    // Relies on add_button having put a ButtonSound on the object; the result is used unchecked.
    back.object().get<ButtonSound>()->SoundName = "ButtonBack";
    back.on_click().add([&controller] { controller.MainMenu(); });
    line(scene, bar, "Title", "SHOP", 92.f, kWhite, {0.f, 0.f}, {370.f, 24.f}, {400.f, 110.f}, true)
        .set_alignment(ui::HAlign::Left);

    Object& purse = scene.create("Purse", &bar);
    auto& purse_back = purse.add<ui::Image>(kInk);
    purse_back.set_corner_radius(28.f);
    // Hung from the right edge and 380 wide, it reaches from 40 to 420 in from that edge. The
    // advert button starts at 450, which leaves 30 between them; widening the purse means moving
    // the button.
    purse_back.place({1.f, 0.f}, {-40.f, 30.f}, {380.f, 100.f});
    auto& coin = scene.create("CoinIcon", &purse).add<ui::Image>();
    coin.set_picture("coin");
    coin.place({0.f, 0.5f}, {26.f, 0.f}, {60.f, 60.f});
    auto& balance = add_text(scene, purse, "Balance", "Coins: 0", 40.f, kGold, true);
    balance.set_alignment(ui::HAlign::Left);
    balance.place({0.f, 0.5f}, {104.f, 0.f}, {260.f, 60.f});
    // CoinScript sits on the text's own object and gets the record to read the balance from;
    // "Coins: 0" is only the starting text.
    balance.object().add<CoinScript>().SaveScript = &record;

    // No `watched` is passed: there is no screen to close after the request, unlike on the offer
    // screen.
    rewarded_button(scene, bar, "RewardedAdButton", "\u25B6  WATCH AD  +75", kGold, kGoldInk, {1.f, 0.f},
                    {-450.f, 30.f}, {420.f, 100.f}, adverts);
}

void add_arrows(Scene& scene, PageTransitions& pages) {
    Object& arrows = layer(scene, "PageArrows", nullptr);
    // The 40 downwards brings the arrows level with the cards and not with the screen: 540 + 40 =
    // 580, against a card centre of 262 + 310 = 572.
    ui::Button& previous = add_button(scene, arrows, "PreviousPage", "\u25C0", kInk, {0.f, 0.5f},
                                      {30.f, 40.f}, {110.f, 170.f}, 56.f);
    previous.place_compact({0.f, 0.5f}, {20.f, 40.f}, {kCompactControl, 200.f});
    // The arrows only ask PageTransitions to turn; which move fits the current page, or whether
    // there is one, is not decided here.
    previous.on_click().add([&pages] { pages.Left(); });
    ui::Button& next = add_button(scene, arrows, "NextPage", "\u25B6", kInk, {1.f, 0.5f}, {-30.f, 40.f},
                                  {110.f, 170.f}, 56.f);
    next.place_compact({1.f, 0.5f}, {-20.f, 40.f}, {kCompactControl, 200.f});
    next.on_click().add([&pages] { pages.Right(); });
}

// The advert offer screen that a short balance opens. Its object stays active, so its animation
// runs; the shade under it appears with the fade-in and goes when the screen closes.
Object& add_offer_screen(Scene& scene, ButtonLevelController& controller, AdManager& adverts) {
    Object& root = layer(scene, "ADScreen", nullptr);
    Object& shade = scene.create("Shade", &root);
    shade.add<ui::Panel>(glm::vec4(0.02f, 0.01f, 0.08f, 0.78f)).stretch();
    // Both animations scale this object by its name, while the fade is applied to the root and so
    // takes in the shade as well.
    Object& box = scene.create("AdCard", &shade);
    auto& back = box.add<ui::Image>(kCard);
    back.set_corner_radius(40.f);
    back.place({0.5f, 0.5f}, {0.f, 0.f}, {960.f, 560.f});

    // "Offer" and "Thanks" are two layers filling the same card. AdsScreen gets one to disable and
    // the other to open, so whatever belongs to only one of the two views must be a child of its
    // layer.
    Object& offer = layer(scene, "Offer", &box);
    line(scene, offer, "Title", "NOT ENOUGH COINS", 64.f, kWhite, {0.5f, 0.f}, {0.f, 60.f}, {900.f, 80.f},
         true);
    line(scene, offer, "Pitch", "Watch a short advert and get", 36.f, kCaption, {0.5f, 0.f}, {0.f, 170.f},
         {900.f, 48.f});
    auto& coin = scene.create("CoinIcon", &offer).add<ui::Image>();
    coin.set_picture("coin");
    coin.place({0.5f, 0.f}, {-170.f, 240.f}, {72.f, 72.f});
    line(scene, offer, "Reward", "75 COINS", 56.f, kGold, {0.5f, 0.f}, {40.f, 240.f}, {300.f, 72.f}, true);
    // AdScreenEnd runs as soon as the advert is asked for, not when it ends, which is why the
    // thanks note speaks of coins still to come.
    auto& watch = rewarded_button(scene, offer, "WatchAdButton", "WATCH AD", kGreen, kWhite, {0.5f, 1.f},
                                  {-200.f, -50.f}, {340.f, 100.f}, adverts,
                                  [&controller] { controller.AdScreenEnd(); });
    ui::Button& no_ad = add_button(scene, offer, "NoAdButton", "NO THANKS", kPurple, {0.5f, 1.f},
                                   {200.f, -50.f}, {340.f, 100.f});
    no_ad.place_compact({0.5f, 1.f}, {200.f, -35.f}, {340.f, kCompactControl});
    no_ad.on_click().add([&controller] { controller.NoAdEnd(); });
    // The focus scope gets the same NoAdEnd as the NO THANKS button, so leaving either way takes
    // one path through the controller.
    focus_screen(shade, &watch, [&controller] { controller.NoAdEnd(); });

    Object& thanks = layer(scene, "Thanks", &box);
    line(scene, thanks, "Title", "THANK YOU!", 84.f, kGold, {0.5f, 0.5f}, {0.f, -50.f}, {900.f, 110.f}, true);
    line(scene, thanks, "Note", "The 75 coins come when the advert ends.", 36.f, kCaption, {0.5f, 0.5f},
         {0.f, 50.f}, {900.f, 48.f});
    thanks.set_active(false);

    auto& anim = root.add<Animator>();
    resting_state(anim);
    // The shade is switched on at time 0, before the fade has anything to show. The fade and the
    // scale name their starting values, so reopening does not depend on the alpha of 0 and the
    // scale of 0.9 that closing left behind.
    anim.state("AdScreenFadeIn")
        .realtime()
        .duration(0.35f)
        .ease(Ease::OutCubic)
        .event(0.f, [&shade] { shade.set_active(true); })
        .fade(0.f, 1.f)
        .scale({0.85f, 0.85f}, {1.f, 1.f}, tween::on("AdCard").eased(Ease::OutBack));
    // Closing starts from the current values, so it also works while the screen is still fading
    // in. The shade goes off at 0.3, the end of the state; keep the event time and the duration
    // equal, or the fade is cut short.
    anim.state("AdScreenAnim")
        .realtime()
        .duration(0.3f)
        .ease(Ease::InCubic)
        .fade_to(0.f)
        .scale_to({0.9f, 0.9f}, tween::on("AdCard"))
        .event(0.3f, [&shade] { shade.set_active(false); });
    shade.set_active(false);

    auto& screen = root.add<AdsScreen>();
    screen.ToDisable = {&offer};
    screen.ToOpen = {&thanks};
    // Hands the controller the root, which stays active, and not the shade, which is switched off
    // between showings.
    controller.ADScreen = &root;
    return root;
}

} // namespace

// The order follows what each part needs: the record comes first because nearly everything takes
// it, then the audio, the controller and the adverts, then the widgets that hold references to
// them. Handlers capture these by reference, so they must live as long as the scene's buttons.
void build_shop(Scene& scene) {
    HighScore& record = add_high_score(scene);
    AudioManager& audio = add_sound_catalogue(scene, record, "ShopMusic");
    Object& camera = add_main_camera(scene, 10.f, {0.f, 5.f});
    camera.get<Camera>()->set_background_texture("background");
    // Dims the backdrop under the cards.
    scene.create("Backdrop").add<ui::Image>(glm::vec4(0.03f, 0.02f, 0.1f, 0.55f)).stretch();

    ButtonLevelController& controller = add_scene_flow(scene, record, audio);
    AdManager& adverts = add_ad_manager(scene, record);
    // Set afterwards because the controller is built before the manager exists.
    controller.ADManager = &adverts;
    add_back_key(scene, [&controller] { controller.MainMenu(); });

    PageTransitions& pages = add_pages(scene, record, audio, controller);
    add_top_bar(scene, record, controller, adverts);
    add_arrows(scene, pages);
    // The scope starts from the "ShopPages" root that carries PageTransitions. The bar and the
    // arrows are separate roots, so they have to be added to it one by one.
    ui::FocusScope& shop = focus_screen(pages.object(), nullptr, [&controller] { controller.MainMenu(); });
    // find is dereferenced unchecked, so these two lines must come after add_top_bar and
    // add_arrows, and the names must match those given to layer().
    shop.add_root(*scene.find("TopBar"));
    shop.add_root(*scene.find("PageArrows"));
    add_offer_screen(scene, controller, adverts);
    add_transition_cover(scene, controller);
    add_save_notice(scene);
}

} // namespace sk::game
