/*
 * Ties the game's run keeper to the session's recorder. install_run_records() places the recorder
 * and a watch request among the runtime's services and hands the keeper an adapter over both.
 * Through it the keeper reads the record so far, or asks for a run to be watched, which only fills
 * in the request.
 */
#include "app/run_records.h"

#include <memory>
#include <string>

#include "app/record_codec.h"
#include "app/recorder.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/input/bindings.h"
#include "game/scenes/run_keeper.h"

namespace sk::app {

namespace {

// Owns neither the recorder nor the request; both must outlive it.
class SessionRecords final : public game::RunRecords {
  public:
    SessionRecords(InputRecorder& recorder, WatchRequest& request, bool can_watch)
        : recorder_(&recorder), request_(&request), can_watch_(can_watch) {}
    bool can_watch() const override { return can_watch_; }

    // A recorder that has failed gives an empty text instead of a partial record.
    std::string record_so_far() override { return recorder_->ok() ? recorder_->text() : std::string(); }
    std::uint64_t frames_recorded() const override { return recorder_->frames(); }

    bool watch(const std::string& record, const game::RunSummary& run) override {
        std::string why;
        // Parsed before the request is touched, so a record that cannot be read leaves an earlier
        // request as it was.
        std::optional<Recording> recording = parse_recording(record, why);
        if (!recording) {
            log::warning("The run " + std::to_string(run.id) + " cannot be watched: " + why);
            return false;
        }
        request_->recording = std::move(recording);
        request_->run = run;
        return true;
    }

  private:
    InputRecorder* recorder_;
    WatchRequest* request_;
    bool can_watch_;
};

} // namespace

// Names come from the binding table, so a control added there is recorded with no change here.
std::vector<std::string> recorded_axes() {
    std::vector<std::string> names;
    for (const auto& a : game::input::bindings().axes)
        names.push_back(a.axis);
    return names;
}

std::vector<std::string> recorded_buttons() {
    std::vector<std::string> names;
    for (const auto& b : game::input::bindings().buttons)
        names.push_back(b.button);
    return names;
}

SessionStart session_start(const std::filesystem::path& data_dir, std::uint64_t seed, int scene) {
    // Files and digest come from the same read, so the header's digest matches the bytes it
    // carries.
    const RecordStart start = read_record_start(data_dir);
    SessionStart s;
    s.header.seed = seed;
    s.header.scene = scene;
    s.header.data_digest = start.digest;
    s.header.start_files = start.files;
    s.header.has_start = true;
    s.header.game_version = SK_VERSION;
    return s;
}

// The recorder sees only what was written to the input state before its turn, so call this after
// the services that write input are in place.
game::RunKeeper& install_run_records(Runtime& runtime, const SessionStart& start, bool can_watch) {
    auto& recorder =
        runtime.emplace_service<InputRecorder>(runtime, start.header, recorded_axes(), recorded_buttons());
    auto& request = runtime.emplace_service<WatchRequest>();
    return game::install_run_keeper(runtime, std::make_unique<SessionRecords>(recorder, request, can_watch));
}

} // namespace sk::app
