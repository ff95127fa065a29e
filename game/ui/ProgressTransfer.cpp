/*
 * Moves a progress record to another device or back from a saved copy, through a set of panels.
 * Export encodes the live record into code_ and a file. CheckCode, ImportFile and ChooseCopy each
 * get a record from their own source and hand it to compare, which stores it in pending_ and shows
 * it beside the live one. Confirm puts pending_ in place and KeepCurrent drops it, so both need
 * compare to have run first. ChooseCopy also relies on the list OpenRestore left in copies_. The
 * helpers at the top skip a null panel or text line.
 */
#include "game/ui/ProgressTransfer.h"

#include <SDL.h>

#include <ctime>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/file_io.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progress/HighScore.h"
#include "game/progress/number_format.h"
#include "game/progress/progress_record.h"
#include "game/progress/transfer_code.h"
#include "game/ui/CodeEntry.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser's file: a download of the code as a text file.
// clang-format off
EM_JS(void, sk_download_text, (const char* name, const char* text), {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([UTF8ToString(text)], {type: 'text/plain'}));
    link.download = UTF8ToString(name);
    link.click();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
});
// clang-format on
#endif

namespace sk::game {

namespace {

void open(Object* panel) {
    if (!panel)
        return;
    panel->set_active(true);
    if (Animator* anim = panel->get<Animator>())
        anim->play("AboutScreenAnim");
}

void close(Object* panel) {
    if (panel)
        panel->set_active(false);
}

void say(ui::Text* line, std::string text) {
    if (line)
        line->set_text(std::move(text));
}

std::string date(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return "?";
    char out[32];
    // strftime returns 0 when the result doesn't fit, and the buffer's content is then
    // unspecified, so "?" stands in for it.
    return std::strftime(out, sizeof out, "%Y-%m-%d %H:%M", &tm) ? std::string(out) : std::string("?");
}

const char* kind_name(SavedCopy::Kind k) {
    switch (k) {
    case SavedCopy::Kind::Backup:
        return "BACKUP";
    case SavedCopy::Kind::Kept:
        return "KEPT";
    case SavedCopy::Kind::Damaged:
        return "DAMAGED COPY";
    }
    // Reached only by a value outside the cases. With no default label, the compiler can warn when
    // a new kind is left out of the switch.
    return "";
}

void set_label(ui::Button& button, const std::string& label) {
    if (ui::Text* t = button.object().get_in_children<ui::Text>(true))
        t->set_text(label);
}

} // namespace

std::string ProgressTransfer::describe(const DataClass& d) {
    std::string guns;
    int owned = 0;
    // The "of 8" in the text below is a literal, so it has to change together with this table.
    const std::pair<bool, const char*> kGuns[] = {{d.AK, "AK"},
                                                  {d.PumpShotgun, "Pump"},
                                                  {d.ImpAR, "AR"},
                                                  {d.GatlingGun, "Gatling"},
                                                  {d.Bazooka, "Bazooka"},
                                                  {d.Uzi, "Uzi"},
                                                  {d.GrenadeLauncher, "Grenades"},
                                                  {d.Deagle, "Deagle"}};
    for (const auto& [has, name] : kGuns)
        if (has) {
            // The separator is chosen before owned goes up, so the first gun gets none. With the
            // AK and the Uzi owned, the text ends in "Guns: 2 of 8" and a line "AK, Uzi"; with
            // none owned, that last line is left out.
            guns += (owned++ ? ", " : "") + std::string(name);
        }
    const auto times = [](float m) { return "x" + format_general(m); };
    return "Coins: " + format_no_decimals(d.CoinCount) + "\nBest score: " + format_no_decimals(d.HighScore) +
           "\nHealth " + times(d.healthMultiplier) + ", shield " + times(d.ShieldMultiplier) + "\nSource " +
           times(d.SourceMultiplier) + ", damage " + times(d.DamageMultiplier) +
           "\nGuns: " + std::to_string(owned) + " of 8" + (owned ? "\n" + guns : std::string());
}

std::string ProgressTransfer::transfer_file() const {
    return (runtime().data_dir() / kTransferFileName).string();
}

void ProgressTransfer::OpenMoves() {
    open(MovesPanel);
}

void ProgressTransfer::Export() {
    const DataClass& now = progress_record(runtime()).data();
    code_ = encode_transfer_code(now);
    say(CodeLine, code_);
    std::string why;
    const std::string file = transfer_file();
    // The newline goes into the file only; code_ stays bare for the screen and the clipboard.
    if (platform::write_file_atomically(file, code_ + "\n", why)) {
        platform::persist_data_dir();
        say(FileLine, "Also written to " + file);
        log::info("Wrote the transfer code to " + file);
    } else {
        say(FileLine, "Could not write " + file + ": " + why);
        log::warning("Couldn't write the transfer code to " + file + ": " + why);
    }
#ifdef __EMSCRIPTEN__
    // Runs whether or not the write above worked, so the browser's player is offered the code as a
    // download in either case.
    sk_download_text(kTransferFileName, (code_ + "\n").c_str());
#endif
    open(ExportPanel);
}

void ProgressTransfer::CopyCode() const {
    // code_ is empty until the first Export, and SDL's clipboard belongs to the video subsystem,
    // so nothing is copied without both.
    if (!code_.empty() && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetClipboardText(code_.c_str());
}

void ProgressTransfer::OpenImport() {
    if (Entry)
        Entry->set_code("");
    say(ImportMessage, "Type or paste the code from the other device, or read the file it wrote.");
    open(ImportPanel);
}

void ProgressTransfer::CheckCode() {
    const TransferCodeResult r = decode_transfer_code(Entry ? Entry->code() : std::string());
    // A refused code leaves the import panel open and pending_ as it was, so the player can
    // correct the entry and try again.
    if (r.status != TransferCodeStatus::Loaded) {
        say(ImportMessage, r.problem);
        log::info("Refused a transfer code: " + r.problem);
        return;
    }
    close(ImportPanel);
    compare(r.data, "THE CODE");
}

void ProgressTransfer::ImportFile() {
    const std::string file = transfer_file();
    // The limit leaves room beyond the longest code, because Export ends the file with a newline.
    const platform::FileRead read = platform::read_file(file, kMaxTransferCodeLength + 64);
    if (!read.ok()) {
        say(ImportMessage, "No code to read in " + file + " (" + platform::describe(read) +
                               "): put the file the other device wrote there.");
        return;
    }
    // Shown before decoding, so a refused code from the file stands in the entry as well.
    if (Entry)
        Entry->set_code(read.bytes);
    const TransferCodeResult r = decode_transfer_code(read.bytes);
    if (r.status != TransferCodeStatus::Loaded) {
        say(ImportMessage, file + ": " + r.problem);
        return;
    }
    close(ImportPanel);
    compare(r.data, "THE FILE");
}

void ProgressTransfer::OpenRestore() {
    // The list is taken anew at each opening, and a slot's number is an index into it. With 5
    // slots and 3 copies, slots 0 to 2 are labelled and shown, and 3 and 4 are hidden.
    copies_ = SaveSystem::ListCopies(runtime().data_dir());
    for (std::size_t i = 0; i < RestoreSlots.size(); ++i) {
        ui::Button& slot = *RestoreSlots[i];
        const bool shown = i < copies_.size();
        slot.object().set_active(shown);
        if (shown)
            set_label(slot, std::string(kind_name(copies_[i].kind)) + "   " + date(copies_[i].modified) +
                                "   " + format_no_decimals(copies_[i].data.CoinCount) + " coins");
    }
    say(RestoreMessage, copies_.empty() ? "There is no backup to go back to."
                                        : "Choose a record to compare it with this one.");
    open(RestorePanel);
}

void ProgressTransfer::ChooseCopy(int slot) {
    // The negative test comes first, since -1 cast to size_t would be a huge number.
    if (slot < 0 || static_cast<std::size_t>(slot) >= copies_.size())
        return;
    const SavedCopy& c = copies_[static_cast<std::size_t>(slot)];
    close(RestorePanel);
    compare(c.data, std::string(kind_name(c.kind)) + " " + date(c.modified));
}

void ProgressTransfer::compare(const DataClass& other, const std::string& head) {
    // A copy, because the callers pass data out of a local result or out of copies_, which the
    // next OpenRestore replaces.
    pending_ = other;
    say(OtherHead, head);
    say(CurrentColumn, describe(progress_record(runtime()).data()));
    say(OtherColumn, describe(other));
    say(CompareMessage, "Which record do you keep? The one you leave is kept as a backup.");
    open(ComparePanel);
}

void ProgressTransfer::Confirm() {
    if (!pending_)
        return;
    std::string why;
    // On failure pending_ and the panel stay, so CONFIRM can be pressed again or the record kept
    // with KeepCurrent.
    if (!progress_record(runtime()).replace(*pending_, why)) {
        say(CompareMessage, "Nothing changed: " + why);
        return;
    }
    // Done only once the record is replaced, so a failure leaves SaveScript alone, and before the
    // reset below, which destroys the value read here.
    if (SaveScript)
        SaveScript->CopyFrom(*pending_);
    log::info("Replaced the progress with " +
              (OtherHead ? OtherHead->text() : std::string("another record")));
    pending_.reset();
    close(ComparePanel);
}

void ProgressTransfer::KeepCurrent() {
    pending_.reset();
    close(ComparePanel);
}

} // namespace sk::game
