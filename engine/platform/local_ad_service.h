#pragma once
// An advertising service that serves its own adverts, with no network: an advert is a countdown of
// a few real seconds. A skippable advert offers its skip button after a moment; a rewarded one
// offers a close button from the start, and closing it before the end counts as skipped. An
// advert that runs its course ends as finished. Placements become ready a short load after
// initialize, and load again after each advert.
//
// This is the logic only; engine/ui/advert_panel draws the advert over the game and takes the
// taps on its button. Headless runs and tests drive the same logic: press_button() is the tap,
// end_advert() and fail_advert() end the advert with any outcome at once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ad_service.h"

namespace sk {

enum class AdKind { Skippable, Rewarded };

/// One placement the service serves.
struct LocalPlacement {
    std::string id;
    AdKind kind = AdKind::Skippable;
    /// Real seconds from start to finish.
    float seconds = 5.f;
    /// Skippable adverts: real seconds before the skip button shows.
    float skip_after = 2.f;
};

struct LocalAdsConfig {
    std::vector<LocalPlacement> placements;
    /// Real seconds a placement takes to load, after initialize and after each of its adverts.
    float load_seconds = 1.5f;
};

class LocalAdService final : public AdService {
  public:
    explicit LocalAdService(LocalAdsConfig config);
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    void initialize(std::string game_id, bool test_mode) override;
    void add_listener(AdListener& listener) override;
    void remove_listener(AdListener& listener) override;
    /// False while any advert shows: one advert at a time.
    bool is_ready(std::string_view placement) const override;
    /// A placement that is not ready (or unknown, or asked for before initialize) gets an error
    /// and finishes as failed. While another advert shows, only the error is told: the advert on
    /// screen keeps its own outcome.
    void show(std::string_view placement) override;
    bool is_showing() const override { return showing_.has_value(); }
    void advance(float real_seconds) override;

    /// The advert on screen.
    struct Showing {
        const LocalPlacement* placement = nullptr;
        float elapsed = 0.f;
        /// Whole seconds left, rounded up (what the countdown shows).
        int seconds_left() const;
        /// The skip (skippable) or close (rewarded) button is offered.
        bool button_offered() const;
    };
    const Showing* showing() const { return showing_ ? &*showing_ : nullptr; }

    /// A tap on the advert's button: ends it as skipped. Nothing happens (false) when no advert
    /// shows or its button is not offered yet.
    bool press_button();
    /// Ends the advert on screen now with this result (false when none shows).
    bool end_advert(AdResult result);
    /// The advert on screen breaks: the error, then finished as failed (false when none shows).
    bool fail_advert(std::string message);
    /// Skips the rest of every placement's load (each becomes ready at the next frame).
    void finish_loading();

    bool initialized() const { return initialized_; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }
    std::size_t listener_count() const { return listeners_.size(); }
    const LocalAdsConfig& config() const { return config_; }

  private:
    struct Slot {
        const LocalPlacement* placement;
        bool ready = false;
        float loading = 0.f; // real seconds left of the load while not ready
        bool loading_now = false;
    };
    struct Note {
        enum class Kind { Ready, Started, Error, Finished } kind;
        std::string text; // the placement, or the error message
        AdResult result = AdResult::Failed;
    };
    Slot* slot(std::string_view placement);
    const Slot* slot(std::string_view placement) const;
    void end(AdResult result);
    void deliver(const Note& note);

    LocalAdsConfig config_;
    std::vector<Slot> slots_;
    std::optional<Showing> showing_;
    std::vector<AdListener*> listeners_;
    std::vector<Note> pending_;
    bool initialized_ = false;
    std::string game_id_;
    bool test_mode_ = false;
};

} // namespace sk
