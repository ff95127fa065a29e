/*
 * Paints a scene's widgets in passes and hooks the UI into a runtime. Each UiPass collects its
 * layer's widgets anew on every draw and gives the shared painter each one's opacity before
 * drawing it. The focus ring has its own pass, which fills bands over the focused widget and then
 * repaints that widget with its children. install_ui registers the passes, whose order numbers set
 * what covers what.
 */
#include "engine/ui/ui_pass.h"

#include <memory>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_registry.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/fonts.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/widget_input.h"

namespace sk::ui {

void UiPass::draw(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) {
    Runtime& rt = scene.runtime();
    UiPainter painter(renderer, viewport, rt.service<Fonts>(), rt.service<TextureRegistry>());
    for (Widget* w : widgets_in_draw_order(scene, layer_)) {
        if (!w->live())
            continue;
        const float a = w->effective_opacity();
        if (a <= 0.f)
            continue;
        painter.set_opacity(a);
        w->draw(painter);
    }
}

namespace {

// The ring around the focused widget: over the interface, under the on-screen controls. It is a
// rounded band in the widget's own shape (a disc for a round switch), with the widget and what it
// carries drawn again over its middle.
void draw_again(UiPainter& painter, const Object& o) {
    if (!o.active_self())
        return;
    for (const auto& c : o.components())
        if (const auto* w = dynamic_cast<const Widget*>(c.get()); w && w->live()) {
            painter.set_opacity(w->effective_opacity());
            w->draw(painter);
        }
    // Children come after their parent, as in the normal passes, so a label lands on top of its
    // button again.
    for (const Object* child : o.transform().children())
        draw_again(painter, *child);
}

class FocusRingPass final : public DrawPass {
  public:
    void draw(Scene& scene, SDL_Renderer* renderer, const Viewport& viewport) override {
        const FocusNavigator* nav = scene.find_service<FocusNavigator>();
        const Widget* w = nav && nav->ring_shown() ? nav->focused() : nullptr;
        if (!w || !w->live())
            return;
        Runtime& rt = scene.runtime();
        UiPainter painter(renderer, viewport, rt.service<Fonts>(), rt.service<TextureRegistry>());
        painter.set_opacity(w->effective_opacity());
        const CanvasRect r = w->rect();
        const auto* image = dynamic_cast<const Image*>(w);
        const float radius =
            image ? image->corner_radius() : (dynamic_cast<const Slider*>(w) ? r.size.y * 0.5f : 0.f);
        // The wide faint band goes first and the narrow solid one over it. Adding the gap to the
        // radius as well keeps the band even round the corners: at gap 9 a 200 by 100 widget gets
        // a 218 by 118 rectangle.
        for (const auto& [gap, alpha] : {std::pair{16.f, 0.3f}, std::pair{9.f, 1.f}})
            painter.fill_round_rect({r.min - gap, r.size + 2.f * gap}, radius + gap,
                                    {1.f, 0.92f, 0.4f, alpha});
        draw_again(painter, w->object());
    }
};

} // namespace

void install_ui(Runtime& runtime) {
    // WidgetInput doubles as the mark that setup has run; without this return a second call would
    // add the passes twice.
    if (runtime.find_service<WidgetInput>())
        return;
    WidgetInput& input = runtime.emplace_service<WidgetInput>(runtime);
    runtime.service<EventSinks>().add(&input);
    DrawPasses& passes = runtime.service<DrawPasses>();
    passes.add(100, std::make_unique<UiPass>(WidgetLayer::Interface));
    passes.add(150, std::make_unique<FocusRingPass>());
    passes.add(200, std::make_unique<UiPass>(WidgetLayer::Controls));
}

} // namespace sk::ui
