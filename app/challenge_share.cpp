#include "app/challenge_share.h"

#include <cstdio>
#include <span>
#include <system_error>

#include <SDL.h>

#include "app/frontend.h"
#include "app/record_codec.h"
#include "app/scratch_dir.h"
#include "app/session.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_devices.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/file_io.h"
#include "game/input/bindings.h"
#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"
#include "game/scenes/challenges.h"
#include "game/scenes/scenes.h"
#include "game/ui/preferences.h"

namespace sk::app {

namespace {

constexpr const char* kSaveFile = "Data.binary";

/// "challenge=<link>" to paste after a page's address.
std::string link_line(const std::string& link) {
    return "index.html?challenge=" + link;
}

class FileSender final : public game::ChallengeSender {
  public:
    explicit FileSender(std::filesystem::path dir) : dir_(std::move(dir)) {}

    std::string share(const std::string& record, const game::RunSummary& run) override {
        std::string why;
        const std::string bytes = pack_challenge(record, run.first_frame, run.last_frame, why);
        if (bytes.empty())
            return "This run cannot be sent: " + why;
        const std::filesystem::path folder = dir_ / kChallengeFolder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::filesystem::path path = folder / ("Run-" + std::to_string(run.id) + kChallengeExtension);
        if (ec || !platform::write_file_atomically(path, bytes, why))
            return "The challenge could not be written in " + folder.string() + ": " +
                   (ec ? ec.message() : why);
        std::string line = "Challenge saved: " + path.string();
        // The link too, for a player in a browser: on the clipboard where there is one.
        if (const auto c = unpack_challenge(bytes, path.string(), why);
            c && SDL_WasInit(SDL_INIT_VIDEO) &&
            SDL_SetClipboardText(link_line(encode_challenge_link(challenge_terms(*c))).c_str()) == 0)
            line += " (its link is on the clipboard)";
        return line;
    }

  private:
    std::filesystem::path dir_;
};

} // namespace

game::ChallengeTerms challenge_terms(const Challenge& c) {
    game::ChallengeTerms t;
    t.seed = c.seed();
    for (const auto& [name, bytes] : c.recording.header.start_files) {
        if (name != kSaveFile)
            continue;
        const game::SaveReadResult read = game::decode_data_class(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        if (read.status == game::SaveReadStatus::Loaded)
            t.start = read.data;
    }
    const RunResult& r = c.sender();
    t.sender = {r.score, r.waves, r.kills, r.time};
    return t;
}

std::vector<std::pair<std::string, std::string>> challenge_start_files(const game::ChallengeTerms& terms) {
    std::vector<std::pair<std::string, std::string>> files;
    if (terms.start) {
        const std::vector<std::uint8_t> bytes = game::encode_data_class(*terms.start);
        files.emplace_back(kSaveFile, std::string(bytes.begin(), bytes.end()));
    }
    return files;
}

std::optional<OpenedChallenge> open_challenge(const Options& opt, std::string& why) {
    OpenedChallenge opened;
    if (!opt.challenge.empty()) {
        const std::optional<Challenge> c = read_challenge(opt.challenge, why);
        if (!c)
            return std::nullopt;
        opened.terms = challenge_terms(*c);
    } else {
        std::optional<game::ChallengeTerms> terms = game::decode_challenge_link(opt.challenge_link, why);
        if (!terms)
            return std::nullopt;
        opened.terms = std::move(*terms);
    }
    opened.start_files = challenge_start_files(opened.terms);
    return opened;
}

std::unique_ptr<Runtime> start_challenge_runtime(const OpenedChallenge& challenge,
                                                 const std::filesystem::path& dir,
                                                 std::function<void()> on_menu,
                                                 const std::function<void(Runtime&)>& before_scene) {
    Options opt;
    opt.seed = challenge.terms.seed;
    opt.scene = game::kArenaScene;
    opt.headless = true; // as for any run in a scratch directory: its pictures kept in the user's cache
    return start_runtime(opt, dir, [&](Runtime& runtime) {
        if (before_scene)
            before_scene(runtime);
        runtime.emplace_service<game::ChallengeRun>(runtime, challenge.terms.sender, std::move(on_menu));
    });
}

bool play_challenge_first(const OpenedChallenge& challenge, const Options& opt,
                          const std::filesystem::path& player_dir) {
    const ScratchDir scratch("sk-challenge");
    std::string why;
    RecordHeader start;
    start.start_files = challenge.start_files;
    // The player's own settings (controls, sound, motion) hold in the challenge too.
    for (const auto& [name, bytes] : read_record_start(player_dir).files)
        if (name == game::Preferences::kFileName)
            start.start_files.emplace_back(name, bytes);
    if (scratch.path().empty() || !platform::prepare_data_dir(scratch.path()) ||
        !write_record_start(start, scratch.path(), why)) {
        log::warning("The challenge cannot start: no scratch data directory " + why);
        return true;
    }
    Runtime* playing = nullptr;
    bool left = false;
    const auto runtime = start_challenge_runtime(
        challenge, scratch.path(),
        [&playing, &left] {
            left = true;
            if (playing)
                playing->quit();
        },
        [](Runtime& r) { install_input_devices(r, game::input::bindings()); });
    playing = runtime.get();
    Options windowed = opt;
    windowed.seconds.reset();
    log::info("Challenge: seed " + std::to_string(challenge.terms.seed) + ", score to beat " +
              std::to_string(static_cast<long long>(challenge.terms.sender.score)));
    run_windowed(*runtime, windowed);
    return left;
}

int share_record(const std::string& record_path) {
    const platform::FileRead read = platform::read_file(record_path, kLongestRecord);
    if (!read.ok()) {
        std::fprintf(stderr, "sourcekeeper: the record %s cannot be read: %s\n", record_path.c_str(),
                     platform::describe(read).c_str());
        return 1;
    }
    std::string why;
    // The whole record is the run: a --record session ends with its run.
    const std::optional<Recording> rec = parse_recording(read.bytes, why);
    const std::string bytes = rec ? pack_challenge(read.bytes, 0, rec->frames.size(), why) : std::string();
    const std::optional<Challenge> c =
        bytes.empty() ? std::nullopt : unpack_challenge(bytes, record_path, why);
    if (!c) {
        std::fprintf(stderr, "sourcekeeper: the record %s cannot be shared: %s\n", record_path.c_str(),
                     why.c_str());
        return 1;
    }
    std::filesystem::path out = record_path;
    out.replace_extension(kChallengeExtension);
    if (!platform::write_file_atomically(out, bytes, why)) {
        std::fprintf(stderr, "sourcekeeper: cannot write %s: %s\n", out.string().c_str(), why.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes (its record %zu)\n%s\n", out.string().c_str(), bytes.size(), read.bytes.size(),
                link_line(encode_challenge_link(challenge_terms(*c))).c_str());
    return 0;
}

void install_challenge_sender(Runtime& runtime) {
    game::install_challenges(runtime, std::make_unique<FileSender>(runtime.data_dir()));
}

} // namespace sk::app
