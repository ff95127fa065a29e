// Records of a session's input and their playback: a damaged or foreign record is a one-line
// error naming its line, never a crash; and a person's session in the window loop's way (taps on
// the menu, the on-screen stick and buttons, keys, frames of uneven length) plays back to the
// same place, frame for frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>
#include <sys/stat.h>

#include "app/base64.h"
#include "app/driven_session.h"
#include "app/record_codec.h"
#include "app/recorder.h"
#include "app/replayer.h"
#include "app/session.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input_devices.h"
#include "engine/platform/screen.h"
#include "engine/render/viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_pass.h"
#include "game/content/tags.h"
#include "game/input/bindings.h"
#include "game/input/touch_controls.h"
#include "game/player/PlayerMovemnt.h"
#include "game/scenes/scenes.h"
#include "tests/support/temp_dir.h"

namespace sk::app {
namespace {

// A header line the parser accepts, with no newline of its own. Its "data":"none" has to go with
// the empty "start": a digest that is not that of the start files gets the header refused.
const std::string kHeader =
    R"({"format":"sourcekeeper-replay","version":2,"seed":7,"scene":2,"autoplay":true,)"
    R"("headless":true,"data":"none","game":"0.1.0","rules":"0123456789abcdef","start":{}})";
// A bare member without outer braces, to be set inside an end line. The trace has to be 16
// hexadecimal digits or the end line is refused.
const std::string kResult =
    R"("result":{"score":0,"waves":0,"kills":0,"time":0,"trace":"cbf29ce484222325"})";

// The end line of a record of so many frames, without a newline: end_line(4) gives
// {"end":4,"result":{...}}. The count must match the frames before it, or the parser refuses the
// record.
std::string end_line(int frames) {
    return R"({"end":)" + std::to_string(frames) + "," + kResult + "}";
}

std::optional<Recording> parse(const std::string& text, std::string& error) {
    return parse_recording(text, error);
}

// Four frames, each for another part of the format: controls, nothing at all, pointer with touch
// and window, then events.
TEST(RecordFile, ReadsWhatTheRecorderWrites) {
    std::string error;
    // The raw pieces hold no newlines, so the plain "\n" pieces between them end the lines. The
    // two pieces of the "e" frame join into one line, and {} is the second frame.
    const auto rec =
        parse(kHeader + "\n" +
                  R"({"dt":0.016666666666666666,"a":{"Horizontal":-0.5},"b":{"Jump":3}})"
                  "\n{}\n"
                  R"({"b":{"Jump":4},"p":[10,20],"ph":3,"t":[[4,0,1.5,2.5]],"w":[1280,720]})"
                  "\n"
                  R"({"e":[{"k":"key","d":true,"sc":4,"sym":97,"mod":0,"r":0},)"
                  R"({"k":"finger","ph":"down","t":3,"f":1,"x":0.5,"y":0.25,"dx":0,"dy":0,"p":1}]})"
                  "\n" +
                  end_line(4) + "\n",
              error);
    ASSERT_TRUE(rec) << error;
    EXPECT_TRUE(rec->complete);
    EXPECT_EQ(rec->header.seed, 7u);
    EXPECT_EQ(rec->header.scene, 2);
    EXPECT_TRUE(rec->header.autoplay);
    // An ASSERT, since the checks below index into the frames.
    ASSERT_EQ(rec->frames.size(), 4u);
    // Exact equality holds because 0.016666666666666666 is decimal text that reads back as the
    // very double 1.0 / 60.0.
    EXPECT_EQ(rec->frames[0].dt, 1.0 / 60.0);
    EXPECT_EQ(rec->frames[1].dt, 1.0 / 60.0) << "a frame without a time takes the last one";
    ASSERT_EQ(rec->frames[0].axes.size(), 1u);
    EXPECT_EQ(rec->frames[0].axes[0].second, -0.5f);
    EXPECT_EQ(rec->frames[2].buttons[0].second, 4);
    EXPECT_EQ(*rec->frames[2].pointer_held, 3);
    ASSERT_EQ(rec->frames[2].touches->size(), 1u);
    EXPECT_EQ((*rec->frames[2].touches)[0].finger_id, 4);
    EXPECT_EQ(*rec->frames[2].window, glm::vec2(1280.f, 720.f));
    ASSERT_EQ(rec->frames[3].events.size(), 2u);
    EXPECT_EQ(rec->frames[3].events[0].type, SDL_KEYDOWN);
    EXPECT_EQ(rec->frames[3].events[0].key.keysym.scancode, SDL_SCANCODE_A);
    EXPECT_EQ(rec->frames[3].events[1].type, SDL_FINGERDOWN);
    EXPECT_EQ(rec->frames[3].events[1].tfinger.x, 0.5f);
}

// One event for each kind and shape: key, mouse, wheel, finger, window with and without data, app.
// They go through encode_event, then the parser, then encode_event again.
TEST(RecordFile, EveryEventItKeepsReadsBackAsItWas) {
    // The vector value-initialises its events, so the fields not set below are zero and the
    // encoded text is the same from run to run.
    std::vector<SDL_Event> events(9);
    events[0].type = SDL_KEYUP;
    events[0].key.keysym.scancode = SDL_SCANCODE_SPACE;
    events[0].key.keysym.sym = SDLK_SPACE;
    events[0].key.keysym.mod = KMOD_LSHIFT;
    events[1].type = SDL_MOUSEMOTION;
    events[1].motion.x = 640;
    events[1].motion.y = -3;
    events[1].motion.xrel = -12;
    events[1].motion.state = SDL_BUTTON_LMASK;
    events[2].type = SDL_MOUSEBUTTONDOWN;
    events[2].button.button = SDL_BUTTON_LEFT;
    events[2].button.clicks = 2;
    events[2].button.x = 100;
    events[2].button.y = 200;
    events[3].type = SDL_MOUSEWHEEL;
    events[3].wheel.y = -1;
    events[4].type = SDL_FINGERMOTION;
    events[4].tfinger.touchId = -2;
    // An id beyond 32 bits, beside a negative touch id: reading has to keep both the full width
    // and the sign.
    events[4].tfinger.fingerId = 1ll << 40;
    events[4].tfinger.x = 0.125f;
    // -0.3 and 0.7 have no exact binary form, unlike 0.125, so they show whether the number text
    // leads back to the same float.
    events[4].tfinger.dy = -0.3f;
    events[4].tfinger.pressure = 0.7f;
    events[5].type = SDL_WINDOWEVENT;
    events[5].window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    events[5].window.data1 = 1280;
    events[5].window.data2 = 720;
    events[6].type = SDL_WINDOWEVENT;
    events[6].window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events[7].type = SDL_APP_WILLENTERBACKGROUND;
    events[8].type = SDL_FINGERUP;
    std::string lines = kHeader + "\n{\"dt\":0.02,\"e\":[";
    for (std::size_t i = 0; i < events.size(); ++i)
        lines += (i ? "," : "") + encode_event(events[i]);
    lines += "]}\n";
    std::string error;
    const auto rec = parse(lines, error);
    ASSERT_TRUE(rec) << error;
    EXPECT_FALSE(rec->complete) << "no end line: a session that did not end well";
    ASSERT_EQ(rec->frames.size(), 1u);
    const auto& back = rec->frames[0].events;
    // Has to stop the test on a mismatch, as the loop below indexes both lists by the one size.
    ASSERT_EQ(back.size(), events.size());
    // SDL_Event is a union without a comparison of its own, so the encoded texts are compared.
    // That covers the fields the encoder writes; one it leaves out would go unnoticed here.
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(encode_event(back[i]), encode_event(events[i])) << i;

    SDL_Event quit{};
    // Its type is 256, the same number the damage table below gives to an app event and expects to
    // be refused on reading.
    quit.type = SDL_QUIT;
    EXPECT_TRUE(encode_event(quit).empty()) << "not input: left out";
}

// One row of the table below: a label for failure messages, the whole text of a record with its
// header, and what the parser has to say of it.
struct Damaged {
    const char* what;
    std::string text;
    std::string error; // the start of the message
};

TEST(RecordFile, ADamagedOrForeignFileIsAClearErrorNamingItsLine) {
    const std::string frame = R"({"dt":0.016666666666666666})";
    // The rows also pin the order of checks. The version 1 header lacks "rules" and "start" too,
    // yet the version is what gets reported. {"end":5} has no result, yet the miscount comes
    // first, while {"end":1} after one frame gets as far as the missing result. Where a raw string
    // opens with a line break, that break ends the frame before it. The short trace has 15 digits,
    // and the long line has 1048577 spaces, one over 1 << 20.
    const Damaged cases[] = {
        {"empty", "", "the record is empty"},
        {"blank lines only", "\n\n", "the record is empty"},
        {"not JSON", "PK\x03\x04 a zip file", "line 1: the line is not JSON"},
        {"another program's JSON", R"({"name":"x"})", "line 1: not a Sourcekeeper record"},
        {"a list for a header", "[1,2]", "line 1: the first line is not a record's header"},
        {"a later version",
         R"({"format":"sourcekeeper-replay","version":4,"seed":1,"scene":2,"autoplay":true,"headless":true,"data":"none","game":"9","rules":"1","start":{}})",
         "line 1: a record of version 4; this build reads versions 2 and 3"},
        {"a version without the rules digest and claimed result",
         R"({"format":"sourcekeeper-replay","version":1,"seed":1,"scene":2,"autoplay":true,"headless":true,"data":"none","game":"9"})",
         "line 1: a record of version 1; this build reads versions 2 and 3"},
        {"a negative seed",
         R"({"format":"sourcekeeper-replay","version":2,"seed":-1,"scene":2,"autoplay":true,"headless":true,"data":"none","game":"9","rules":"1","start":{}})",
         "line 1: the seed is not a whole number"},
        {"a scene not in the game",
         R"({"format":"sourcekeeper-replay","version":2,"seed":1,"scene":7,"autoplay":true,"headless":true,"data":"none","game":"9","rules":"1","start":{}})",
         "line 1: the scene is out of range"},
        {"a header without its seed",
         R"({"format":"sourcekeeper-replay","version":2,"scene":2,"autoplay":true,"headless":true,"data":"none","game":"9","rules":"1","start":{}})",
         "line 1: \"seed\" is missing"},
        {"a header without its rules digest",
         R"({"format":"sourcekeeper-replay","version":2,"seed":1,"scene":2,"autoplay":true,"headless":true,"data":"none","game":"9","start":{}})",
         "line 1: \"rules\" is missing"},
        {"a rules digest that is no name",
         R"({"format":"sourcekeeper-replay","version":2,"seed":1,"scene":2,"autoplay":true,"headless":true,"data":"none","game":"9","rules":"a\nb","start":{}})",
         "line 1: the header's data digest, game version or rules digest is not a short name"},
        {"a header without its start files",
         R"({"format":"sourcekeeper-replay","version":2,"seed":1,"scene":2,"autoplay":true,"headless":true,"data":"none","game":"9","rules":"1"})",
         "line 1: \"start\" is missing"},
        {"an end line without its result", kHeader + "\n" + frame + "\n{\"end\":1}",
         "line 3: \"result\" is missing"},
        {"a result without its kills", kHeader + "\n" + frame + R"(
{"end":1,"result":{"score":1,"waves":1,"time":1,"trace":"cbf29ce484222325"}})",
         "line 3: the end line's result is not an object of score, waves, kills, time and trace"},
        {"a claimed score that is text", kHeader + "\n" + frame + R"(
{"end":1,"result":{"score":"all","waves":1,"kills":1,"time":1,"trace":"cbf29ce484222325"}})",
         "line 3: the claimed score is not a number"},
        {"a claimed trace that is no digest",
         kHeader + "\n" + frame + R"(
{"end":1,"result":{"score":1,"waves":1,"kills":1,"time":1,"trace":"cbf29ce48422232"}})",
         "line 3: the claimed trace is not 16 hexadecimal digits"},
        {"a first frame without its time", kHeader + "\n{}", "line 2: the first frame has no frame time"},
        {"a negative frame time", kHeader + "\n{\"dt\":-0.01}", "line 2: the frame time is out of range"},
        {"a frame time of a minute", kHeader + "\n{\"dt\":60}", "line 2: the frame time is out of range"},
        {"a frame time that is text", kHeader + "\n{\"dt\":\"fast\"}",
         "line 2: the frame time is not a number"},
        {"an axis past full", kHeader + "\n" + frame + "\n{\"a\":{\"Horizontal\":1.5}}",
         "line 3: an axis is out of range"},
        {"a huge number", kHeader + "\n{\"dt\":1e999}", "line 2: the line is not JSON"},
        {"a button code past 7", kHeader + "\n" + frame + "\n{\"b\":{\"Jump\":8}}",
         "line 3: a button is out of range"},
        {"a control without a name", kHeader + "\n" + frame + "\n{\"a\":{\"\":1}}",
         "line 3: a control's name is empty or too long"},
        {"a key no frame has", kHeader + "\n" + frame + "\n{\"zz\":1}", "line 3: a frame holds \"zz\""},
        {"a frame that is a number", kHeader + "\n" + frame + "\n42", "line 3: a frame is not an object"},
        {"a touch of three numbers", kHeader + "\n" + frame + "\n{\"t\":[[1,2,3]]}",
         "line 3: a touch is not"},
        {"a touch phase past the last", kHeader + "\n" + frame + "\n{\"t\":[[1,9,3,4]]}",
         "line 3: a touch's phase is out of range"},
        {"an event of an unknown kind", kHeader + "\n" + frame + "\n{\"e\":[{\"k\":\"joystick\"}]}",
         "line 3: an event's kind \"joystick\" is unknown"},
        {"a key event without its scancode",
         kHeader + "\n" + frame + "\n{\"e\":[{\"k\":\"key\",\"d\":true}]}", "line 3: \"sc\" is missing"},
        {"a scancode past the last",
         kHeader + "\n" + frame +
             "\n{\"e\":[{\"k\":\"key\",\"d\":true,\"sc\":99999,\"sym\":0,\"mod\":0,\"r\":0}]}",
         "line 3: a scancode is out of range"},
        {"an app event that is a quit", kHeader + "\n" + frame + "\n{\"e\":[{\"k\":\"app\",\"ty\":256}]}",
         "line 3: an app event is not one of"},
        {"an end line that miscounts", kHeader + "\n" + frame + "\n{\"end\":5}",
         "line 3: the end line counts 5 frames, the record holds 1"},
        {"more after the end", kHeader + "\n" + frame + "\n" + end_line(1) + "\n" + frame,
         "line 4: there is more after"},
        {"a line a megabyte long", kHeader + "\n" + std::string((1u << 20) + 1, ' '),
         "line 2: the line is longer"},
    };
    for (const Damaged& c : cases) {
        // Declared inside the loop so that a message from one row cannot pass for the next row's.
        std::string error;
        const auto rec = parse(c.text, error);
        EXPECT_FALSE(rec) << c.what;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        // Text from the record can hold line breaks, as the "a\nb" rules digest does once its
        // escape is read; the message must still fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

// Getting through all the rounds is itself the check against crashes. A damaged record may still
// be accepted, but a refused one must come with a message.
TEST(RecordFile, DamageAnywhereInARealRecordIsNeverACrash) {
    // A record as the recorder writes it, then bytes changed, dropped and doubled at random.
    std::string good = kHeader + "\n";
    // Every frame carries an axis, a button, an event, a pointer, a touch and a window, so damage
    // at a random place can land in any of these readers.
    for (int i = 0; i < 40; ++i)
        good +=
            R"({"a":{"Horizontal":0.5},"b":{"Jump":3},"dt":0.016666666666666666,"e":[{"k":"finger","ph":"down",)"
            R"("t":3,"f":1,"x":0.5,"y":0.25,"dx":0,"dy":0,"p":1}],"p":[10,20],"t":[[4,0,1.5,2.5]],"w":[800,600]})"
            "\n";
    good += end_line(40) + "\n";
    std::string error;
    // The undamaged text must parse first, or the refusals counted below would say nothing about
    // the damage.
    ASSERT_TRUE(parse(good, error)) << error;
    // The standard fixes what this generator gives for a seed, and plain remainders are taken from
    // it, so the same 3000 damaged records come up in each run and a failure can be repeated.
    std::mt19937 random(5);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bad = good;
        // One to four changes a round, each made to the text the one before it left.
        for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k) {
            // The size cannot reach zero here: the record is thousands of bytes long, and four
            // erasures take away at most 32.
            const std::size_t at = random() % bad.size();
            switch (random() % 3) {
            case 0:
                // The new byte may equal the old one or fall where it does no harm, such as inside
                // a name. Rounds like that can parse, which is why the count below is a share and
                // not all of them.
                bad[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                // Removes one to eight bytes; near the end erase() takes just what is left.
                bad.erase(at, 1 + random() % 8);
                break;
            default:
                // Doubles one to sixteen bytes on the spot. substr() makes its copy before the
                // insertion starts, so the text is not read while it is being moved.
                bad.insert(at, bad.substr(at, 1 + random() % 16));
            }
        }
        error.clear();
        if (!parse(bad, error)) {
            ++refused;
            EXPECT_FALSE(error.empty());
        }
    }
    // Half of the 3000 rounds; a parser that lets damage through would fall below it.
    EXPECT_GT(refused, 1500) << "most damage is seen";
}

