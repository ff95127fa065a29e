// What the shop scene holds and how it is entered and left.
#include <filesystem>

#include "game/ads/AdManager.h"
#include "game/ui/ButtonLevelController.h"
#include "game/ui/Music.h"
#include "tests/game/shop/shop_scene.h"

namespace sk::game::shop_test {
namespace {

TEST_F(ShopScene, HoldsItsRecordFirstThenMusicWithTheCatalogueAndTheMenuController) {
    open(DataClass{});
    ASSERT_FALSE(scene().objects().empty());
    // The record must sit on the very first object of the scene, not merely exist somewhere in it.
    // The assert above guards this line, since front() on an empty list is undefined.
    EXPECT_NE(scene().objects().front()->get<HighScore>(), nullptr);
    auto* audio = scene().find_object_of_type<AudioManager>();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(audio->object().get<Music>(), nullptr) << "music on the catalogue's object";
    EXPECT_EQ(scene().find_objects_of_type<ButtonLevelController>(true).size(), 1u);
    EXPECT_EQ(scene().find_objects_of_type<AdManager>(true).size(), 1u);
    EXPECT_EQ(scene().find_objects_of_type<PageTransitions>(true).size(), 1u);
    auto& controller = *scene().find_object_of_type<ButtonLevelController>();
    EXPECT_EQ(controller.ADScreen, &object("ADScreen"));
    EXPECT_NE(controller.transition, nullptr);
    EXPECT_EQ(scene().find_objects_of_type<BuyingSomethig>(true).size(), 4u);
    EXPECT_EQ(scene().find_objects_of_type<BuyingUnlockable>(true).size(), 8u);
}

TEST_F(ShopScene, EnteredWhileGameTimeIsStoppedItRunsAgainAndRefreshesPrices) {
    runtime->clock().set_time_scale(0.f); // as the death screen leaves it
    DataClass start;
    start.CoinCount = 500.f;
    open(start);
    EXPECT_EQ(runtime->clock().time_scale(), 1.f);
    buy_button("AK").click();
    // 32 frames are about 0.53 s of frame time. The load has to have set the time scale back to 1
    // by then, and the 500 coins have to cover the gun for its label to change.
    frames(32);
    EXPECT_EQ(gun("AK").UnlockText->text(), "UNLOCKED");
}

TEST_F(ShopScene, TheMenuButtonSavesAndGoesBackToTheMainMenu) {
    open(DataClass{});
    // Removes whatever save file open() left behind, so the file found after the click can only
    // have been written by leaving the shop.
    std::filesystem::remove(save_file());
    object("MenuButton").get<ui::Button>()->click();
    frames(1);
    EXPECT_TRUE(std::filesystem::exists(save_file())) << "saved before the change";
    // One frame after the click the save is already on disk while the shop is still the active
    // scene, which pins the order: save first, change scene later.
    EXPECT_EQ(runtime->active_scene_index(), kShopScene);
    frames(70); // a real second of the transition, then the load
    EXPECT_EQ(runtime->active_scene_index(), kMainMenuScene);
}

} // namespace
} // namespace sk::game::shop_test
