// Adverts worked by keys alone and by a gamepad's buttons alone, through the real scenes.
#include "engine/core/runtime.h"
#include "game/content/tags.h"
#include "game/player/PlayerMovemnt.h"
#include "game/progress/Point.h"
#include "tests/game/ui/pointerless_scene.h"

namespace sk::game::menus_test {
namespace {

using AdvertsWithoutAPointer = ByDevice;

// The rewarded advert of the death screen: back asks first, as closing early pays nothing; a press
// keeps watching, a second back closes it unpaid.
TEST_P(AdvertsWithoutAPointer, ARewardedAdvert) {
    load(kArenaScene);
    wait(0.2);
    ads().finish_loading();
    record().PointScript->point = 10;
    wait(0.2);
    scene().find_object_of_type<PlayerMovemnt>()->Dead();
    wait(1.0);
    const float paid_before = record().CurrentCoins;
    go(Act::Down);
    ASSERT_EQ(focused(), kDoubleEarningsButton);
    go(Act::Press);
    ASSERT_NE(ads().showing(), nullptr);
    ASSERT_EQ(ads().showing()->placement->kind, AdKind::Rewarded);
    auto& panel = *runtime->find_service<ui::AdvertPanelInput>();
    go(Act::Back);
    EXPECT_TRUE(panel.confirming());
    EXPECT_NE(ads().showing(), nullptr);
    go(Act::Press);
    EXPECT_FALSE(panel.confirming()) << "keep watching";
    EXPECT_NE(ads().showing(), nullptr);
    go(Act::Back);
    go(Act::Back);
    EXPECT_EQ(ads().showing(), nullptr) << "closed";
    wait(0.5);
    EXPECT_EQ(record().CurrentCoins, paid_before) << "closed early, it paid nothing";
    EXPECT_TRUE(shows(kDeadScreen));
}

// A skippable advert: back does nothing before its skip is offered, then skips it.
TEST_P(AdvertsWithoutAPointer, ASkippableAdvert) {
    load(kMainMenuScene);
    wait(0.2);
    ads().finish_loading();
    wait(0.1);
    ads().show("video");
    ASSERT_NE(ads().showing(), nullptr);
    ASSERT_EQ(ads().showing()->placement->kind, AdKind::Skippable);
    go(Act::Back);
    EXPECT_NE(ads().showing(), nullptr) << "no skip offered yet";
    EXPECT_FALSE(shows("QuitMenu")) << "the menu under the advert heard nothing";
    wait(ads().showing()->placement->skip_after + 0.1);
    ASSERT_NE(ads().showing(), nullptr);
    go(Act::Back);
    EXPECT_EQ(ads().showing(), nullptr) << "skipped";
    settle();
    EXPECT_FALSE(shows("QuitMenu"));
}

INSTANTIATE_TEST_SUITE_P(Devices, AdvertsWithoutAPointer,
                         ::testing::Values(Device::Keyboard, Device::Gamepad),
                         [](const ::testing::TestParamInfo<Device>& i) {
                             return std::string(device_name(i.param));
                         });

} // namespace
} // namespace sk::game::menus_test