TEST(RecordFile, AMissingFileIsAnErrorToo) {
    test_support::TempDir temp{"sk-record"};
    std::string error;
    EXPECT_FALSE(read_recording(temp.file("none.jsonl").string(), error));
    EXPECT_NE(error.find("cannot read the record"), std::string::npos) << error;
}

std::string record_of(int frames, bool end) {
    std::string text = kHeader + "\n";
    for (int i = 0; i < frames; ++i)
        text += std::string(i == 0 ? R"({"dt":0.016666666666666666,"a":{"Horizontal":-0.5},"b":{"Jump":3}})"
                                   : R"({"a":{"Horizontal":0.25},"e":[{"k":"key","d":true,"sc":4,"sym":97,)"
                                     R"("mod":0,"r":0}]})") +
                "\n";
    if (end)
        text += end_line(frames) + "\n";
    return text;
}

TEST(RecordFile, ACutAnywhereAfterTheHeaderPlaysTheWholeLinesBeforeIt) {
    // Every length a crash can leave: a torn last line is dropped, never the whole record.
    const int kFrames = 6;
    // Eight lines in all: the header, six frames and the end line.
    const std::string whole = record_of(kFrames, true);
    int torn = 0;
    // The first cut leaves the header and its newline. The last one drops just the final newline,
    // so whole[cut] stays inside the text throughout.
    for (std::size_t cut = kHeader.size() + 1; cut < whole.size(); ++cut) {
        const std::string text = whole.substr(0, cut);
        std::string error;
        const auto rec = parse(text, error);
        ASSERT_TRUE(rec) << "cut at " << cut << ": " << error;
        const std::size_t newlines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        // Cut just before a newline, the line is whole all the same.
        const bool line_whole = text.back() == '\n' || whole[cut] == '\n';
        // A line that lost no more than its newline counts as whole. A cut just after the header's
        // newline gives 1 and no frames; a cut just before the first frame's newline gives 2 and
        // one frame.
        const std::size_t whole_lines = newlines + (whole[cut] == '\n' ? 1 : 0);
        // The header, then frames; the end line counts as no frame.
        EXPECT_EQ(rec->frames.size(), std::min<std::size_t>(whole_lines - 1, kFrames)) << "cut at " << cut;
        EXPECT_EQ(rec->torn_line != 0, !line_whole) << "cut at " << cut;
        if (!line_whole) {
            EXPECT_EQ(rec->torn_line, newlines + 1) << "cut at " << cut;
        }
        // Six frames, the header and the end line make eight whole lines; with any fewer the
        // record counts as one that did not end well.
        EXPECT_EQ(rec->complete, whole_lines == kFrames + 2) << "cut at " << cut;
        torn += rec->torn_line != 0;
    }
    EXPECT_GT(torn, 300) << "cuts inside lines were tried";
    std::string error;
    // The header gets no such leniency, since without it there is nothing to play the frames by.
    EXPECT_FALSE(parse(whole.substr(0, kHeader.size() / 2), error)) << "a cut header is no record";
    EXPECT_EQ(error, "line 1: the header is cut short");
}

