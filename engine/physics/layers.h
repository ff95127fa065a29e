#pragma once
// Layers of objects as physics sees them: an object's layer is its collision category, and a mask
// is a set of layers. Box2D's filters hold 16 categories, so there are 16 layers (0-15), one filter
// bit each; a layer outside them is refused (PhysicsWorld::filter_of), never folded onto another.
#include <cstdint>

namespace sk {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 16;
inline constexpr LayerMask kAllLayers = 0xFFFFu;

constexpr bool valid_layer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}
/// The layer's bit; 0 for a layer outside 0-15.
constexpr LayerMask layer_bit(int layer) {
    return valid_layer(layer) ? (1u << layer) : 0u;
}

} // namespace sk
