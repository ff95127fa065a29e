// The scores of the three tracks. Each is a minute or more before it repeats: the theme, a
// variation on it, a break (drums out, long notes over the pad), in the shop and the arena a
// short build, and the theme again with a second line under it.
#include <sstream>
#include <string>

#include "game/content/music_score.h"

namespace sk::game::content::score {

namespace {

// Main menu: calm, A minor to C major, pad-led, a soft pulse. 124 bpm, 32 bars.
Song make_menu() {
    // Fields not named here keep their defaults, so has_drive stays false and the menu has no
    // drive layer. The sections are appended in playing order: 4 x 8 = 32 bars, 128 beats at 124
    // bpm, about 62 seconds.
    Song s{.bpm = 124.f,
           .lead_gain = 0.22f,
           .bass_gain = 0.3f,
           .pad_gain = 0.05f,
           .drum_gain = 0.5f,
           .lead_duty = 0.5f,
           .sections = {}};
    // The theme, the variation and the return share this list, so an edit here changes all three.
    // It must go on holding eight bars, the length of each of them.
    const char* chords =
        "A3 C4 E4 | F3 A3 C4 | C4 E4 G4 | G3 B3 D4 | A3 C4 E4 | F3 A3 C4 | C4 E4 G4 | G3 B3 D4";
    // Eight bars of eight tokens make 64 steps. The blanks at the end of the first literal matter,
    // because the compiler joins the two literals directly: without them the last "-" and the next
    // "E5" would become one token and the line would be a step short.
    const char* theme = "E5 - - C5 D5 - E5 -  F5 - E5 - C5 - A4 -  G4 - C5 - E5 - G5 -  F5 - E5 - D5 - - -  "
                        "E5 - A5 - G5 - E5 -  F5 - A5 - C6 - A5 -  G5 - E5 - C5 - E5 -  D5 - B4 - D5 - - -";
    const char* bass = "A2 - A3 - A2 - A3 -  F2 - F3 - F2 - F3 -  C3 - C4 - C3 - C4 -  G2 - G3 - G2 - G3 -  "
                       "A2 - A3 - A2 - A3 -  F2 - F3 - F2 - F3 -  C3 - C4 - C3 - C4 -  G2 - G3 - G2 - G3 -";
    s.sections.push_back({.kind = "theme",
                          .bars = 8,
                          .lead = theme,
                          .harmony = "",
                          .bass = bass,
                          .chords = chords,
                          .kick = "x...x...",
                          .snare = "........",
                          .hat = "..x...x."});
    s.sections.push_back(
        {.kind = "variation",
         .bars = 8,
         .lead = "E5 D5 C5 D5 E5 - A5 -  A5 G5 F5 E5 F5 - C5 -  E5 - G5 - C6 - B5 C6  D6 - B5 - G5 - - -  "
                 "C6 - B5 A5 E5 - A5 -  F5 A5 C6 A5 F5 - A5 -  G5 - C6 - E5 - G5 -  D5 - - - B4 - - -",
         .harmony = "",
         .bass = "A2 - E3 - A3 - E3 -  F2 - C3 - F3 - C3 -  C3 - G3 - C4 - G3 -  G2 - D3 - G3 - D3 -  "
                 "A2 - E3 - A3 - E3 -  F2 - C3 - F3 - C3 -  C3 - G3 - C4 - G3 -  G2 - D3 - G3 - D3 -",
         .chords = chords,
         .kick = "x...x...",
         .snare = "........",
         .hat = "..x.o.x."});
    // Kick and hat are written out for all eight bars because a shorter pattern would repeat, and
    // only the last bar has hits. That bar's G sharp pulls towards the A minor on which the return
    // opens. The levels multiply the song's gains: the lead falls to 0.22 x 0.75 = 0.165, the pad
    // rises to 0.05 x 1.3 = 0.065.
    s.sections.push_back(
        {.kind = "break",
         .bars = 8,
         .lead = "C6 - - - A5 - - -  B5 - - - D6 - - -  B5 - - - G5 - - -  A5 - - - E5 - - -  "
                 "F5 - - - A5 - - -  G5 - - - E5 - - -  A5 - - - C6 - - -  B5 - - - G#5 - - -",
         .harmony = "",
         .bass = "F2 - - - - - - -  G2 - - - - - - -  E2 - - - - - - -  A2 - - - - - - -  "
                 "D2 - - - - - - -  C3 - - - - - - -  F2 - - - - - - -  E2 - - - - - - -",
         .chords = "F3 A3 C4 | G3 B3 D4 | E3 G3 B3 | A3 C4 E4 | D3 F3 A3 | C4 E4 G4 | F3 A3 C4 | E3 G#3 B3",
         .kick = "........ ........ ........ ........ ........ ........ ........ o...o.o.",
         .snare = "........",
         .hat = "........ ........ ........ ........ ........ ........ ........ ..o...o.",
         .lead_level = 0.75f,
         .bass_level = 0.7f,
         .pad_level = 1.3f});
    // The second line strikes on the same steps as the theme and stays below it, so a note moved
    // in the theme needs its partner moved here. It plays at the default harmony_level.
    s.sections.push_back(
        {.kind = "return",
         .bars = 8,
         .lead = theme,
         .harmony = "C5 - - A4 B4 - C5 -  A4 - G4 - A4 - F4 -  E4 - G4 - C5 - E5 -  D5 - C5 - B4 - - -  "
                    "C5 - E5 - E5 - C5 -  C5 - F5 - A5 - F5 -  E5 - C5 - G4 - C5 -  B4 - G4 - B4 - - -",
         .bass = bass,
         .chords = chords,
         .kick = "x...x...",
         .snare = "........",
         .hat = "..x.o.x."});
    // The sections hold bare pointers, not copies of the text. They outlive this function because
    // string literals last as long as the program; a line put together in a local std::string
    // would dangle.
    return s;
}

// Shop: bouncy, F major, a bright lead over a root-fifth bass. 132 bpm, 34 bars.
Song make_shop() {
    Song s{.bpm = 132.f,
           .lead_gain = 0.2f,
           .bass_gain = 0.34f,
           .pad_gain = 0.035f,
           .drum_gain = 0.55f,
           .lead_duty = 0.25f,
           .sections = {}};
    const char* chords =
        "F3 A3 C4 | D3 F3 A3 | Bb3 D4 F4 | C4 E4 G4 | F3 A3 C4 | D3 F3 A3 | Bb3 D4 F4 | C4 E4 G4";
    // A "." ends a note where "-" prolongs it: in the fourth bar C5 starts on step 4 (counting
    // from 0), is held over 5 and 6, and step 7 is silent.
    const char* theme =
        "A4 C5 F5 C5 A4 C5 F5 A5  G5 F5 D5 F5 A5 - F5 -  F5 D5 Bb4 D5 F5 - G5 A5  G5 - E5 - C5 - - .  "
        "C6 - A5 - F5 A5 C6 -  D6 - A5 - F5 - D5 -  D5 F5 Bb5 A5 G5 F5 E5 D5  E5 - G5 - C5 - . .";
    const char* bass =
        "F2 . C3 . F2 . C3 .  D2 . A2 . D2 . A2 .  Bb1 . F2 . Bb1 . F2 .  C2 . G2 . C2 . G2 .  "
        "F2 . C3 . F2 . C3 .  D2 . A2 . D2 . A2 .  Bb1 . F2 . Bb1 . F2 .  C2 . G2 . C2 . G2 .";
    s.sections.push_back({.kind = "theme",
                          .bars = 8,
                          .lead = theme,
                          .harmony = "",
                          .bass = bass,
                          .chords = chords,
                          .kick = "x...x...",
                          .snare = "..x...x.",
                          .hat = "xxxxxxxx"});
    // Bars 2, 4 and 7 differ from the theme's chords, hence a separate list: A minor for D minor,
    // a B flat added to the C chord, G minor for B flat. The bass roots move with them, to A in
    // bar 2 and G in bar 7.
    s.sections.push_back(
        {.kind = "variation",
         .bars = 8,
         .lead =
             "C6 - A5 F5 C6 - A5 F5  E5 - C5 E5 A5 - G5 -  F5 - D5 F5 Bb5 - A5 G5  E5 G5 C6 - Bb5 - G5 -  "
             "A5 - F5 - C5 F5 A5 C6  D6 C6 A5 F5 D5 F5 A5 -  G5 Bb5 D6 Bb5 G5 - F5 E5  E5 - C5 - G4 - - .",
         .harmony = "",
         .bass = "F2 . C3 . F3 . C3 .  A1 . E2 . A2 . E2 .  Bb1 . F2 . Bb2 . F2 .  C2 . G2 . C3 . G2 .  "
                 "F2 . C3 . F3 . C3 .  D2 . A2 . D3 . A2 .  G1 . D2 . G2 . D2 .  C2 . G2 . C3 . Bb2 .",
         .chords =
             "F3 A3 C4 | A3 C4 E4 | Bb3 D4 F4 | C4 E4 G4 Bb4 | F3 A3 C4 | D3 F3 A3 | G3 Bb3 D4 | C4 E4 G4",
         .kick = "x...x.x.",
         .snare = "..x...x.",
         .hat = "xxxxxxxx"});
    s.sections.push_back(
        {.kind = "break",
         .bars = 8,
         .lead = "D5 - - - F5 - - -  E5 - - - G5 - - -  C5 - - - E5 - A5 -  F5 - - - - - D5 -  "
                 "Bb4 - - - D5 - G5 -  E5 - - - - - C5 -  A4 - - - C5 - F5 -  A5 - - - - - - -",
         .harmony = "",
         .bass = "Bb1 - - - - - - -  C2 - - - - - - -  A1 - - - - - - -  D2 - - - - - - -  "
                 "G1 - - - - - - -  C2 - - - - - - -  F2 - - - - - - -  F2 - - - - - - -",
         .chords = "Bb3 D4 F4 | C4 E4 G4 | A3 C4 E4 | D3 F3 A3 | G3 Bb3 D4 | C4 E4 G4 | F3 A3 C4 | F3 A3 C4",
         .kick = "........",
         .snare = "........",
         .hat = "..o...o.",
         .lead_level = 0.8f,
         .bass_level = 0.7f,
         .pad_level = 1.3f});
    // With two bars, each line needs 16 steps. In the second bar the kick doubles from two hits to
    // four and the snare strikes on each step, while the lead stops halfway. The B flat over C
    // pulls to the F of the return.
    s.sections.push_back({.kind = "build",
                          .bars = 2,
                          .lead = "G4 . C5 . E5 . G5 .  C6 - - - . . . .",
                          .harmony = "",
                          .bass = "C2 . C2 . C2 . C2 .  C2 C2 C2 C2 G2 G2 Bb2 Bb2",
                          .chords = "C4 E4 G4 | C4 E4 G4 Bb4",
                          .kick = "x...x... x.x.x.x.",
                          .snare = "o.o.o.o. xxxxxxxx",
                          .hat = "xxxxxxxx"});
    s.sections.push_back(
        {.kind = "return",
         .bars = 8,
         .lead = theme,
         .harmony = "C5 - - - A4 - - -  D5 - - - F5 - - -  D5 - - - D5 - - -  E5 - - - G4 - - -  "
                    "A5 - - - C5 - - -  A5 - - - D5 - - -  Bb4 - D5 - - - Bb4 -  C5 - E5 - G4 - . .",
         .bass = bass,
         .chords = chords,
         .kick = "x...x...",
         .snare = "..x...x.",
         .hat = "xxxxxxxx"});
    return s;
}

// Arena: driving, D minor with the raised seventh, a pumping octave bass. 140 bpm, 36 bars. Its
// drive layer (sixteenth-note chord tones and hats) comes in as the waves go on.
Song make_arena() {
    // Designated initialisers have to follow the order of the struct, so the drive fields come
    // after the empty sections. Both drive gains are given along with has_drive because they
    // default to 0. The loop is 144 beats at 140 bpm, about 62 seconds.
    Song s{.bpm = 140.f,
           .lead_gain = 0.2f,
           .bass_gain = 0.3f,
           .pad_gain = 0.03f,
           .drum_gain = 0.65f,
           .lead_duty = 0.5f,
           .sections = {},
           .has_drive = true,
           .arp_gain = 0.11f,
           .drive_hat_gain = 0.13f};
    // The first note of a bar is not always its root: D4 F4 Bb4 is a B flat chord whose low B flat
    // comes from the bass. The C sharp in bars 4 and 8 leads back to D.
    const char* chords =
        "D4 F4 A4 | D4 F4 Bb4 | E4 G4 C5 | C#4 E4 A4 | D4 F4 A4 | D4 F4 Bb4 | E4 G4 C5 | C#4 E4 A4";
    // No rest closes this line. It ends on C sharp, a half step under the D on which it starts, so
    // the return runs straight into the start of the loop.
    const char* theme =
        "D5 - A4 D5 F5 - E5 D5  F5 - D5 - Bb4 - D5 F5  E5 - C5 E5 G5 - F5 E5  C#5 - E5 - A5 - - .  "
        "D6 - A5 - F5 - D5 F5  G5 F5 D5 F5 Bb5 - A5 G5  A5 G5 E5 G5 C6 - Bb5 A5  A5 - G5 - E5 - C#5 -";
    const char* bass = "D2 D3 D2 D3 D2 D3 D2 D3  Bb1 Bb2 Bb1 Bb2 Bb1 Bb2 Bb1 Bb2  C2 C3 C2 C3 C2 C3 C2 C3  "
                       "A1 A2 A1 A2 A1 A2 A1 A2  D2 D3 D2 D3 D2 D3 D2 D3  Bb1 Bb2 Bb1 Bb2 Bb1 Bb2 Bb1 Bb2  "
                       "C2 C3 C2 C3 C2 C3 C2 C3  A1 A2 A1 A2 A1 A2 A1 A2";
    // Sixteen characters, since this runs on the sixteenth-note grid. The hits are on the odd
    // steps, between the eighth notes of the normal hat, so where both play they fill each
    // sixteenth.
    const char* sixteenths = ".x.x.x.x.x.x.x.x";
    s.sections.push_back({.kind = "theme",
                          .bars = 8,
                          .lead = theme,
                          .harmony = "",
                          .bass = bass,
                          .chords = chords,
                          .kick = "x..xx...",
                          .snare = "..x...x.",
                          .hat = "xxxxxxxx",
                          .arp_steps = 16,
                          .drive_hat = sixteenths});
    // The snare is spelled out for 64 steps because its last bar differs: a fill covers steps 4 to
    // 7. The lead rests on exactly those four steps, so change the two together.
    s.sections.push_back(
        {.kind = "variation",
         .bars = 8,
         .lead = "A5 - F5 D5 A5 - G5 F5  G5 - D5 - Bb4 - G5 A5  G5 - E5 C5 G5 - F5 E5  F5 - C5 - A4 - C5 F5  "
                 "D6 - Bb5 - F5 - D6 C6  Bb5 - G5 - D5 - Bb5 A5  A5 - E5 - C#5 - E5 G5  A5 - - - . . . .",
         .harmony = "",
         .bass = "D2 D3 D2 D3 D2 D3 D2 D3  G1 G2 G1 G2 G1 G2 G1 G2  C2 C3 C2 C3 C2 C3 C2 C3  "
                 "F1 F2 F1 F2 F1 F2 F1 F2  Bb1 Bb2 Bb1 Bb2 Bb1 Bb2 Bb1 Bb2  G1 G2 G1 G2 G1 G2 G1 G2  "
                 "A1 A2 A1 A2 A1 A2 A1 A2  A1 A2 A1 A2 A1 A2 A1 A2",
         .chords =
             "D4 F4 A4 | D4 G4 Bb4 | E4 G4 C5 | C4 F4 A4 | D4 F4 Bb4 | D4 G4 Bb4 | C#4 E4 A4 | C#4 E4 G4 A4",
         .kick = "x..xx..x",
         .snare = "..x...x. ..x...x. ..x...x. ..x...x. ..x...x. ..x...x. ..x...x. ..x.xxxx",
         .hat = "xxxxxxxx",
         .arp_steps = 16,
         .drive_hat = sixteenths});
    // The drive layer thins out as well: 8 chord tones a bar at 0.11 x 0.6 = 0.066, and no hats,
    // since drive_hat keeps its empty default.
    s.sections.push_back(
        {.kind = "break",
         .bars = 8,
         .lead = "D5 - - - - - F5 -  E5 - - - - - G5 -  A5 - - - - - - -  F5 - - - D5 - - -  "
                 "D5 - - - F5 - Bb5 -  G5 - - - E5 - C5 -  C#5 - - - E5 - - -  A4 - - - - - . .",
         .harmony = "",
         .bass = "Bb1 - - - - - - -  C2 - - - - - - -  D2 - - - - - - -  D2 - - - - - - -  "
                 "Bb1 - - - - - - -  C2 - - - - - - -  A1 - - - - - - -  A1 - - - - - - -",
         .chords =
             "Bb3 D4 F4 | C4 E4 G4 | D4 F4 A4 | D4 F4 A4 | Bb3 D4 F4 | C4 E4 G4 | C#4 E4 A4 | C#4 E4 A4",
         .kick = "........",
         .snare = "........",
         .hat = "..o...o.",
         .lead_level = 0.75f,
         .bass_level = 0.7f,
         .pad_level = 1.4f,
         .arp_steps = 8,
         .arp_level = 0.6f});
    // The drums thicken bar by bar: the kick goes from two hits to four in bar 3, the snare from
    // two to three and then eight.
    s.sections.push_back(
        {.kind = "build",
         .bars = 4,
         .lead = "D5 . D5 . F5 . A5 .  D5 . D5 . F5 . Bb5 .  E5 . E5 . G5 . C6 .  C#5 . E5 . A5 - - .",
         .harmony = "",
         .bass = "D2 D3 D2 D3 D2 D3 D2 D3  Bb1 Bb2 Bb1 Bb2 Bb1 Bb2 Bb1 Bb2  "
                 "C2 C3 C2 C3 C2 C3 C2 C3  A1 A2 A1 A2 A1 A2 A1 A2",
         .chords = "D4 F4 A4 | D4 F4 Bb4 | E4 G4 C5 | C#4 E4 A4",
         .kick = "x...x... x...x... x.x.x.x. x.x.x.x.",
         .snare = "..x...x. ..x...x. ..x.x.x. xxxxxxxx",
         .hat = "xxxxxxxx",
         .drum_level = 0.9f,
         .arp_steps = 16,
         .drive_hat = sixteenths});
    s.sections.push_back({.kind = "return",
                          .bars = 8,
                          .lead = theme,
                          .harmony =
                              "A4 - - - D5 - - -  D5 - - - F4 - - -  C5 - - - E5 - - -  A4 - - - C#5 - - -  "
                              "A5 - - - D5 - - -  D5 - - - F5 - - -  E5 - - - G5 - - -  E5 - - - A4 - - -",
                          .bass = bass,
                          .chords = chords,
                          .kick = "x..xx...",
                          .snare = "..x...x. ..x...x. ..x...x. ..x...x. ..x...x. ..x...x. ..x...x. ..x.x.xx",
                          .hat = "xxxxxxxx",
                          .arp_steps = 16,
                          .arp_level = 1.1f,
                          .drive_hat = sixteenths});
    return s;
}

} // namespace

// The song is built on the first call and kept until the program ends, so the reference stays
// valid and later calls build nothing. The language runs that build once even if threads race for
// it.
const Song& menu_song() {
    static const Song song = make_menu();
    return song;
}

const Song& shop_song() {
    static const Song song = make_shop();
    return song;
}

const Song& arena_song() {
    static const Song song = make_arena();
    return song;
}

int line_steps(const char* line) {
    std::istringstream in(line);
    std::string token;
    int n = 0;
    while (in >> token)
        ++n;
    return n;
}

// Only a "|" with blanks around it counts; written tight, as in "E4|F3", it would be part of a
// note token and the bar would be lost.
int chord_bars(const char* chords) {
    std::istringstream in(chords);
    std::string token;
    int bars = 0;
    while (in >> token) {
        // The first token opens bar one, so a list without "|" has one bar and an empty one has
        // none. "A3 C4 | F3" counts 1, 1, 2, 2.
        if (bars == 0)
            bars = 1;
        if (token == "|")
            ++bars;
    }
    return bars;
}

} // namespace sk::game::content::score