TEST(RecordFile, ALastLineThatIsWholeButWrongIsStillDamage) {
    // Cut short means a line JSON would go on from; anything else is refused as before.
    for (const char* last : {"{\"dt\":0.01}x", "PK", "{\"dt\":1e999}"}) {
        std::string error;
        // The added text has no newline, just like a torn line. "{\"dt\":0.01}x" goes on after a
        // closed object, "PK" cannot begin JSON, and 1e999 is too large for a double, so no
        // further text would put them right.
        EXPECT_FALSE(parse(record_of(2, false) + last, error)) << last;
        EXPECT_EQ(error, "line 4: the line is not JSON") << last;
    }
}

// The files go from a directory into a header, through a record on disk and out into an empty
// directory, whose digest must then equal the first one.
TEST(RecordFile, TheFilesARecordStartsFromTravelInItsHeader) {
    test_support::TempDir temp{"sk-record"};
    std::string save;
    // Every byte value once, zero and newline included, although the header has to stay one line
    // of text.
    for (int i = 0; i < 256; ++i)
        save += static_cast<char>(i);
    // The unnamed stream closes at the end of the statement, so the bytes are on file before
    // read_record_start() looks for them.
    std::ofstream(temp.file("Data.binary"), std::ios::binary) << save;
    std::ofstream(temp.file("Settings.json"), std::ios::binary) << R"({"control_size":1.2})";
    const RecordStart start = read_record_start(temp.path());
    ASSERT_EQ(start.files.size(), 2u);
    EXPECT_TRUE(start.problems.empty());
    EXPECT_EQ(start.digest, record_digest(temp.path()));

    const std::string path = temp.file("run.jsonl").string();
    {
        Options opt;
        opt.scene = game::kMainMenuScene;
        // The runtime gets a data directory of its own. The header's files come from the start
        // read above, not from what this runtime finds or writes.
        test_support::TempDir data{"sk-session"};
        const auto runtime = start_runtime(opt, data.path());
        RecordHeader header;
        header.data_digest = start.digest;
        header.start_files = start.files;
        header.has_start = true;
        auto& recorder = runtime->emplace_service<InputRecorder>(
            *runtime, path, header, std::vector<std::string>{}, std::vector<std::string>{});
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        runtime->frame(1.0 / 60.0);
        recorder.finish();
    }
    std::string error;
    const auto rec = read_recording(path, error);
    ASSERT_TRUE(rec) << error;
    ASSERT_TRUE(rec->header.has_start);
    EXPECT_EQ(rec->header.start_files, start.files) << "every byte as it was";

    test_support::TempDir fresh{"sk-replay"};
    ASSERT_TRUE(write_record_start(rec->header, fresh.path(), error)) << error;
    EXPECT_EQ(record_digest(fresh.path()), rec->header.data_digest) << "the replay starts where the run did";

    // A header whose files are not what its digest says, or not files of a data directory.
    const std::string base =
        R"({"format":"sourcekeeper-replay","version":2,"seed":7,"scene":2,"autoplay":true,)"
        R"("headless":true,"game":"0.1.0","rules":"0123456789abcdef",)";
    // The base stops after "rules", and each row adds "data", "start" and the closing brace.
    // "AAAA" is good base64, so the first row fails on its digest alone. The number 7 gets the
    // same message as broken base64, and a name with a path in it is refused while the header is
    // read, before anything is written.
    const std::pair<std::string, std::string> bad[] = {
        {base + R"("data":"0123456789abcdef","start":{"Data.binary":"AAAA"}})",
         "line 1: the header's start files are not the ones its digest is of"},
        {base + R"("data":"none","start":{"Data.binary":"A@=="}})",
         "line 1: the header's Data.binary is not base64 of at most 64 kB"},
        {base + R"("data":"none","start":{"Data.binary":7}})",
         "line 1: the header's Data.binary is not base64 of at most 64 kB"},
        {base + R"("data":"none","start":{"../../etc/passwd":"AAAA"}})",
         "line 1: the header's start files hold one that no data directory has"},
        {base + R"("data":"none","start":[]})", "line 1: the header's start files are not an object"},
    };
    for (const auto& [header, message] : bad) {
        EXPECT_FALSE(parse(header + "\n", error)) << header;
        EXPECT_EQ(error, message);
    }
    // The same base with an empty "start" is accepted, so the refusals above come from what the
    // rows added.
    EXPECT_TRUE(parse(base + R"("data":"none","start":{}})" + "\n", error)) << error;
    const std::string without_start = base + R"("data":"none"})" + "\n";
    EXPECT_FALSE(parse(without_start, error)) << "a record always carries its start files";
    EXPECT_EQ(error, "line 1: \"start\" is missing");
}

