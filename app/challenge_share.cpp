/*
 * Connects challenge files and links with the game, for sending a run and for playing one
 * received. On the way out, pack_run_challenge cuts the run out of its session when needed, and
 * FileSender or share_record writes the file and makes its link. On the way in, open_challenge
 * reduces a file or a link to the same terms, and ask_challenge starts them as a set run. The
 * sender's result waits in the player's own runtime as AskedChallenge until the hook of
 * install_challenge_runs passes it to the run's runtime, so it must be stored before play is
 * called.
 */
#include "app/challenge_share.h"

#include <cstdio>
#include <span>
#include <system_error>

#include <SDL.h>

#include "app/record_codec.h"
#include "app/run_record.h"
#include "app/set_run.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/file_io.h"
#include "game/progress/nrbf_reader.h"
#include "game/progress/nrbf_writer.h"
#include "game/scenes/challenges.h"

namespace sk::app {

namespace {

// The start file that holds the player's progress. It is the one that travels in the terms;
// settings are taken from whoever plays.
constexpr const char* kSaveFile = "Data.binary";
constexpr const char* kSettingsFile = "Settings.json";

/// "challenge=<link>" to paste after a page's address.
std::string link_line(const std::string& link) {
    return "index.html?challenge=" + link;
}

// Marks a set run as a challenge: challenge_set_run writes it and the hook in
// install_challenge_runs leaves runs of any other kind alone.
constexpr const char* kChallengeKind = "challenge";

/// The sender's result of the challenge asked last in the player's runtime, for its run's screens.
struct AskedChallenge final : RuntimeService {
    game::SenderResult sender;
};

// Writes challenges into a folder under the data directory it was made with.
class FileSender final : public game::ChallengeSender {
  public:
    explicit FileSender(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The returned line is what the player is told, for success and failure alike, so there is no
    // separate error result.
    std::string share(const std::string& record, std::uint64_t first, std::uint64_t last,
                      const std::string& name) override {
        std::string why;
        const std::string bytes = pack_run_challenge(record, first, last, why);
        if (bytes.empty())
            return "This run cannot be sent: " + why;
        const std::filesystem::path folder = dir_ / kChallengeFolder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::filesystem::path path = folder / (name + kChallengeExtension);
        // A folder that could not be made skips the write, and the message then takes its reason
        // from ec, otherwise from `why`. A folder that already exists is no error.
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

// A save that does not decode leaves `start` empty, which then means a run without a save of its
// own. Start files with other names are passed over.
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
    // Filled by position, so the order must match the fields of SenderResult.
    t.sender = {r.score, r.waves, r.kills, r.time};
    return t;
}

// The way back from challenge_terms: the save is encoded anew from its data, and without one the
// list is empty.
std::vector<std::pair<std::string, std::string>> challenge_start_files(const game::ChallengeTerms& terms) {
    std::vector<std::pair<std::string, std::string>> files;
    if (terms.start) {
        const std::vector<std::uint8_t> bytes = game::encode_data_class(*terms.start);
        files.emplace_back(kSaveFile, std::string(bytes.begin(), bytes.end()));
    }
    return files;
}

// A file takes precedence when both a file and a link are given. A link carries no recording, so
// `record` stays empty for it and there is nothing to race against but the score.
std::optional<OpenedChallenge> open_challenge(const Options& opt, std::string& why) {
    OpenedChallenge opened;
    if (!opt.challenge.empty()) {
        const std::optional<Challenge> c = read_challenge(opt.challenge, why);
        if (!c)
            return std::nullopt;
        opened.terms = challenge_terms(*c);
        // Raced from the arena's start: a record that is the run from its first frame.
        if (c->first_frame <= 1)
            opened.record = c->record;
    } else {
        std::optional<game::ChallengeTerms> terms = game::decode_challenge_link(opt.challenge_link, why);
        if (!terms)
            return std::nullopt;
        opened.terms = std::move(*terms);
    }
    // Built from the terms for both sources, so a file and its link start the run from the same
    // files.
    opened.start_files = challenge_start_files(opened.terms);
    return opened;
}

game::SetRun challenge_set_run(const OpenedChallenge& challenge) {
    game::SetRun run;
    run.kind = kChallengeKind;
    run.seed = challenge.terms.seed;
    run.start_files = challenge.start_files;
    run.to_beat = challenge.terms.sender.score;
    run.record_to_race = challenge.record;
    run.label = "CHALLENGE - seed " + std::to_string(challenge.terms.seed);
    return run;
}

// Returns false when the runtime has no SetRuns service, before anything is stored.
bool ask_challenge(Runtime& own, const OpenedChallenge& challenge) {
    auto* runs = own.find_service<game::SetRuns>();
    if (!runs)
        return false;
    // Stored before play, since the hook looks it up while the run's runtime is being set up.
    // Asking for another challenge overwrites it.
    own.service<AskedChallenge>().sender = challenge.terms.sender;
    // A copy for the callback, which may run after the caller's `challenge` is gone.
    const double to_beat = challenge.terms.sender.score;
    game::SetRun run = challenge_set_run(challenge);
    // The player's own settings (controls, sound, motion) hold in the challenge too.
    for (const auto& [name, bytes] : read_record_start(own.data_dir()).files)
        if (name == kSettingsFile)
            run.start_files.emplace_back(name, bytes);
    // A run that was left early logs nothing. The casts drop the fraction of a score for the log.
    return runs->play(std::move(run), [to_beat](Runtime&, const game::SetRunOutcome& out) {
        if (out.finished)
            log::info("Challenge over: " + std::to_string(static_cast<long long>(out.result.score)) +
                      " against " + std::to_string(static_cast<long long>(to_beat)));
    });
}

// A run that starts part of the way into a session is cut out first, so that the receiver gets a
// record beginning with the run itself.
std::string pack_run_challenge(const std::string& record, std::uint64_t first, std::uint64_t last,
                               std::string& why) {
    std::optional<Recording> session = parse_recording(record, why);
    // A run that began its session in the arena is its record (and a record that does not hold
    // together is refused by pack_challenge with its reason).
    const std::optional<std::uint64_t> start =
        session && session->complete && other_rules(session->header, "shared").empty()
            ? run_start(*session, first)
            : std::nullopt;
    if (!start || *start == 0)
        return pack_challenge(record, first, last, why);
    // After the cut the frames are those of a new record, so `first` and `last` no longer apply
    // and the whole of it is packed.
    const std::optional<Recording> run = run_of_session(*session, first, last, why);
    if (!run)
        return {};
    return pack_challenge(encode_recording(*run), 0, game::kWholeRecord, why);
}

// Writes the challenge beside its record and prints the sizes and the link. The exit code is 1 if
// the record cannot be read, shared or written.
int share_record(const std::string& record_path) {
    const platform::FileRead read = platform::read_file(record_path, kLongestRecord);
    if (!read.ok()) {
        std::fprintf(stderr, "sourcekeeper: the record %s cannot be read: %s\n", record_path.c_str(),
                     platform::describe(read).c_str());
        return 1;
    }
    std::string why;
    // A --record session ends with its run: the last begun in it.
    const std::optional<Recording> rec = parse_recording(read.bytes, why);
    // A session that lists no runs is taken from its first frame.
    const std::uint64_t first = rec && !rec->runs.empty() ? rec->runs.back() : 0;
    // If parsing failed, `why` already holds the reason, and the empty bytes lead to the message
    // below.
    const std::string bytes =
        rec ? pack_run_challenge(read.bytes, first, rec->frames.size(), why) : std::string();
    // The new file is read back before it is written: this proves that it opens again and supplies
    // the terms for the link.
    const std::optional<Challenge> c =
        bytes.empty() ? std::nullopt : unpack_challenge(bytes, record_path, why);
    if (!c) {
        std::fprintf(stderr, "sourcekeeper: the record %s cannot be shared: %s\n", record_path.c_str(),
                     why.c_str());
        return 1;
    }
    std::filesystem::path out = record_path;
    // Replaces the last extension, so "best.txt" becomes "best.skchallenge".
    out.replace_extension(kChallengeExtension);
    if (!platform::write_file_atomically(out, bytes, why)) {
        std::fprintf(stderr, "sourcekeeper: cannot write %s: %s\n", out.string().c_str(), why.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes (its record %zu)\n%s\n", out.string().c_str(), bytes.size(), read.bytes.size(),
                link_line(encode_challenge_link(challenge_terms(*c))).c_str());
    return 0;
}

void install_challenge_sender(Runtime& own) {
    game::install_challenges(own, std::make_unique<FileSender>(own.data_dir()));
    install_challenge_runs(own);
}

// Registers a hook that gives each challenge run, before its scene starts, the result it has to
// beat.
void install_challenge_runs(Runtime& own) {
    own.service<SetRunSetup>().before_scene.push_back([&own](Runtime& runtime, const game::SetRun& run) {
        if (run.kind != kChallengeKind)
            return;
        // Looked up when a run starts, not at installation, so it finds the challenge asked last.
        // Without one, the score comes from the run's to_beat and the other figures stay at their
        // defaults.
        const AskedChallenge* asked = own.find_service<AskedChallenge>();
        game::SenderResult sender = asked ? asked->sender : game::SenderResult{};
        if (!asked && run.to_beat)
            sender.score = *run.to_beat;
        // MENU on the results ends the run as leaving its arena does.
        runtime.emplace_service<game::ChallengeRun>(runtime, sender, [&runtime] { runtime.quit(); });
    });
}

} // namespace sk::app
