#pragma once
// The advertising service: video adverts by placement, shown on request, with their outcome told
// to listeners. The runtime holds one (Advertising) and drives it every frame in real time, so
// adverts play and end while the game time scale is 0; every notification is delivered from
// there, on the thread that runs the frame, never from inside initialize, show or a listener.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/service.h"

namespace sk {

class Clock;
class Runtime;

/// How an advert ended.
enum class AdResult { Failed, Skipped, Finished };

/// What a listener hears. Hooks do nothing by default.
///
/// A listener is owned by its maker and must be removed from the service before it goes; once
/// removed it hears nothing more, not even what was already on its way that frame. A listener
/// may add or remove listeners and call show from inside a hook; what that causes is delivered at
/// the next frame.
class AdListener {
  public:
    virtual ~AdListener() = default;
    /// An advert of the placement can be shown now.
    virtual void on_ad_ready(const std::string& /*placement*/) {}
    /// An advert of the placement is on screen.
    virtual void on_ad_started(const std::string& /*placement*/) {}
    /// Something went wrong (a show that could not be served, for one).
    virtual void on_ad_error(const std::string& /*message*/) {}
    /// The advert of the placement is over.
    virtual void on_ad_finished(const std::string& /*placement*/, AdResult /*result*/) {}
};

class AdService {
  public:
    virtual ~AdService() = default;

    /// Prepares adverts for the placements of the game. A service already initialised keeps its
    /// first identifier and its adverts.
    virtual void initialize(std::string game_id, bool test_mode) = 0;
    /// Adding a listener that is already there changes nothing.
    virtual void add_listener(AdListener& listener) = 0;
    virtual void remove_listener(AdListener& listener) = 0;
    /// True when an advert of the placement can be shown now.
    virtual bool is_ready(std::string_view placement) const = 0;
    /// Shows an advert of the placement; the outcome arrives as notifications.
    virtual void show(std::string_view placement) = 0;
    /// True while an advert is on the screen (a scene change waits for it to end).
    virtual bool is_showing() const = 0;
    /// The runtime's frame: `real_seconds` since the last one. Notifications go out here.
    virtual void advance(float real_seconds) = 0;
};

/// The runtime's advertising service: holds the implementation and drives it at the start of
/// every frame with the frame's real time.
class Advertising final : public RuntimeService {
  public:
    Advertising(const Clock& clock, std::unique_ptr<AdService> service);

    AdService& service() const { return *service_; }
    void begin_frame() override;

  private:
    const Clock* clock_;
    std::unique_ptr<AdService> service_;
};

/// Puts the service in place as the runtime's advertising service (replacing any other).
AdService& install_advertising(Runtime& runtime, std::unique_ptr<AdService> service);
/// The runtime's advertising service, or null when none is in place.
AdService* find_advertising(const Runtime& runtime);

} // namespace sk
