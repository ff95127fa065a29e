// Eleven gun silhouettes, side view, barrel to the right. Each is told apart by its outline
// first (length, barrels, magazine, stock) and by its accent colour second.
#include <functional>

#include "game/content/art_kit.h"
#include "game/content/gun_catalogue.h"

namespace sk::game::content::kit {

namespace {

using glm::vec2;
using glm::vec4;

// Four neutral tones are shared by the guns below. Accent colours are written inline in each gun's
// part list, so changing one of these constants recolours several guns at once.
const vec4 kMetal = rgb(0x4A5468);
const vec4 kDark = rgb(0x2B3140);
const vec4 kLight = rgb(0x8FA3BF);
// The lighter wood goes on stocks and handguards, the darker one on pistol grips, which keeps the
// grip readable where both meet on the same gun.
const vec4 kWood = rgb(0xB8692F);
const vec4 kWoodDark = rgb(0x8A4A1F);

// A horizontal tube along pixel row y. The round caps add r beyond both x values, so bar(60, 210,
// 47, 7) covers columns 53 to 217 and rows 40 to 54.
Shape bar(float x0, float x1, float y, float r) {
    return shape::capsule({x0, y}, {x1, y}, r);
}
// Takes a centre and half extents, not a corner and a size: rect(96, 36, 76, 18) spans columns 20
// to 172 and rows 18 to 54. A non-zero deg tilts the box about its centre, as the magazines of a
// few guns do.
Shape rect(float cx, float cy, float hw, float hh, float r = 3.f, float deg = 0.f) {
    return shape::box({cx, cy}, {hw, hh}, r, deg);
}
// Corner points are picture pixels with y growing downward, listed in order around the outline.
// The list is taken by value so it can be moved on into the shape.
Shape poly(std::vector<vec2> pts, float r = 2.f) {
    return shape::polygon(std::move(pts), r);
}

// One gun's drawing plan. Part coordinates are pixels of a w by h picture, while grip is a
// fraction of the width and barrel_y a pixel row. paint_guns combines these with the catalogue's
// muzzle to get the size in local units, so no world size is stored here.
struct GunSpec {
    // Serves as the picture's name and as the key for the catalogue lookup in paint_guns, which
    // reads the muzzle straight from the result. It must therefore be a name the catalogue knows.
    // paint_pickups also appends it to "pickup_".
    const char* name;
    // Only the ratio of these two reaches the final size. Doubling both, along with the part
    // coordinates and barrel_y, gives a sharper picture of the same local size.
    int w, h;
    /// Share of the width left of the pivot (the grip).
    float grip;
    /// Pixel row of the barrel's centre line.
    float barrel_y;
    // Builds the part list on demand, listed from back to front: a later part covers an earlier
    // one where they overlap. Moving an entry can hide a detail such as a stripe or a grip panel.
    std::function<std::vector<Part>()> parts;
};

// Builds a fresh table on every call, in the same order as kGunNames. When adding a gun, keep the
// front of its barrel close to the picture's right edge, because paint_guns places that edge on
// the muzzle. Choose grip to suit the hand position: for "Ar" 0.35 of 256 is column 89.6, within
// the top edge of the grip polygon, which runs from 80 to 100. The designated initialisers have to
// follow the field order of GunSpec.
std::vector<GunSpec> specs() {
    return {
        {.name = "pump",
         .w = 224,
         .h = 96,
         .grip = 0.25f,
         .barrel_y = 30.f,
         .parts =
             [] {
                 // Sawed-off: two short barrels, pistol grip, no stock, orange pump.
                 return std::vector<Part>{
                     part(bar(60, 218, 30, 8), kMetal),
                     part(bar(60, 210, 47, 7), kDark),
                     part(rect(56, 40, 30, 17, 4), kLight),
                     part(poly({{34, 52}, {64, 52}, {54, 90}, {22, 90}}, 4), kWoodDark),
                     part(rect(150, 52, 26, 10, 4), rgb(0xF07B2E)),
                     part(rect(56, 36, 22, 3, 1), rgb(0xF07B2E)),
                 };
             }},
        {.name = "Ar",
         .w = 256,
         .h = 96,
         .grip = 0.35f,
         .barrel_y = 36.f,
         .parts =
             [] {
                 // Assault rifle: straight magazine, carry handle, blue stock.
                 return std::vector<Part>{
                     part(bar(150, 250, 36, 5), kDark),
                     part(rect(110, 40, 58, 15), kMetal),
                     part(rect(186, 40, 30, 10), kLight),
                     part(rect(110, 19, 26, 5, 2), kDark),
                     part(rect(120, 72, 10, 20, 2, 8), kDark),
                     part(poly({{54, 28}, {6, 32}, {6, 66}, {54, 56}}, 3), rgb(0x3E7BFA)),
                     part(poly({{80, 52}, {100, 52}, {94, 86}, {74, 86}}, 3), kDark),
                     part(rect(108, 38, 36, 3, 1), rgb(0x6FA0FF)),
                 };
             }},
        {.name = "sniper",
         .w = 320,
         .h = 88,
         .grip = 0.3f,
         .barrel_y = 40.f,
         .parts =
             [] {
                 // Very long and thin, big scope, bipod, green stock.
                 return std::vector<Part>{
                     part(bar(150, 316, 40, 4), kDark),
                     part(rect(306, 40, 10, 7, 2), kMetal),
                     part(rect(120, 44, 50, 11), kMetal),
                     part(bar(86, 170, 20, 9), kDark),
                     part(shape::circle({172, 20}, 7), rgb(0x5CF2FF)),
                     part(rect(110, 32, 5, 5, 1), kDark),
                     part(rect(146, 32, 5, 5, 1), kDark),
                     part(poly({{72, 38}, {6, 36}, {4, 66}, {26, 68}, {72, 56}}, 3), rgb(0x2E8B57)),
                     part(poly({{92, 52}, {110, 52}, {104, 80}, {86, 80}}, 3), kDark),
                     part(shape::capsule({252, 46}, {238, 80}, 2.5f), kMetal),
                     part(shape::capsule({252, 46}, {266, 80}, 2.5f), kMetal),
                 };
             }},
        {.name = "Ar+",
         .w = 288,
         .h = 112,
         .grip = 0.45f,
         .barrel_y = 40.f,
         .parts =
             [] {
                 // Sci-fi bullpup: one long pale body, magazine behind the grip, foregrip, tall sight.
                 return std::vector<Part>{
                     part(bar(236, 284, 40, 6), kDark),
                     part(poly({{8, 30}, {228, 26}, {250, 38}, {250, 54}, {30, 64}, {8, 58}}, 4),
                          rgb(0xDCE4F2)),
                     part(bar(40, 220, 40, 4), rgb(0x3DF5FF)),
                     part(rect(62, 80, 12, 18, 2, 10), kDark),
                     part(poly({{118, 60}, {138, 60}, {132, 96}, {112, 96}}, 3), kDark),
                     part(rect(206, 72, 7, 16, 2), kDark),
                     part(poly({{96, 24}, {170, 24}, {160, 6}, {108, 6}}, 3), kDark),
                     part(shape::circle({164, 14}, 4.f), rgb(0xFF3B5C)),
                 };
             }},
        {.name = "GatlingGun",
         .w = 288,
         .h = 112,
         .grip = 0.3f,
         .barrel_y = 52.f,
         .parts =
             [] {
                 // Three barrels in a clamp, yellow motor, drum underneath.
                 return std::vector<Part>{
                     part(bar(120, 282, 38, 6), kMetal),
                     part(bar(120, 282, 52, 6), kLight),
                     part(bar(120, 282, 66, 6), kMetal),
                     part(rect(204, 52, 7, 24, 2), kDark),
                     part(rect(272, 52, 6, 24, 2), kDark),
                     part(rect(96, 52, 40, 28, 8), rgb(0xE5B02D)),
                     part(shape::circle({72, 88}, 21), kDark),
                     part(shape::circle({72, 88}, 9), kMetal),
                     part(bar(66, 124, 18, 6), kDark),
                     part(poly({{40, 44}, {60, 44}, {52, 76}, {32, 76}}, 3), kDark),
                 };
             }},
        {.name = "Bazooka",
         .w = 320,
         .h = 96,
         .grip = 0.35f,
         .barrel_y = 44.f,
         .parts =
             [] {
                 // A fat olive tube with flared ends and a hazard band.
                 return std::vector<Part>{
                     part(bar(36, 298, 44, 16), rgb(0x6B8E23)),
                     part(rect(302, 44, 14, 22, 4), rgb(0x4E6B17)),
                     part(rect(22, 44, 14, 21, 4), rgb(0x4E6B17)),
                     part(rect(214, 44, 10, 17, 2), rgb(0xFFD23F)),
                     part(rect(150, 20, 9, 9, 2), kDark),
                     part(poly({{118, 58}, {142, 58}, {136, 92}, {112, 92}}, 3), kDark),
                     part(poly({{170, 58}, {188, 58}, {184, 84}, {166, 84}}, 3), kDark),
                     part(bar(50, 260, 36, 3), with_alpha(rgb(0xffffff), 0.25f)),
                 };
             }},
        {.name = "Ak47",
         .w = 300,
         .h = 112,
         .grip = 0.38f,
         .barrel_y = 38.f,
         .parts =
             [] {
                 // Wooden stock and handguard, curved banana magazine, gas tube.
                 return std::vector<Part>{
                     part(bar(176, 296, 38, 4), kDark),
                     part(bar(166, 250, 28, 3), kMetal),
                     part(rect(132, 42, 50, 14), kMetal),
                     part(rect(208, 42, 30, 9, 4), kWood),
                     part(rect(284, 29, 3, 7, 1), kDark),
                     part(poly({{118, 54}, {142, 54}, {160, 96}, {140, 106}, {114, 66}}, 3), rgb(0x3A2A1E)),
                     part(poly({{84, 34}, {6, 46}, {4, 76}, {22, 78}, {86, 56}}, 3), kWood),
                     part(poly({{92, 54}, {110, 54}, {102, 88}, {84, 88}}, 3), kWoodDark),
                 };
             }},
        {.name = "PumpShotgun",
         .w = 320,
         .h = 88,
         .grip = 0.3f,
         .barrel_y = 32.f,
         .parts =
             [] {
                 // Long barrel over a tube, ridged wooden pump, full wooden stock, bead sight.
                 return std::vector<Part>{
                     part(bar(90, 314, 32, 7), kMetal),
                     part(bar(110, 290, 48, 6), kDark),
                     part(rect(240, 50, 30, 10, 4), kWood),
                     part(rect(98, 40, 30, 16), kLight),
                     part(poly({{72, 34}, {4, 44}, {4, 78}, {30, 82}, {76, 56}}, 3), kWood),
                     part(shape::ring({104, 62}, 9, 4), kDark),
                     part(shape::circle({308, 23}, 3.5f), rgb(0xFF4757)),
                 };
             }},
        {.name = "Uzi",
         .w = 200,
         .h = 128,
         .grip = 0.4f,
         .barrel_y = 40.f,
         .parts =
             [] {
                 // A compact box, magazine inside the grip, wire stock folded back.
                 return std::vector<Part>{
                     part(bar(156, 196, 40, 6), kDark),
                     part(rect(100, 40, 60, 18, 4), kDark),
                     part(rect(100, 34, 52, 4, 2), kLight),
                     part(rect(94, 88, 12, 36, 3, -6), kMetal),
                     part(shape::circle({72, 21}, 5), kLight),
                     part(shape::capsule({40, 34}, {8, 40}, 3), kMetal),
                     part(shape::capsule({8, 40}, {10, 62}, 3), kMetal),
                     part(rect(150, 56, 8, 10, 2), kDark),
                 };
             }},
        {.name = "GrenadeLauncher",
         .w = 256,
         .h = 120,
         .grip = 0.38f,
         .barrel_y = 40.f,
         .parts =
             [] {
                 // A short fat barrel over a revolving drum.
                 return std::vector<Part>{
                     part(bar(118, 250, 40, 16), rgb(0x556B2F)),
                     part(rect(96, 60, 32, 28, 10), kDark),
                     part(shape::circle({84, 52}, 6), kMetal),
                     part(shape::circle({108, 52}, 6), kMetal),
                     part(shape::circle({84, 72}, 6), kMetal),
                     part(shape::circle({108, 72}, 6), kMetal),
                     part(poly({{64, 44}, {8, 38}, {6, 72}, {64, 68}}, 3), kDark),
                     part(rect(200, 70, 7, 16, 2), kDark),
                     part(poly({{62, 80}, {80, 80}, {74, 112}, {56, 112}}, 3), kDark),
                     part(rect(234, 40, 6, 18, 2), rgb(0xFFD23F)),
                 };
             }},
        {.name = "Deagle",
         .w = 176,
         .h = 120,
         .grip = 0.4f,
         .barrel_y = 36.f,
         .parts =
             [] {
                 // A big shiny pistol: long slide, red grip panel, trigger guard.
                 return std::vector<Part>{
                     part(rect(96, 36, 76, 18, 4), rgb(0xC7CFDC)),
                     part(rect(100, 60, 62, 8, 2), kDark),
                     part(poly({{42, 58}, {80, 58}, {72, 114}, {30, 114}}, 5), kDark),
                     part(poly({{48, 66}, {72, 66}, {66, 104}, {40, 104}}, 4), rgb(0x9B2D2D)),
                     part(shape::ring({92, 74}, 11, 4.5f), kDark),
                     part(rect(28, 26, 6, 6, 2), kDark),
                     part(rect(46, 34, 14, 12, 1), with_alpha(kDark, 0.5f)),
                 };
             }},
    };
}

} // namespace

// Turns each plan into a finished picture with a size and pivot fitted to the catalogue. The
// result keeps the table's order and is also what paint_pickups takes as its input, so the guns
// must be painted before the pickups.
std::vector<Art> paint_guns() {
    std::vector<Art> out;
    // The table returned by specs() is a temporary, but the range loop keeps it alive until the
    // last pass, so the reference g stays valid throughout the body.
    for (const GunSpec& g : specs()) {
        // The painter below works on the raw pointer of this surface. Ownership moves into the
        // result only after all painting is done.
        SurfacePtr s = make_surface(g.w, g.h);
        Painter p(s.get());
        // The ink reaches 3.5 pixels beyond each part, so gaps of up to 7 pixels between parts
        // close up in ink. The two barrels of "pump" end at row 38 and begin at row 40, and the 2
        // pixels between them become a dark dividing line.
        paint_parts(p, g.parts(), 3.5f);
        // Local size and pivot that put the barrel's end on the catalogue's muzzle position.
        const vec2 muzzle = find_gun(g.name)->muzzle;
        // The part of the picture right of the pivot is (1 - grip) of its width, and it has to be
        // muzzle.x long. With grip 0.25 and a muzzle.x of 1.5 the width is 2, so the picture runs
        // from -0.5 to 1.5 around the pivot. This needs grip below 1 and a muzzle in front of the
        // grip.
        const float width = muzzle.x / (1.f - g.grip);
        // Keeps the pixels square: a 224 by 96 picture that is 2 wide becomes about 0.857 high.
        // The next line divides by this height, so it has to be known first.
        const float height = width * static_cast<float>(g.h) / static_cast<float>(g.w);
        // Pivots count upward from the bottom edge while pixel rows count downward, hence the 1
        // minus. The barrel's height fraction less the muzzle's height in the same measure leaves
        // the pivot. For barrel_y 30 of 96 the barrel lies at 0.6875; with muzzle.y 0.1 and height
        // 0.857 the pivot is about 0.571, which puts the barrel 0.1 above it.
        const float pivot_y = (1.f - g.barrel_y / static_cast<float>(g.h)) - muzzle.y / height;
        out.push_back(
            {.name = g.name, .surface = std::move(s), .size = {width, height}, .pivot = {g.grip, pivot_y}});
    }
    // The list owns the surfaces; paint_pickups only borrows them.
    return out;
}

} // namespace sk::game::content::kit
