#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_state.h"
#include "engine/platform/ad_service.h"
#include "engine/render/screen_viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace sk::ui {

namespace {

constexpr float kShown = 0.01f;    // an opacity under this is hidden (as for pointers)
constexpr float kPushed = 0.5f;    // how far an axis goes before it counts as a push
constexpr float kSideWeight = 2.f; // sideways distance counts this much more than distance ahead
constexpr float kLeads = 0.5f;     // the opacity from which a screen's own widget leads

bool takes_focus(const Widget& w) {
    return dynamic_cast<const Button*>(&w) || dynamic_cast<const Toggle*>(&w) ||
           dynamic_cast<const Slider*>(&w);
}

void collect(const Object& o, const CanvasRect& screen, std::vector<Widget*>& out) {
    if (!o.active_self() || o.marked_for_removal())
        return;
    for (const auto& c : o.components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (!w || !w->enabled() || !w->interactable() || !w->raycast_target() || !takes_focus(*w) ||
            w->effective_opacity() <= kShown)
            continue;
        const CanvasRect r = w->rect();
        // Off the screen (a shop page swiped away): not there for the player.
        if (r.max().x <= screen.min.x || r.min.x >= screen.max().x || r.max().y <= screen.min.y ||
            r.min.y >= screen.max().y)
            continue;
        out.push_back(w);
    }
    for (const Object* child : o.transform().children())
        collect(*child, screen, out);
}

int push_of(float v) {
    return v > kPushed ? 1 : (v < -kPushed ? -1 : 0);
}

} // namespace

void FocusNavigator::remove(FocusScope& scope) {
    std::erase(scopes_, &scope);
    if (led_ == &scope)
        led_ = nullptr;
}

FocusScope* FocusNavigator::leading() const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        if (!(*it)->live())
            continue;
        // A screen fading out (a panel closing) has given the lead back already; one fading in
        // takes it halfway.
        const Widget* w = (*it)->object().get<Widget>();
        if (!w || w->effective_opacity() >= kLeads)
            return *it;
    }
    return nullptr;
}

std::vector<Widget*> FocusNavigator::focusable() const {
    std::vector<Widget*> out;
    const FocusScope* scope = leading();
    if (!scope)
        return out;
    const CanvasRect screen{{0.f, 0.f}, screen_viewport(scene_->runtime()).canvas};
    for (const Object* root : scope->roots())
        if (root->active_in_hierarchy())
            collect(*root, screen, out);
    return out;
}

Widget* FocusNavigator::focused() const {
    const FocusScope* scope = leading();
    return scope ? scope->remembered() : nullptr;
}

Widget* FocusNavigator::focus() {
    FocusScope* scope = leading();
    if (!scope)
        return nullptr;
    const std::vector<Widget*> list = focusable();
    auto has = [&list](const Widget* w) { return w && std::find(list.begin(), list.end(), w) != list.end(); };
    Widget* w = scope->remembered();
    if (!has(w))
        w = has(scope->first()) ? scope->first() : (list.empty() ? nullptr : list.front());
    scope->remember(w);
    return w;
}

void FocusNavigator::set_focus(Widget* w) {
    if (FocusScope* scope = leading())
        scope->remember(w);
}

bool FocusNavigator::move(glm::vec2 direction) {
    const Widget* from = focus();
    if (!from || direction == glm::vec2(0.f))
        return false;
    const glm::vec2 d = glm::normalize(direction);
    const glm::vec2 at = from->rect().center();
    Widget* best = nullptr;
    float best_score = 0.f;
    for (Widget* w : focusable()) {
        if (w == from)
            continue;
        const glm::vec2 to = w->rect().center() - at;
        const float ahead = glm::dot(to, d);
        if (ahead <= 1.f)
            continue;
        const float side = std::fabs(to.x * d.y - to.y * d.x);
        const float score = ahead + kSideWeight * side;
        if (!best || score < best_score) {
            best = w;
            best_score = score;
        }
    }
    if (best)
        set_focus(best);
    return best != nullptr;
}

bool FocusNavigator::press() {
    Widget* w = focus();
    if (auto* b = dynamic_cast<Button*>(w)) {
        b->click();
        return true;
    }
    if (auto* t = dynamic_cast<Toggle*>(w)) {
        t->toggle();
        return true;
    }
    return false;
}

bool FocusNavigator::back() {
    FocusScope* scope = leading();
    if (!scope || !scope->on_back)
        return false;
    // A copy: going back may close the screen, and with it the scope.
    const std::function<void()> fn = scope->on_back;
    fn();
    return true;
}

void FocusNavigator::step(glm::ivec2 push) {
    ring_ = true;
    auto* slider = dynamic_cast<Slider*>(focus());
    if (slider && push.x != 0 && push.y == 0) {
        // Left and right move a slider by a twentieth of its range (a whole step at least).
        float by = (slider->max_value() - slider->min_value()) / 20.f;
        if (slider->whole_numbers())
            by = std::max(1.f, std::round(by));
        slider->set_value(slider->value() + by * static_cast<float>(push.x));
        return;
    }
    move(glm::vec2(push));
}

void FocusNavigator::update() {
    Runtime& rt = scene_->runtime();
    if (frame_ == rt.clock().frame_count())
        return;
    frame_ = rt.clock().frame_count();
    const InputState* in = rt.find_service<InputState>();
    const AdService* ads = find_advertising(rt);
    // The press that closed an advert went to the advert, not to the screen it uncovers.
    const bool advert = ads && ads->is_showing();
    const bool advert_before = advert_;
    advert_ = advert;
    if (!in || advert || advert_before) {
        held_ = {0, 0};
        return;
    }
    const glm::ivec2 push{push_of(in->axis(kFocusHorizontal)), push_of(in->axis(kFocusVertical))};
    FocusScope* scope = leading();
    if (scope != led_) {
        // A push still held from the screen before does not carry on into this one at once.
        led_ = scope;
        held_ = push;
        held_for_ = 0.f;
        next_repeat_ = kFocusRepeatDelay;
        led_for_ = 0.f;
    } else {
        led_for_ += rt.clock().real_delta_time();
    }
    if (in->pointer_down() || std::any_of(in->touches().begin(), in->touches().end(),
                                          [](const Touch& t) { return t.phase == TouchPhase::Began; }))
        ring_ = false;

    if (push == glm::ivec2(0)) {
        held_ = push;
    } else if (push != held_) {
        held_ = push;
        held_for_ = 0.f;
        next_repeat_ = kFocusRepeatDelay;
        step(push);
    } else {
        held_for_ += rt.clock().real_delta_time();
        if (held_for_ >= next_repeat_) {
            next_repeat_ += kFocusRepeatEvery;
            step(push);
        }
    }
    const bool settled = led_for_ >= kFocusSettle;
    if (in->button_down(kFocusPress)) {
        ring_ = true;
        if (settled)
            press();
    }
    if (in->button_down(kFocusBack)) {
        ring_ = true;
        if (settled)
            back();
    }
    focus();
}

} // namespace sk::ui
