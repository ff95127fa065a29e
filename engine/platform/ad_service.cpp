/*
 * Hands the frame's real elapsed time from the clock to the advertising implementation held here,
 * and installs or finds that holder among the runtime's services.
 */
#include "engine/platform/ad_service.h"

#include "engine/core/clock.h"
#include "engine/core/runtime.h"

namespace sk {

// The clock is kept by pointer, so it must outlive this object.
Advertising::Advertising(const Clock& clock, std::unique_ptr<AdService> service)
    : clock_(&clock), service_(std::move(service)) {}

void Advertising::begin_frame() {
    service_->advance(clock_->real_delta_time());
}

AdService& install_advertising(Runtime& runtime, std::unique_ptr<AdService> service) {
    return runtime.emplace_service<Advertising>(runtime.clock(), std::move(service)).service();
}

AdService* find_advertising(const Runtime& runtime) {
    Advertising* ads = runtime.find_service<Advertising>();
    return ads ? &ads->service() : nullptr;
}

} // namespace sk
