// The settings' EXPORT, IMPORT and RESTORE and the main menu's word after a damaged save, on the
// real main menu over real save files.
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/file_io.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progress/nrbf_writer.h"
#include "game/progress/number_format.h"
#include "game/progress/transfer_code.h"
#include "game/ui/CodeEntry.h"
#include "game/ui/ProgressTransfer.h"
#include "tests/game/progress/progress_test_support.h"
#include "tests/game/ui/menus_scene.h"

namespace sk::game::menus_test {
namespace {

// Works the settings' export, import and restore panels by clicking buttons by name and sending
// SDL events to the runtime's event sinks, then checks the panels' texts and the files in the
// test's temporary directory. Most tests write a record first, open the settings over it, and read
// the panels through the scene's ProgressTransfer. A replacement goes from a typed code, a file or
// a listed copy to the comparison, and is written only when confirmed there. Directory snapshots
// around an action show what it wrote, and other_record() differs from distinct_record(), so the
// record in use shows which one won.
class TransferScreens : public GameScenes {
  protected:
    // The result is dereferenced unchecked, so a scene holding a ProgressTransfer must be loaded
    // first, and the reference lasts no longer than that scene.
    ProgressTransfer& transfer() const { return *scene().find_object_of_type<ProgressTransfer>(true); }
    void click(std::string_view button) const { in<ui::Button>(button).click(); }
    /// The main menu with its settings and their PROGRESS open, as a player reaches EXPORT, IMPORT
    /// and RESTORE.
    void open_settings() {
        load(kMainMenuScene);
        click("SettingsButton");
        frames(1);
        click("ProgressButton");
        frames(1);
    }
    /// The code typed into the field as SDL hands text in, a few characters at a time.
    void type(const std::string& text) const {
        // SDL's text event has a small fixed buffer, so the text goes in pieces of at most seven
        // characters, each copied with its terminating zero. A text of 16 characters arrives as 7,
        // 7 and 2; an empty one sends no event.
        for (std::size_t at = 0; at < text.size(); at += 7) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            const std::string part = text.substr(at, 7);
            std::memcpy(e.text.text, part.c_str(), part.size() + 1);
            runtime->service<EventSinks>().dispatch(e);
        }
    }
    void backspace() const {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_BACKSPACE;
        runtime->service<EventSinks>().dispatch(e);
    }
    // A null panel counts as hidden, and so does one that is active itself under an inactive
    // parent.
    bool shown(Object* panel) const { return panel && panel->active_in_hierarchy(); }
    progress_test::DirSnapshot files() const { return progress_test::snapshot(temp.path()); }