// The text is checked before it grows, so the lengths run from 0 to 299 and take in each remainder
// by three, which is what decides the padding.
TEST(Base64, RoundTripsEveryLengthAndRefusesWhatIsNotIt) {
    std::string bytes;
    for (int n = 0; n < 300; ++n) {
        EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << n;
        // 37 is odd, so the values 11, 48, 85 and on run through all 256 bytes before they repeat.
        bytes += static_cast<char>((n * 37 + 11) & 0xFF);
    }
    EXPECT_EQ(base64_encode("Man"), "TWFu");
    EXPECT_EQ(base64_encode("Ma"), "TWE=");
    EXPECT_EQ(base64_encode("M"), "TQ==");
    // Wrong lengths, padding in the middle or too much of it, a newline, and a character outside
    // the alphabet. "TR==" and "TWF=" look well formed, but their last letter has bits set beyond
    // the final byte: R is 010001, and one byte uses just its first two bits.
    for (const char* text : {"TWF", "TW=u", "T===", "TWE", "TWF=", "TR==", "TWFu\n", "TQ==TWFu", "TW-u"})
        EXPECT_FALSE(base64_decode(text)) << text;
}

/// Things in a file's place: a directory, a FIFO, a device, a file too large.
enum class Odd { Directory, Fifo, TooLarge };

