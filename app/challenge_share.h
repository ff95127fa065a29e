#pragma once
// Sending a run as a challenge: the file (challenge_file.h) written where the player can take it,
// and the web link's value that carries the same run's seed, start and result.
#include <filesystem>
#include <optional>
#include <string>

#include "app/challenge_file.h"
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

/// --share RECORD: writes RECORD's run as a challenge beside it (its name with .skchallenge) and
/// prints the file, its size and the link's value. Exit status 1, with one line, when it cannot.
int share_record(const std::string& record_path);

/// Puts SHARE's sender in place for a runtime saving in `data_dir`.
void install_challenge_sender(Runtime& runtime);

} // namespace sk::app
