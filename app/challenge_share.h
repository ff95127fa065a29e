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
};

/// The challenge the options name (--challenge FILE or --challenge-link VALUE); nothing, with the
/// one line that refuses it in `why`, when it is damaged, foreign or of other rules.
std::optional<OpenedChallenge> open_challenge(const Options& options, std::string& why);

/// The runtime a challenge's run plays in: the challenge's seed, saving in `data_dir` (a scratch
/// one that holds the challenge's start files), the arena loaded with the sender's result to
/// beat; MENU on its results calls `on_menu`. `before_scene` as start_runtime's, before that.
std::unique_ptr<Runtime> start_challenge_runtime(const OpenedChallenge& challenge,
                                                 const std::filesystem::path& data_dir,
                                                 std::function<void()> on_menu,
                                                 const std::function<void(Runtime&)>& before_scene = {});

/// Plays a challenge in a window of its own, before the player's session: its runtime on a scratch
/// data directory (the player's settings copied in from `player_dir`; their record neither pays
/// nor loses), until MENU. False when the window was closed instead (the program ends then).
bool play_challenge_first(const OpenedChallenge& challenge, const Options& options,
                          const std::filesystem::path& player_dir);

/// --share RECORD: writes RECORD's run as a challenge beside it (its name with .skchallenge) and
/// prints the file, its size and the link's value. Exit status 1, with one line, when it cannot.
int share_record(const std::string& record_path);

/// Puts SHARE's sender in place for a runtime saving in `data_dir`.
void install_challenge_sender(Runtime& runtime);

} // namespace sk::app
