// The drawn, playable arena: a software-rendered frame shows the player and the Source where the
// camera puts them, and a finger on the on-screen stick or a game controller's stick runs.
#include <gtest/gtest.h>

#include <SDL.h>
#include <filesystem>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_state.h"
#include "engine/platform/event_sink.h"
#include "engine/render/camera.h"
#include "engine/render/draw_pass.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_registry.h"
#include "engine/render/world_pass.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/ui_pass.h"
#include "game/content/art.h"
#include "game/content/tags.h"
#include "game/input/bindings.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace sk::game {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Runs the arena without a window: tests queue SDL events, frames() delivers them and advances the
// game, and draw() renders the current moment into memory.
class PlayedArena : public ::testing::Test {
  protected:
    // Declared before dir and runtime because members are initialised in this order and dir takes
    // its path from temp. Destruction runs the other way, so the directory outlives the runtime
    // using it.
    test_support::TempDir temp{"sk-play"};
    std::filesystem::path dir = temp.path();
    std::unique_ptr<Runtime> runtime;

    // The order matters: SDL is started before the runtime is built, and the passes, art, input
    // and scenes are all registered before the arena is loaded.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        RuntimeConfig config;
        config.data_dir = dir;
        runtime = std::make_unique<Runtime>(config);
        register_world_pass(*runtime);
        content::register_art(runtime->service<TextureRegistry>());
        ui::install_ui(*runtime);
        // There is no window to ask for its size, so it is given here, matching the surface that
        // draw() makes.
        install_input_devices(*runtime, input::bindings()).set_window_size({float(kWidth), float(kHeight)});
        register_scenes(*runtime);
        runtime->load_scene(kArenaScene);
    }
    void TearDown() override {
        // The runtime goes first, so that whatever it holds from SDL is let go while SDL is still
        // running.
        runtime.reset();
        SDL_Quit();
    }
    Scene& scene() { return *runtime->scene(); }
    // Looks the player up anew on each call and dereferences the result unchecked, so it needs a
    // loaded scene with a PlayerMovemnt in it.
    Object& player() { return scene().find_object_of_type<PlayerMovemnt>()->object(); }

    // What the window loop does each frame.
    void frames(int n) {
        // Waiting events are dispatched before the frame runs, so input queued by a test already
        // counts in the next frame. At 60 frames a second, frames(30) is half a second of play.
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                runtime->service<EventSinks>().dispatch(e);
            runtime->frame(1.0 / 60.0);
        }
    }
    // Runs no game frame, so two calls in a row show the same moment, and a difference between
    // them comes from what the test changed in between.
    SurfacePtr draw() {
        SurfacePtr surface = make_surface(kWidth, kHeight);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
        runtime->service<DrawPasses>().draw_all(scene(), r, Viewport::fit({kWidth, kHeight}));
        SDL_RenderPresent(r);
        // Textures belong to the renderer they were made with, so the registry has to drop them
        // before that renderer is destroyed.
        runtime->service<TextureRegistry>().release(r);
        SDL_DestroyRenderer(r);
        return surface;
    }
    static SDL_Color pixel(SDL_Surface* s, glm::vec2 screen) {
        // Screen positions count y upwards from the bottom while surface rows count down from the
        // top: y 0 is row 1079 and y 1079 is row 0. The position must lie inside the window, as
        // nothing here checks it.
        int x = static_cast<int>(screen.x), y = kHeight - 1 - static_cast<int>(screen.y);
        // The pitch is in bytes and a pixel takes four, so pitch / 4 is the row length in pixels.
        Uint32 v = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // The sum over red, green and blue, from 0 for equal colours to 765 for black against white;
    // opacity is left out.
    static int difference(SDL_Color a, SDL_Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 canvas) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = id;
        // SDL gives touch positions as fractions of the window, so canvas x 960 becomes 0.5. The
        // event is only queued here and takes effect at the next frames() call.
        e.tfinger.x = canvas.x / kWidth;
        e.tfinger.y = canvas.y / kHeight;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
};