// Nothing may exist at the path yet. The size matters to TooLarge alone, so other callers pass 0.
// A failed ASSERT in here leaves this helper, not the test that called it.
void put(Odd odd, const std::filesystem::path& at, std::uintmax_t too_large) {
    switch (odd) {
    case Odd::Directory:
        std::filesystem::create_directory(at);
        break;
    case Odd::Fifo:
        // A plain open of a FIFO for reading waits until someone opens it for writing, which no
        // one does here; code that opened it that way would hang the test.
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        break;
    case Odd::TooLarge:
        std::ofstream(at).put('x');
        std::filesystem::resize_file(at, too_large); // sparse: no disk space used
        break;
    }
}

TEST(RecordFile, OddThingsInPlaceOfTheDataDirectorysFilesAreLeftOutNeverACrashOrAHang) {
    for (const Odd odd : {Odd::Directory, Odd::Fifo, Odd::TooLarge}) {
        for (const char* name : {"Data.binary", "Settings.json"}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(static_cast<int>(odd)));
            test_support::TempDir temp{"sk-digest"};
            // 65537 bytes, one more than the 64 kB a start file may have.
            put(odd, temp.file(name), 64 * 1024 + 1);
            const RecordStart start = read_record_start(temp.path());
            EXPECT_TRUE(start.files.empty());
            // Exactly one problem: the other of the two files is simply absent, and that is not
            // reported.
            ASSERT_EQ(start.problems.size(), 1u);
            EXPECT_NE(start.problems[0].find(temp.file(name).string() + " cannot be read: "),
                      std::string::npos)
                << start.problems[0];
            // The digest of a directory with no file that could be read, the same word kHeader
            // carries.
            EXPECT_EQ(record_digest(temp.path()), "none");
        }
    }
}

