#pragma once
// A run of the game as seen from outside, frame by frame: what a run report reads (the kills, the
// waves, the player, the Source, the score and the payout), so that the program around the game
// needs none of the components that hold them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace sk {
class Runtime;
class Scene;
} // namespace sk

namespace sk::game {

class HighScore;
class PlayerMovemnt;
class Point;
class SourceHealth;
class Spawners;

/// The coins the save file holds: none when it cannot be read, with `problem` naming the file and
/// saying why.
struct SavedCoins {
    std::optional<float> coins;
    std::string problem;
};

class RunObserver final {
  public:
    /// Starts watching the runtime's scene (its balance as the run begins).
    explicit RunObserver(Runtime& runtime);
    ~RunObserver();
    RunObserver(const RunObserver&) = delete;
    RunObserver& operator=(const RunObserver&) = delete;

    /// After every frame: takes up a new scene and reads what it shows.
    void after_frame();

    /// The arena's run has ended (the death screen).
    bool run_over() const { return run_over_; }
    /// Waves the spawner began.
    int waves_started() const { return waves_; }
    /// Enemies seen with no health left, in this scene and the ones before it (apart from the score).
    std::uint64_t kills() const { return kills_before_ + dead_.size(); }
    float score() const { return score_; }
    /// The record's balance when the run began.
    float coins_before() const { return coins_before_; }
    float source_health() const { return source_health_; }
    float player_health() const { return player_health_; }
    float player_shield() const { return player_shield_; }
    /// The most enemies alive at once.
    std::size_t enemies_alive_max() const { return enemies_max_; }
    /// A digest of the run frame by frame (the player's place and health, the Source's health,
    /// the score, the kills, the waves): two runs of one trace went the same way all along, not
    /// only to the same end.
    std::uint64_t trace() const { return trace_; }

    /// The balance as the save file in `data_dir` holds it, read with no side effect: a read that
    /// fails is said, never filled in from the game's memory.
    static SavedCoins saved_coins(const std::filesystem::path& data_dir);

  private:
    void find_parts(Scene& scene);

    Runtime* runtime_;
    HighScore* record_ = nullptr;
    PlayerMovemnt* player_ = nullptr;
    SourceHealth* source_ = nullptr;
    Spawners* spawners_ = nullptr;
    Point* points_ = nullptr;

    bool have_coins_before_ = false;
    float coins_before_ = 0.f;
    int waves_ = 0;
    float score_ = 0.f;
    bool run_over_ = false;
    float source_health_ = 0.f;
    float player_health_ = 0.f;
    float player_shield_ = 0.f;
    std::uint64_t kills_before_ = 0; ///< in scenes before this one
    std::set<std::uint64_t> dead_;   ///< enemies of this scene seen dying, by object id
    std::size_t enemies_max_ = 0;
    std::uint64_t trace_ = 0xCBF29CE484222325ull;
};

} // namespace sk::game
