#pragma once
// Where things stand in the arena, in world units (the player runs 20 units a second; y is up and
// the floor's top is at y = 0).
#include <array>

#include <glm/vec2.hpp>

namespace sk::game::arena {

inline constexpr float kHalfWidth = 34.f;      // walls stand just outside
inline constexpr float kFloorThickness = 2.f;
inline constexpr float kWallHeight = 30.f;
inline constexpr float kBarrierY = -12.f;      // below the floor: whatever falls out is gone
inline constexpr glm::vec2 kSourceCenter{0.f, 1.6f};
inline constexpr glm::vec2 kSourceSize{2.4f, 3.2f};
inline constexpr glm::vec2 kPlayerStart{-8.f, 1.f};
inline constexpr glm::vec2 kPlayerSize{1.f, 1.f};
inline constexpr glm::vec2 kRightSpawn{30.f, 2.f};
inline constexpr glm::vec2 kLeftSpawn{-30.f, 2.f};

struct Platform {
    glm::vec2 center;
    float width;
};
// Low platforms one jump up, a high one two jumps up over the Source.
inline constexpr std::array<Platform, 5> kPlatforms{{
    {{-18.f, 3.5f}, 7.f},
    {{18.f, 3.5f}, 7.f},
    {{-8.f, 6.5f}, 6.f},
    {{8.f, 6.5f}, 6.f},
    {{0.f, 9.5f}, 5.f},
}};
inline constexpr float kPlatformThickness = 0.6f;

} // namespace sk::game::arena
