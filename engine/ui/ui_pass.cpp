#include "engine/ui/ui_pass.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/render/texture_registry.h"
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

void install_ui(Runtime& runtime) {
    if (runtime.find_service<WidgetInput>())
        return;
    WidgetInput& input = runtime.emplace_service<WidgetInput>(runtime);
    runtime.service<EventSinks>().add(&input);
    DrawPasses& passes = runtime.service<DrawPasses>();
    passes.add(100, std::make_unique<UiPass>(WidgetLayer::Interface));
    passes.add(200, std::make_unique<UiPass>(WidgetLayer::Controls));
}

} // namespace sk::ui
