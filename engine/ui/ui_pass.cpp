#include "engine/ui/ui_pass.h"

#include <memory>
#include <tuple>

#include "engine/core/runtime.h"
#include "engine/render/texture_registry.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/fonts.h"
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

// The ring around the focused widget: over the interface, under the on-screen controls.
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
        for (const auto& [gap, width, alpha] : {std::tuple{8.f, 7.f, 1.f}, std::tuple{15.f, 8.f, 0.3f}}) {
            const glm::vec4 c{1.f, 0.92f, 0.4f, alpha};
            const glm::vec2 lo = r.min - gap, hi = r.max() + gap;
            const float span = hi.x - lo.x;
            painter.fill_rect({lo, {span, width}}, c);
            painter.fill_rect({{lo.x, hi.y - width}, {span, width}}, c);
            painter.fill_rect({{lo.x, lo.y + width}, {width, hi.y - lo.y - 2.f * width}}, c);
            painter.fill_rect({{hi.x - width, lo.y + width}, {width, hi.y - lo.y - 2.f * width}}, c);
        }
    }
};

} // namespace

void install_ui(Runtime& runtime) {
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
