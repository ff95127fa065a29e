#include "app/recorder.h"

#include <nlohmann/json.hpp>

#include "app/record_codec.h"
#include "app/run_seed.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/platform/screen.h"
#include "game/scenes/run_observer.h"

namespace sk::app {

using nlohmann::json;

namespace {

constexpr int kFlushEvery = 60; // a crash loses at most a second of the record

bool same_touches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].finger_id != b[i].finger_id || a[i].phase != b[i].phase || a[i].position != b[i].position)
            return false;
    return true;
}

} // namespace

InputRecorder::InputRecorder(Runtime& runtime, const std::string& path, RecordHeader header,
                             std::vector<std::string> axes, std::vector<std::string> buttons)
    : runtime_(&runtime), file_(path, std::ios::binary | std::ios::trunc), out_(&file_), path_(path),
      axis_names_(std::move(axes)), button_names_(std::move(buttons)), axes_(axis_names_.size(), 0.f),
      buttons_(button_names_.size(), 0) {
    start(header);
}

InputRecorder::InputRecorder(Runtime& runtime, RecordHeader header, std::vector<std::string> axes,
                             std::vector<std::string> buttons)
    : runtime_(&runtime), out_(&memory_), path_("(in memory)"), axis_names_(std::move(axes)),
      button_names_(std::move(buttons)), axes_(axis_names_.size(), 0.f), buttons_(button_names_.size(), 0) {
    start(header);
}

void InputRecorder::start(const RecordHeader& header) {
    // A runtime that reseeds its runs records by that rule's version; one that does not (a
    // record replayed by the rule before it) by the version before.
    starts_ = runtime_->find_service<RunStarts>();
    *out_ << header_line(header, starts_ ? kRecordVersion : kRecordVersionBeforeReseed);
    out_->flush();
    ok_ = static_cast<bool>(*out_);
    if (!ok_) {
        error_ = "cannot write the record " + path_;
        return;
    }
    runtime_->service<EventSinks>().add_first(this);
    run_ = std::make_unique<game::RunObserver>(*runtime_);
}

std::string InputRecorder::end_line() const {
    return app::end_line(frames_, result(), starts_ ? &starts_->frames : nullptr);
}

std::string InputRecorder::text() const {
    return memory_.str() + end_line();
}

InputRecorder::~InputRecorder() {
    // Other services may be gone already: the sinks are not touched here.
    finish();
}

bool InputRecorder::handle(const SDL_Event& event) {
    if (!ok_ || finished_)
        return false;
    std::string line = encode_event(event);
    if (!line.empty())
        pending_events_.push_back(std::move(line));
    return false;
}

void InputRecorder::begin_frame() {
    if (!ok_ || finished_)
        return;
    // First among the sinks again: one added in front since (an advert's panel) may use events up.
    auto& sinks = runtime_->service<EventSinks>();
    sinks.remove(this);
    sinks.add_first(this);

    // The frame time exactly as the runtime was given it: replayed, the game and the real clock
    // each add up the same, whatever their bases (a run's game time starts again at 0).
    const double dt = frame_seconds_ ? *frame_seconds_ : runtime_->clock().real_frame_seconds();

    const InputState& in = runtime_->service<InputState>();
    json f = json::object();
    if (dt != last_dt_) {
        f["dt"] = dt;
        last_dt_ = dt;
    }
    for (std::size_t i = 0; i < axis_names_.size(); ++i) {
        const float v = in.axis(axis_names_[i]);
        if (v != axes_[i])
            f["a"][axis_names_[i]] = axes_[i] = v;
    }
    for (std::size_t i = 0; i < button_names_.size(); ++i) {
        const int code = button_code(in, button_names_[i]);
        if (code != buttons_[i])
            f["b"][button_names_[i]] = buttons_[i] = code;
    }
    if (in.pointer_position() != pointer_) {
        pointer_ = in.pointer_position();
        f["p"] = {pointer_.x, pointer_.y};
    }
    if (const int code = pointer_code(in); code != pointer_held_)
        f["ph"] = pointer_held_ = code;
    if (!same_touches(in.touches(), touches_)) {
        touches_ = in.touches();
        json list = json::array();
        for (const Touch& t : touches_)
            list.push_back({t.finger_id, static_cast<int>(t.phase), t.position.x, t.position.y});
        f["t"] = std::move(list);
    }
    if (const InputDevices* devices = runtime_->find_service<InputDevices>()) {
        if (devices->window_size() != window_) {
            window_ = devices->window_size();
            f["w"] = {window_.x, window_.y};
        }
    }
    if (const Screen* screen = runtime_->find_service<Screen>()) {
        if (screen->window_size() != screen_) {
            screen_ = screen->window_size();
            f["s"] = {screen_.x, screen_.y};
        }
    }
    if (!pending_events_.empty()) {
        json list = json::array();
        for (const std::string& e : pending_events_)
            list.push_back(json::parse(e));
        pending_events_.clear();
        f["e"] = std::move(list);
    }
    *out_ << f.dump() << '\n';
    if (++frames_ % kFlushEvery == 0)
        out_->flush();
    if (!*out_) {
        ok_ = false;
        error_ = "the record " + path_ + " could not be written on";
        log::error(error_);
    }
}

void InputRecorder::end_frame() {
    if (run_ && !finished_)
        run_->after_frame();
}

RunResult InputRecorder::result() const {
    RunResult r;
    if (run_) {
        r.score = run_->score();
        r.waves = run_->waves_started();
        r.kills = static_cast<long long>(run_->kills());
        r.trace = trace_text(run_->trace());
    }
    r.time = runtime_->clock().time();
    return r;
}

void InputRecorder::finish() {
    if (finished_ || (out_ == &file_ && !file_.is_open()))
        return;
    finished_ = true;
    if (ok_)
        *out_ << end_line();
    if (out_ == &file_)
        file_.close(); // writes what is still buffered: a full disk may show only now
    if (ok_ && !*out_) {
        ok_ = false;
        error_ = "the record " + path_ + " could not be written on";
        log::error(error_);
    }
}

} // namespace sk::app
