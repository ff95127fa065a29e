#pragma once
// Layers of objects as physics sees them: an object's layer (0-31) is its collision category, and
// a mask is a set of layers.
#include <cstdint>

namespace sk {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

constexpr LayerMask layer_bit(int layer) { return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u; }

} // namespace sk