TEST(RecordFile, OnlyARegularFileOfARecordsSizeIsRead) {
    test_support::TempDir temp{"sk-record"};
    // /dev/zero has no end, so it has to be turned away by its kind; reading up to the end would
    // not finish. The paths are only named here, and the things themselves are made below.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "not a regular file"},
        {temp.file("dir").string(), "not a regular file"},
        {temp.file("fifo").string(), "not a regular file"},
        {temp.file("huge.jsonl").string(), "larger than " + std::to_string(kLongestRecord) + " bytes"},
    };
    put(Odd::Directory, temp.file("dir"), 0);
    put(Odd::Fifo, temp.file("fifo"), 0);
    put(Odd::TooLarge, temp.file("huge.jsonl"), kLongestRecord + 1);
    for (const auto& [path, why] : cases) {
        std::string error;
        EXPECT_FALSE(read_recording(path, error));
        EXPECT_EQ(error, "cannot read the record " + path + ": " + why);
    }
}

TEST(RecordFile, WhereARecordCannotBeWrittenIsFoundBeforeTheRun) {
    test_support::TempDir temp{"sk-record"};
    put(Odd::Fifo, temp.file("fifo"), 0);
    // /dev/full can be opened but fails on writing, so opening alone would not find it out. The
    // FIFO's message is what an open for writing that does not wait gives when there is no reader.
    // The wording is the system's own.
    const std::pair<std::string, std::string> refused[] = {
        {"/dev/full", "No space left on device"},
        {temp.file("no-such-dir/run.jsonl").string(), "No such file or directory"},
        {temp.file("fifo").string(), "No such device or address"}, // no one reads it: not waited on
        {temp.path().string(), "Is a directory"},
    };
    for (const auto& [path, why] : refused) {
        std::string error;
        EXPECT_FALSE(can_write_record(path, error)) << path;
        EXPECT_EQ(error, why) << path;
    }
    const std::string good = temp.file("run.jsonl").string();
    std::ofstream(good) << "an old record";
    std::string error;
    EXPECT_TRUE(can_write_record(good, error)) << error;
    // The old record's text is gone as well: the probe empties a file that was there, so it must
    // not be run on a record that is still wanted.
    EXPECT_EQ(std::filesystem::file_size(good), 0u) << "nothing left of the probe";
}

