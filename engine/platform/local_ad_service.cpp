/*
 * Plays adverts as plain countdowns and reports their progress to listeners through a queue.
 * show() and the calls that end an advert only change state and append notes; advance() ages the
 * loads and the advert on screen, then hands out what has queued up, so no listener is called from
 * inside show(). A slot goes from loading to ready to showing, and back to loading once its advert
 * ends. initialize() must come first, because it starts the first loads.
 */
#include "engine/platform/local_ad_service.h"

#include <algorithm>
#include <cmath>

namespace sk {

int LocalAdService::Showing::seconds_left() const {
    const float left = placement->seconds - elapsed;
    // The small margin absorbs float rounding: 2.4 seconds left shows 3, and 3.00005 also shows 3
    // instead of jumping to 4.
    return left <= 0.f ? 0 : static_cast<int>(std::ceil(left - 1e-4f));
}

bool LocalAdService::Showing::button_offered() const {
    return placement->kind == AdKind::Rewarded || elapsed >= placement->skip_after;
}

LocalAdService::LocalAdService(LocalAdsConfig config) : config_(std::move(config)) {
    // The slots point into config_.placements, so they are built from the member, not the
    // moved-from parameter, and that vector must not change afterwards.
    slots_.reserve(config_.placements.size());
    for (const LocalPlacement& p : config_.placements)
        slots_.push_back(Slot{&p});
}

LocalAdService::Slot* LocalAdService::slot(std::string_view placement) {
    // The first match wins, so placement ids need to be unique.
    for (Slot& s : slots_)
        if (s.placement->id == placement)
            return &s;
    return nullptr;
}

const LocalAdService::Slot* LocalAdService::slot(std::string_view placement) const {
    return const_cast<LocalAdService*>(this)->slot(placement);
}

void LocalAdService::initialize(std::string game_id, bool test_mode) {
    if (initialized_)
        return;
    // Later calls change nothing: the first game id and test mode stay.
    initialized_ = true;
    game_id_ = std::move(game_id);
    test_mode_ = test_mode;
    for (Slot& s : slots_) {
        s.loading = config_.load_seconds;
        s.loading_now = true;
    }
}

void LocalAdService::add_listener(AdListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void LocalAdService::remove_listener(AdListener& listener) {
    std::erase(listeners_, &listener);
}

bool LocalAdService::is_ready(std::string_view placement) const {
    const Slot* s = slot(placement);
    return s && s->ready && !showing_;
}

void LocalAdService::show(std::string_view placement) {
    // The notes outlive this call, so they need their own copy of the name.
    const std::string id(placement);
    if (showing_) {
        pending_.push_back({Note::Kind::Error, "An advert is already showing; \"" + id + "\" was not shown"});
        return;
    }
    Slot* s = slot(placement);
    if (!s || !s->ready) {
        const char* why = !initialized_ ? "the service is not initialised"
                          : !s          ? "there is no such placement"
                                        : "it is not ready";
        pending_.push_back({Note::Kind::Error, "Placement \"" + id + "\" could not be shown: " + why});
        pending_.push_back({Note::Kind::Finished, id, AdResult::Failed});
        return;
    }
    // While its advert runs the slot is neither ready nor loading; end() starts the next load.
    s->ready = false;
    showing_ = Showing{s->placement, 0.f};
    pending_.push_back({Note::Kind::Started, id});
}

void LocalAdService::advance(float real_seconds) {
    const float dt = std::max(real_seconds, 0.f);
    for (Slot& s : slots_) {
        if (!s.loading_now)
            continue;
        // Loads age before the advert does, so a reload that end() starts below keeps its full
        // time this frame.
        s.loading -= dt;
        if (s.loading <= 0.f) {
            s.loading_now = false;
            s.ready = true;
            pending_.push_back({Note::Kind::Ready, s.placement->id});
        }
    }
    if (showing_) {
        showing_->elapsed += dt;
        if (showing_->elapsed >= showing_->placement->seconds)
            end(AdResult::Finished);
    }
    // What the listeners cause while they hear this goes out at the next frame.
    std::vector<Note> notes;
    // Swapping empties pending_ before the first callback, so a listener that calls show() appends
    // there and cannot disturb the loop over notes.
    notes.swap(pending_);
    for (const Note& n : notes)
        deliver(n);
}

void LocalAdService::deliver(const Note& note) {
    // A copy: a listener may come or go meanwhile; one that went hears nothing more.
    const std::vector<AdListener*> listeners = listeners_;
    for (AdListener* l : listeners) {
        // Only the address is compared, so a listener removed and destroyed during this round is
        // not dereferenced.
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
            continue;
        switch (note.kind) {
        case Note::Kind::Ready:
            l->on_ad_ready(note.text);
            break;
        case Note::Kind::Started:
            l->on_ad_started(note.text);
            break;
        case Note::Kind::Error:
            l->on_ad_error(note.text);
            break;
        case Note::Kind::Finished:
            l->on_ad_finished(note.text, note.result);
            break;
        }
    }
}

void LocalAdService::end(AdResult result) {
    // Callers check that an advert shows. The placement pointer is taken before the reset, and
    // stays valid because it points into config_.
    const LocalPlacement* p = showing_->placement;
    showing_.reset();
    pending_.push_back({Note::Kind::Finished, p->id, result});
    // The next advert of the placement loads.
    Slot* s = slot(p->id);
    s->loading = config_.load_seconds;
    s->loading_now = true;
}

bool LocalAdService::press_button() {
    if (!showing_ || !showing_->button_offered())
        return false;
    end(AdResult::Skipped);
    return true;
}

bool LocalAdService::end_advert(AdResult result) {
    if (!showing_)
        return false;
    end(result);
    return true;
}

bool LocalAdService::fail_advert(std::string message) {
    if (!showing_)
        return false;
    // Queued before end() adds its note, so listeners hear the error first and then the failed
    // finish.
    pending_.push_back({Note::Kind::Error, std::move(message)});
    end(AdResult::Failed);
    return true;
}

void LocalAdService::finish_loading() {
    // Only the time left is cleared; advance() makes the slot ready and queues the note, even when
    // called with 0 seconds.
    for (Slot& s : slots_)
        if (s.loading_now)
            s.loading = 0.f;
}

} // namespace sk
