#pragma once
// The maths functions the simulation calls, the same to the last bit on every platform: written
// with float +, -, * and / alone, so that a run recorded in the browser replays to the same
// result on the desktop (glibc's and Emscripten's sinf, cosf and atan2f differ in the last bits).
// Cosmetic paths (sound, particles, painting, camera noise) keep the platform's library.
namespace sk::sim {

/// Radians. Within 2 ulp of the true value, or 1e-7 absolute near a zero, for |x| <= 8192;
/// beyond that reproducible but less accurate. NaN and infinities give NaN.
float sin(float x);
float cos(float x);
/// The angle of (x, y) in radians, in [-pi, pi], with the usual signed-zero and infinity cases.
float atan2(float y, float x);

/// The inputs and results every build must give to the bit (float bit patterns): sin and cos of
/// `x`, and atan2 of (`y`, `x`). The desktop's tests and the page's check both hold the build to them.
struct KnownSinCos {
    unsigned x, sin, cos;
};
struct KnownAtan2 {
    unsigned y, x, atan2;
};
extern const KnownSinCos kKnownSinCos[20];
extern const KnownAtan2 kKnownAtan2[16];
/// How many of the known values this build gets wrong (0 on a sound build).
int known_value_mismatches();

} // namespace sk::sim
