#pragma once
// A dash effect placed in the scene: plays its fade and removes itself after 3 game seconds.
#include "engine/core/component.h"

namespace sk::game {

class DashControl final : public Component {
public:
    void on_created() override;
};

} // namespace sk::game