TEST_F(PlayedArena, FrameShowsThePlayerAndTheSourceWhereTheCameraPutsThem) {
    frames(90);
    Camera& camera = *Camera::main(scene());
    const Viewport viewport = Viewport::fit({kWidth, kHeight});
    Object& source = *scene().find_first_with_tag(kSourceTag);
    struct Piece {
        const char* what;
        Object* object;
    };
    for (Piece piece : {Piece{"player", &player()}, Piece{"Source", &source}}) {
        // Its pictures, its children's included (the player holds the gun in front of it).
        std::vector<Sprite*> sprites;
        // Walks the object and all its descendants with an explicit stack: take the last one,
        // collect its sprites, push its children.
        for (std::vector<Object*> open{piece.object}; !open.empty();) {
            Object* o = open.back();
            open.pop_back();
            for (Sprite* s : o->get_all<Sprite>())
                sprites.push_back(s);
            open.insert(open.end(), o->transform().children().begin(), o->transform().children().end());
        }
        glm::vec2 at = camera.world_to_screen(glm::vec2(piece.object->transform().position()), viewport);
        // A point four world units above the object, used as a control: hiding the sprites must
        // leave it untouched.
        glm::vec2 beside = camera.world_to_screen(
            glm::vec2(piece.object->transform().position()) + glm::vec2(0.f, 4.f), viewport);
        ASSERT_GT(at.x, 0.f);
        ASSERT_LT(at.x, kWidth);
        SurfacePtr with = draw();
        EXPECT_EQ(with->w, kWidth);
        EXPECT_EQ(with->h, kHeight);
        // Hiding the sprites and drawing again shows which pixels they account for, without
        // comparing against a stored picture. They are switched back on before the next piece is
        // examined.
        for (Sprite* s : sprites)
            s->set_enabled(false);
        SurfacePtr without = draw();
        for (Sprite* s : sprites)
            s->set_enabled(true);
        EXPECT_GT(difference(pixel(with.get(), at), pixel(without.get(), at)), 60)
            << piece.what << " drawn there";
        EXPECT_EQ(difference(pixel(with.get(), beside), pixel(without.get(), beside)), 0)
            << "and not above it";
    }
}

TEST_F(PlayedArena, FingerOnTheOnScreenStickRuns) {
    frames(60);
    auto& stick = *scene().find_object_of_type<ui::OnScreenJoystick>();
    glm::vec2 down = stick.rect().center();
    float x0 = player().transform().position().x;
    finger(SDL_FINGERDOWN, 1, down);
    // One radius to the left of the centre, which is full deflection.
    finger(SDL_FINGERMOTION, 1, down - glm::vec2(stick.radius(), 0.f));
    frames(30);
    EXPECT_LT(player().transform().position().x, x0 - 8.f) << "half a second at full stick, left";
    finger(SDL_FINGERUP, 1, down);
    // Lets the release be delivered and the player come to rest before x1 is taken; the next 30
    // frames must then add no movement.
    frames(2);
    float x1 = player().transform().position().x;
    frames(30);
    EXPECT_NEAR(player().transform().position().x, x1, 0.05f);
}

TEST_F(PlayedArena, GameControllerStickRuns) {
    // Giving the device as many axes and buttons as SDL's controller has lets the SDL_CONTROLLER
    // constants below serve directly as its indices.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // These frames also deliver the event announcing the device. SDL_JoystickFromInstanceID finds
    // only joysticks that are already open, so the lookup below succeeds only once the game's
    // input has opened it.
    frames(60);
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joy, nullptr);
    float x0 = player().transform().position().x;
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // Values set on a virtual device reach the controller's state only at an update.
    SDL_GameControllerUpdate();
    frames(30);
    EXPECT_LT(player().transform().position().x, x0 - 8.f);
    // A jumps.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_GameControllerUpdate();
    float y0 = player().transform().position().y;
    // Twelve frames are 0.2 seconds, in which the jump has to gain more than 1.5 units.
    frames(12);
    EXPECT_GT(player().transform().position().y, y0 + 1.5f);
    SDL_JoystickDetachVirtual(index);
}

} // namespace
} // namespace sk::game