// --- a person's session ---------------------------------------------------------------------

/// A runtime as the window loop has it: devices with the game's controls, the widgets, and the
/// recorder or the replayer between them; a window of the given size (a phone's long screen).
struct Session {
    // Declared before the runtime and so destroyed after it: the directory outlives the runtime
    // that works in it.
    test_support::TempDir temp{"sk-session"};
    std::unique_ptr<Runtime> runtime;
    glm::ivec2 window;

    // Stops short of the widgets, so that a test can put its recorder or replayer in first and
    // then call widgets(). The window size goes to both the input devices and the Screen, which
    // have to agree for a touch to land where the layout has its buttons.
    Session(std::uint64_t seed, glm::ivec2 window_size) : window(window_size) {
        Options opt;
        opt.seed = seed;
        opt.scene = game::kMainMenuScene;
        runtime = start_runtime(opt, temp.path());
        install_input_devices(*runtime, game::input::bindings()).set_window_size(glm::vec2(window));
        runtime->service<Screen>().set_window_size(window);
    }
    void widgets() { ui::install_ui(*runtime); }
    Scene& scene() { return *runtime->scene(); }
    void send(const SDL_Event& e) { runtime->service<EventSinks>().dispatch(e); }
    // SDL gives finger positions as shares of the window, from 0 to 1, so the canvas point is
    // turned into window pixels and divided by the size: pixel (512, 384) of a 1024 by 768 window
    // becomes (0.5, 0.5). The id keeps fingers that are down together apart.
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 canvas) {
        const glm::vec2 at = Viewport::fit(window).canvas_to_window(canvas) / glm::vec2(window);
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x;
        e.tfinger.y = at.y;
        send(e);
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        send(e);
    }
    glm::vec2 centre_of(std::string_view name) {
        Object* o = scene().find(name);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. A missing
        // object fails the test, and the point (0, 0) lets it run on.
        EXPECT_NE(o, nullptr) << name;
        return o ? o->get<ui::Widget>()->rect().center() : glm::vec2(0.f);
    }
};

struct Where {
    int scene = -1;
    glm::vec2 player{0.f};
    double game_time = 0.0;
    double real_time = 0.0;
};

// Reads the state that recording and replay are compared by. In a scene without a player the
// position stays (0, 0).
Where where(Session& s) {
    Where w;
    w.scene = s.runtime->active_scene_index();
    if (auto* p = s.scene().find_object_of_type<game::PlayerMovemnt>())
        w.player = glm::vec2(p->transform().position());
    w.game_time = s.runtime->clock().time();
    w.real_time = s.runtime->clock().real_time();
    return w;
}

