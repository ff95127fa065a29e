#pragma once
// Sending a run as a challenge: the file (challenge_file.h) written where the player can take it,
// and the web link's value that carries the same run's seed, start and result.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/challenge_file.h"
#include "app/options.h"
#include "game/progress/challenge_link.h"
#include "game/scenes/set_runs.h"

namespace sk {
class Runtime;
}

namespace sk::app {

/// Where SHARE writes challenges: a folder in the data directory.
inline constexpr const char* kChallengeFolder = "challenges";

/// What a challenge sets: its record's seed, the progress record it started from (none for a
/// first start) and the result it claims.
game::ChallengeTerms challenge_terms(const Challenge& challenge);

/// The start files a challenge's run begins from: the progress record of `terms` (nothing for a
/// first start). Settings and the list of runs stay the player's own.
std::vector<std::pair<std::string, std::string>> challenge_start_files(const game::ChallengeTerms& terms);

/// A challenge opened to be played: what it sets, and the files its run starts from.
struct OpenedChallenge {
    game::ChallengeTerms terms;
    std::vector<std::pair<std::string, std::string>> start_files;
    /// The sender's record, raced as a ghost (a file has it; a link carries none).
    std::string record;
};

/// The challenge the options name (--challenge FILE or --challenge-link VALUE); nothing, with the
/// one line that refuses it in `why`, when it is damaged, foreign or of other rules.
std::optional<OpenedChallenge> open_challenge(const Options& options, std::string& why);

/// The set run a challenge plays (game/scenes/set_runs.h): its seed and start, the sender's score
/// to beat, labelled.
game::SetRun challenge_set_run(const OpenedChallenge& challenge);

/// Asks the player's runtime `own` (set runs and challenges installed) for the challenge's run:
/// the program plays it after the frame, apart from the player's record, and the player is back
/// in the session when it is over. False when another run is asked already.
bool ask_challenge(Runtime& own, const OpenedChallenge& challenge);

/// The challenge file's bytes for the run of the session record `record` that holds its frames
/// [first, last): the record as it is when the run began its session in the arena, else the run
/// as a record of its own (run_of_session: its run's seed, its progress record at its first
/// frame). Empty with `why` when it cannot be sent.
std::string pack_run_challenge(const std::string& record, std::uint64_t first, std::uint64_t last,
                               std::string& why);

/// --share RECORD: writes RECORD's run as a challenge beside it (its name with .skchallenge) and
/// prints the file, its size and the link's value. Exit status 1, with one line, when it cannot.
int share_record(const std::string& record_path);

/// Puts SHARE's sender in place in the player's runtime `own` (saving in its data directory), and
/// the challenge runs' screens (install_challenge_runs).
void install_challenge_sender(Runtime& own);

/// Makes every challenge run `own` plays show the sender's result to beat and, at its end, both
/// results (MENU there ends the run).
void install_challenge_runs(Runtime& own);

} // namespace sk::app
