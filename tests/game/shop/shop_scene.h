#pragma once
// The game's own shop scene over a real save file in a temporary data directory, stepped in
// frames of 1/60 s, with the pieces the tests reach for found by their object names.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progress/DataClass.h"
#include "game/progress/HighScore.h"
#include "game/scenes/scenes.h"
#include "game/shop/BuyingSomethig.h"
#include "game/shop/BuyingUnlockable.h"
#include "game/ui/AudioManager.h"
#include "game/ui/PageTransitions.h"
#include "tests/support/progress_session.h"
#include "tests/support/session.h"

namespace sk::game::shop_test {

constexpr double kFrame = 1.0 / 60.0;

inline Object* descendant(const Object& root, std::string_view name) {
    for (Object* c : root.transform().children()) {
        if (c->name() == name)
            return c;
        if (Object* found = descendant(*c, name))
            return found;
    }
    return nullptr;
}

inline test_support::SessionSetup shop_session() {
    test_support::SessionSetup s;
    s.seed = 11;
    return s;
}

class ShopScene : public ::testing::Test, public test_support::Session {
  protected:
    explicit ShopScene(const test_support::SessionSetup& setup = shop_session()) : Session(setup) {}

    /// Puts a record in place, then loads the shop and runs its first frame.
    void open(const DataClass& record) {
        ASSERT_TRUE(test_support::store_record(*runtime, record));
        open_as_saved();
    }
    void open_as_saved() {
        runtime->load_scene(kShopScene);
        frames(1);
    }

    void frames(int n) const {
        for (int i = 0; i < n; ++i)
            runtime->frame(kFrame);
    }
    HighScore& record() const { return *scene().find_object_of_type<HighScore>(); }

    /// A named object of the shop (inactive ones included).
    Object& object(std::string_view name) const {
        Object* o = scene().find(name, true);
        if (!o)
            throw std::logic_error("no object " + std::string(name));
        return *o;
    }
    /// A named object under another.
    Object& child(std::string_view parent, std::string_view name) const {
        Object* o = descendant(object(parent), name);
        if (!o)
            throw std::logic_error("no object " + std::string(name) + " under " + std::string(parent));
        return *o;
    }
    /// The purchase button on the card of an upgrade or gun ("Health", "AK", ...).
    ui::Button& buy_button(std::string_view good) const {
        return *child(std::string(good) + "Card", "BuyButton").get<ui::Button>();
    }
    BuyingSomethig& upgrade(std::string_view name) const {
        return *child(std::string(name) + "Card", "BuyButton").get<BuyingSomethig>();
    }
    BuyingUnlockable& gun(std::string_view name) const {
        return *child(std::string(name) + "Card", "BuyButton").get<BuyingUnlockable>();
    }

    AudioSource& sound(std::string_view name) const {
        for (auto& s : scene().find_object_of_type<AudioManager>()->sounds)
            if (s.name == name)
                return *s.source;
        throw std::logic_error("no sound " + std::string(name));
    }
    void stop_sounds() const {
        for (auto& s : scene().find_object_of_type<AudioManager>()->sounds)
            if (!s.loop)
                s.source->stop();
    }

    /// The advert offer screen is up: its shade shows the offer, not the thanks.
    bool offer_shown() const {
        return child("ADScreen", "Shade").active_self() && child("ADScreen", "Offer").active_self() &&
               !child("ADScreen", "Thanks").active_self();
    }

    PageTransitions& pages() const { return *scene().find_object_of_type<PageTransitions>(); }
    Animator& page_animator() const { return *pages().AnimController; }
};

} // namespace sk::game::shop_test