// Records a session by hand in one runtime, then feeds the record to a second one and compares
// where the two end up.
TEST(ReplayOfAPersonsSession, TapsKeysAndUnevenFramesPlayBackToTheSamePlace) {
    test_support::TempDir files{"sk-record"};
    const std::string path = files.file("session.jsonl").string();
    Where recorded;
    {
        Session s(11, {1024, 768}); // a tablet held sideways
        RecordHeader header;
        header.seed = 11;
        header.scene = game::kMainMenuScene;
        // Put in before the widgets, and the replayer below takes the same place, so both sessions
        // are set up in the same order.
        auto& recorder = s.runtime->emplace_service<InputRecorder>(
            *s.runtime, path, header, std::vector<std::string>{"Horizontal", "Vertical", "PickUp"},
            std::vector<std::string>{"Jump", "Dash"});
        ASSERT_TRUE(recorder.ok()) << recorder.error();
        s.widgets();
        // Frames as a window loop makes them: near 60 a second, never quite even.
        const auto frame = [&](int i) { s.runtime->frame(0.0155 + 0.0007 * (i % 5)); };
        // One counter for the whole session, so the frame times keep cycling through 0.0155,
        // 0.0162, 0.0169, 0.0176 and 0.0183 seconds across its parts.
        int i = 0;
        for (; i < 20; ++i)
            frame(i);
        const glm::vec2 play = s.centre_of("PlayButton");
        // Press and release have a frame between them, so the game sees the finger down before it
        // sees it lifted. The first frame of the loop below takes in the release.
        s.finger(SDL_FINGERDOWN, 1, play);
        frame(i++);
        s.finger(SDL_FINGERUP, 1, play);
        // The scene may take some frames to change; the limit of 400 ends the wait, and the ASSERT
        // below then reports it.
        for (; s.runtime->active_scene_index() != game::kArenaScene && i < 400; ++i)
            frame(i);
        ASSERT_EQ(s.runtime->active_scene_index(), game::kArenaScene) << "the tap on PLAY starts a run";
        // In the arena: the stick to the right, a jump, fire, then the keyboard.
        const glm::vec2 fire = s.centre_of(game::kFireButton);
        // Finger 2 goes down and is dragged 120 canvas units to the right, and it stays down while
        // finger 3 holds the fire button for 40 frames.
        s.finger(SDL_FINGERDOWN, 2, {300.f, 800.f});
        s.finger(SDL_FINGERMOTION, 2, {420.f, 800.f});
        s.finger(SDL_FINGERDOWN, 3, fire);
        for (int k = 0; k < 40; ++k, ++i)
            frame(i);
        s.finger(SDL_FINGERUP, 2, {420.f, 800.f});
        s.finger(SDL_FINGERUP, 3, fire);
        s.key(SDL_SCANCODE_A, true);
        // Both keys go down before the same frame. Space is let go after that one frame, while A
        // is held for 51.
        s.key(SDL_SCANCODE_SPACE, true);
        frame(i++);
        s.key(SDL_SCANCODE_SPACE, false);
        for (int k = 0; k < 50; ++k, ++i)
            frame(i);
        s.key(SDL_SCANCODE_A, false);
        // Thirty frames with no input, so that the record also covers what the game does by
        // itself.
        for (int k = 0; k < 30; ++k, ++i)
            frame(i);
        // Taken after the last recorded frame and before finish(), so it is the state the replay
        // has to reach.
        recorded = where(s);
        recorder.finish();
    }
    EXPECT_NE(recorded.player, glm::vec2(-8.f, 1.f)) << "the player moved";

    std::string error;
    const std::optional<Recording> rec = read_recording(path, error);
    ASSERT_TRUE(rec) << error;
    ASSERT_TRUE(rec->complete);
    // The window is a different size on purpose of the check: replayed touches fit the recorded
    // layout only if the replay goes by the record's 1024 by 768. The seed comes from the header
    // too.
    Session s(rec->header.seed, {1920, 1080}); // the record knows the window it had
    auto& replayer = s.runtime->emplace_service<InputReplayer>(*s.runtime, *rec);
    s.widgets();
    while (!replayer.done()) {
        // The same order as in recording: events are sent first, then the frame that sees them
        // runs, with the length that was recorded for it.
        const double dt = replayer.next_frame_seconds();
        replayer.dispatch_events();
        s.runtime->frame(dt);
    }
    const Where replayed = where(s);
    EXPECT_EQ(replayer.mismatches(), 0u);
    EXPECT_EQ(replayed.scene, recorded.scene);
    // Compared without a tolerance. The times are sums of many uneven steps, so a single step read
    // back slightly off, or one frame too many, would show here.
    EXPECT_EQ(replayed.real_time, recorded.real_time) << "the frame times add up as they did";
    EXPECT_EQ(replayed.game_time, recorded.game_time);
    EXPECT_EQ(replayed.player, recorded.player);
}

} // namespace
} // namespace sk::app