    // Fields not set here keep DataClass's defaults. The values set are the ones the import test
    // looks for in the comparison's column, such as "Coins: 31337" and "Health x1.6".
    static DataClass other_record() {
        DataClass d;
        d.CoinCount = 31337.f;
        d.HighScore = 512.f;
        d.Uzi = d.Deagle = true;
        d.healthMultiplier = 1.6f;
        return d;
    }
};

TEST_F(TransferScreens, ExportShowsTheCodeAndWritesItAsAFile) {
    write_record(progress_test::distinct_record());
    open_settings();
    click("ExportButton");
    ProgressTransfer& t = transfer();
    const std::string expected = encode_transfer_code(progress_test::distinct_record());
    EXPECT_TRUE(shown(t.ExportPanel));
    EXPECT_EQ(t.CodeLine->text(), expected);
    // Only the first line is compared, and getline drops its line end, so a newline after the code
    // does no harm. If the file is absent, the string stays empty and the comparison fails.
    std::ifstream in(temp.file(kTransferFileName));
    std::string written;
    std::getline(in, written);
    EXPECT_EQ(written, expected);
    EXPECT_NE(t.FileLine->text().find(temp.file(kTransferFileName).string()), std::string::npos);
}

// A refused code, a code checked then left, and a cancelled import: the directory stays as it was.
TEST_F(TransferScreens, NothingIsWrittenUntilTheImportIsConfirmed) {
    write_record(progress_test::distinct_record());
    open_settings();
    // Taken once the menu and its panel are open, so files written while loading are already in it
    // and only the import steps can make a difference.
    const progress_test::DirSnapshot before = files();
    ProgressTransfer& t = transfer();

    std::string damaged = encode_transfer_code(other_record());
    // Puts in a character that is sure to differ: an 'A' becomes 'B' and anything else becomes
    // 'A'. The length and the other characters stay, so the message must speak of damage and not
    // of a foreign text.
    damaged[6] = damaged[6] == 'A' ? 'B' : 'A';
    struct Refused {
        std::string code;
        const char* says;
    };
    // Each pass opens the panel anew and types without clearing the field, so text left over from
    // the code before would spoil the next one.
    for (const Refused& r :
         {Refused{"HELLO-WORLD", "not a Sourcekeeper transfer code"}, Refused{damaged, "damaged"}}) {
        click("ImportButton");
        type(r.code);
        click("ImportCheck");
        EXPECT_TRUE(shown(t.ImportPanel));
        EXPECT_FALSE(shown(t.ComparePanel));
        EXPECT_NE(t.ImportMessage->text().find(r.says), std::string::npos) << t.ImportMessage->text();
        click("ImportCancel");
    }

    click("ImportButton");
    // The extra character has to be taken off again by exactly one backspace; otherwise the text
    // checked would not be the code that was encoded.
    type(encode_transfer_code(other_record()) + "X");
    backspace();
    click("ImportCheck");
    ASSERT_TRUE(shown(t.ComparePanel));
    EXPECT_FALSE(shown(t.ImportPanel));
    // Both records side by side.
    EXPECT_NE(t.CurrentColumn->text().find("Coins: 1234"), std::string::npos) << t.CurrentColumn->text();
    EXPECT_NE(t.OtherColumn->text().find("Coins: 31337"), std::string::npos) << t.OtherColumn->text();
    EXPECT_NE(t.OtherColumn->text().find("Best score: 512"), std::string::npos);
    EXPECT_NE(t.OtherColumn->text().find("Uzi, Deagle"), std::string::npos);
    EXPECT_NE(t.OtherColumn->text().find("Health x1.6"), std::string::npos);
    click("CompareKeep");
    EXPECT_FALSE(shown(t.ComparePanel));
    // The files and the record in memory are checked separately, since a change to the running
    // game's record alone would not show in the directory.
    EXPECT_EQ(files(), before);
    progress_test::expect_same_record(DataClass(record()), progress_test::distinct_record());
}

TEST_F(TransferScreens, AConfirmedImportWritesTheRecordAndKeepsTheOldOne) {
    write_record(progress_test::distinct_record());
    open_settings();
    click("ImportButton");
    type(encode_transfer_code(other_record()));
    click("ImportCheck");
    click("CompareTake");
    EXPECT_FALSE(shown(transfer().ComparePanel));
    progress_test::expect_same_record(saved(), other_record());
    progress_test::expect_same_record(DataClass(record()), other_record());
    // Compared byte for byte with a fresh encoding of the replaced record, so the kept file must
    // be a whole save and not just hold similar values.
    EXPECT_EQ(progress_test::read_bytes(temp.file("Data.binary.kept")),
              encode_data_class(progress_test::distinct_record()));
    // Kept past the next saves, which turn the backup over.
    record().RewardedADS(5);
    record().RewardedADS(5);
    EXPECT_EQ(progress_test::read_bytes(temp.file("Data.binary.kept")),
              encode_data_class(progress_test::distinct_record()));
}

// With every kept name taken the record cannot be kept, so nothing replaces it.
TEST_F(TransferScreens, AnImportThatCannotKeepTheOldRecordWritesNothing) {
    write_record(progress_test::distinct_record());
    // Fills "Data.binary.kept" for i = 0, then "Data.binary.kept.1" and so on up to kKeptCopies -
    // 1, which leaves no free name for the old record.
    for (int i = 0; i < platform::kKeptCopies; ++i)
        progress_test::write_bytes(
            temp.file("Data.binary.kept" + (i ? "." + std::to_string(i) : std::string())),
            encode_data_class(DataClass{}));
    open_settings();
    const progress_test::DirSnapshot before = files();
    click("ImportButton");
    type(encode_transfer_code(other_record()));
    click("ImportCheck");
    click("CompareTake");
    ProgressTransfer& t = transfer();
    // After the refusal the comparison stays open with its message, so the player can still leave
    // by keeping the current record.
    EXPECT_TRUE(shown(t.ComparePanel));
    EXPECT_NE(t.CompareMessage->text().find("Nothing changed"), std::string::npos)
        << t.CompareMessage->text();
    EXPECT_EQ(files(), before);
    progress_test::expect_same_record(DataClass(record()), progress_test::distinct_record());
}

// The file one device writes, read by another's FROM FILE.
TEST_F(TransferScreens, TheExportedFileMovesTheRecordToAnotherDevice) {
    write_record(other_record());
    open_settings();
    click("ExportButton");

    // A second device: its own runtime and its own directory. The fixture's click() and transfer()
    // act on the first session, so this one's ProgressTransfer is called directly.
    test_support::Session other;
    std::filesystem::copy_file(temp.file(kTransferFileName), other.temp.file(kTransferFileName));
    other.runtime->load_scene(kMainMenuScene);
    other.runtime->frame(kFrame);
    ProgressTransfer& t = *other.scene().find_object_of_type<ProgressTransfer>(true);
    t.OpenImport();
    t.ImportFile();
    ASSERT_TRUE(t.ComparePanel->active_in_hierarchy()) << t.ImportMessage->text();
    t.Confirm();
    EXPECT_EQ(progress_test::read_bytes(other.save_file()), encode_data_class(other_record()));
    // No save was written on the second device before the import, so the record kept there is a
    // default one.
    EXPECT_EQ(progress_test::read_bytes(other.temp.file("Data.binary.kept")), encode_data_class(DataClass{}));
}

TEST_F(TransferScreens, TheMainMenuSaysOnceThatADamagedRecordWasRestored) {
    DataClass older = progress_test::distinct_record();
    older.CoinCount = 777.f;
    ASSERT_TRUE(SaveSystem::Write(temp.path(), older));
    // The second write turns the first record into the backup, so the 777 coins can come only from
    // there.
    ASSERT_TRUE(SaveSystem::Write(temp.path(), other_record()));
    // Written straight to the file and not through SaveSystem::Write, which would turn the backup
    // over and lose the 777 coins.
    progress_test::write_bytes(save_file(), {0, 1, 0, 0, 0, 0xFF, 0xFF});
    test_support::new_session(*runtime);
    load(kMainMenuScene);
    Object& notice = object("RestoredMenu");
    EXPECT_TRUE(notice.active_in_hierarchy());
    EXPECT_NE(in<ui::Text>("Line").text().find("777 coins"), std::string::npos);
    click("RestoredOk");
    EXPECT_FALSE(notice.active_in_hierarchy());
    load(kMainMenuScene);
    // Looked up again because the load replaced the scene that `notice` belonged to.
    EXPECT_FALSE(object("RestoredMenu").active_in_hierarchy());
}

TEST_F(TransferScreens, NoWordWhenTheRecordLoadedOrWasMissing) {
    load(kMainMenuScene); // a first start
    EXPECT_FALSE(object("RestoredMenu").active_in_hierarchy());
    write_record(progress_test::distinct_record());
    load(kMainMenuScene);
    EXPECT_FALSE(object("RestoredMenu").active_in_hierarchy());
}

// The backup and a damaged copy that decodes are offered (one that does not, not); going back to
// either keeps the record it replaces and deletes nothing.
TEST_F(TransferScreens, RestoreGoesBackToABackupOrADecodableDamagedCopyAndDeletesNothing) {
    DataClass backup = progress_test::distinct_record();
    backup.CoinCount = 500.f;
    DataClass copy = other_record();
    ASSERT_TRUE(SaveSystem::Write(temp.path(), backup));
    write_record(progress_test::distinct_record()); // the backup is now `backup`
    progress_test::write_bytes(temp.file("Data.binary.bad"), encode_data_class(copy));
    progress_test::write_bytes(temp.file("Data.binary.bad.1"), {'j', 'u', 'n', 'k'});
    open_settings();
    ProgressTransfer& t = transfer();

    struct Case {
        const char* kind;
        DataClass data;
    };
    // The order matters: after the damaged copy has been taken, the second pass must still find
    // the 500-coin record under the BACKUP label, so the first restore may not turn the backup
    // over.
    for (const Case& c : {Case{"DAMAGED COPY", copy}, Case{"BACKUP", backup}}) {
        SCOPED_TRACE(c.kind);
        const progress_test::DirSnapshot before = files();
        // Copied before the restore, to be looked for among the kept copies once another record
        // has taken its place.
        const DataClass current = saved();
        click("RestoreButton");
        ASSERT_TRUE(shown(t.RestorePanel));
        int slot = -1;
        // Copy i belongs to button i, so the label is checked against the data at the same index.
        // A slot is chosen only if both the label's kind and the encoded record match; -1 means
        // that neither copy was offered.
        for (std::size_t i = 0; i < t.copies().size(); ++i) {
            EXPECT_NE(t.copies()[i].path, temp.file("Data.binary.bad.1").string()) << "it does not decode";
            const std::string label = t.RestoreSlots[i]->object().get_in_children<ui::Text>(true)->text();
            EXPECT_NE(label.find(format_no_decimals(t.copies()[i].data.CoinCount) + " coins"),
                      std::string::npos)
                << label;
            if (label.rfind(c.kind, 0) == 0 &&
                encode_data_class(t.copies()[i].data) == encode_data_class(c.data))
                slot = static_cast<int>(i);
        }
        ASSERT_GE(slot, 0);
        // The first button past the offered copies must be hidden. This index needs more buttons
        // than copies.
        EXPECT_FALSE(t.RestoreSlots[t.copies().size()]->object().active_self());
        click("RestoreSlot" + std::to_string(slot));
        ASSERT_TRUE(shown(t.ComparePanel));
        click("CompareTake");
        progress_test::expect_same_record(saved(), c.data);
        progress_test::expect_same_record(DataClass(record()), c.data);
        const progress_test::DirSnapshot after = files();
        // Only the names are compared here, because the save itself changes its content. The two
        // damaged files must also keep their bytes, which the checks after the loop cover.
        for (const auto& [name, entry] : before)
            EXPECT_TRUE(after.count(name)) << name << " was deleted";
        EXPECT_EQ(after.at("Data.binary.bad"), before.at("Data.binary.bad"));
        EXPECT_EQ(after.at("Data.binary.bad.1"), before.at("Data.binary.bad.1"));
        // The record it replaced is among the copies now.
        bool kept = false;
        for (const SavedCopy& k : SaveSystem::ListCopies(temp.path()))
            kept = kept || (k.kind == SavedCopy::Kind::Kept &&
                            encode_data_class(k.data) == encode_data_class(current));
        EXPECT_TRUE(kept);
    }
}

} // namespace
} // namespace sk::game::menus_test
