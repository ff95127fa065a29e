#pragma once
// The settings' EXPORT, IMPORT and RESTORE: the record shown as a transfer code (and written as a
// file), a code or a file taken in, the backups and kept copies listed. Whatever would replace the
// record is first shown beside it; only CONFIRM writes, and the record it replaces is kept.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/progress/DataClass.h"
#include "game/progress/SaveSystem.h"

namespace sk {
class Object;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace sk

namespace sk::game {

class CodeEntry;
class HighScore;

/// The file EXPORT writes in the data directory and FROM FILE reads.
inline constexpr const char* kTransferFileName = "sourcekeeper-transfer.txt";

class ProgressTransfer final : public Component {
  public:
    // Scene data.
    HighScore* SaveScript = nullptr;
    Object* MovesPanel = nullptr; ///< EXPORT, IMPORT and RESTORE
    Object* ExportPanel = nullptr;
    ui::Text* CodeLine = nullptr;
    ui::Text* FileLine = nullptr;
    Object* ImportPanel = nullptr;
    CodeEntry* Entry = nullptr;
    ui::Text* ImportMessage = nullptr;
    Object* ComparePanel = nullptr;
    ui::Text* OtherHead = nullptr;
    ui::Text* CurrentColumn = nullptr;
    ui::Text* OtherColumn = nullptr;
    ui::Text* CompareMessage = nullptr;
    Object* RestorePanel = nullptr;
    std::vector<ui::Button*> RestoreSlots;
    ui::Text* RestoreMessage = nullptr;

    /// Opens the screen of EXPORT, IMPORT and RESTORE.
    void OpenMoves();
    /// Shows the record's code and writes it as the transfer file.
    void Export();
    /// Puts the shown code on the clipboard.
    void CopyCode() const;
    void OpenImport();
    /// Reads the code typed or pasted: refused with a line why, or shown beside the record.
    void CheckCode();
    /// Reads the transfer file of the data directory as a code.
    void ImportFile();
    /// Lists the backups and the kept records that load, newest first.
    void OpenRestore();
    /// Shows the listed copy `slot` beside the record.
    void ChooseCopy(int slot);
    /// Puts the shown record in place; the record it replaces is kept.
    void Confirm();
    /// Keeps the record as it is: nothing written.
    void KeepCurrent();

    const std::string& code() const { return code_; }
    std::string transfer_file() const;
    /// The copies the restore screen lists now.
    const std::vector<SavedCopy>& copies() const { return copies_; }

    /// A record as one column of the comparison: coins, best score, upgrades, unlocks.
    static std::string describe(const DataClass& data);

  private:
    void compare(const DataClass& other, const std::string& head);

    std::string code_;
    std::optional<DataClass> pending_;
    std::vector<SavedCopy> copies_;
};

} // namespace sk::game
