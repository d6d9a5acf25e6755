#pragma once
// The main window as the panels see it: the panels of the editor and of printing call its
// mode commands and file commands through this interface, so they need not know the window.

#include <vector>

class TDrawObject;
class QString;

enum class TMainMode { None, StartMenu, PaperSelect, Layout, PrintPanel };

// The document fields to refresh after an information record was edited: the product's,
// or both creator languages'.
enum class TFieldRefresh { Product, Creators };

class IModeHost {
public:
    virtual ~IModeHost() = default;

    // Shows the panel of a mode; nothing when it is shown already or the shown panel
    // refuses to close.
    virtual void EnterMode(TMainMode mode) = 0;
    virtual TMainMode CurrentMode() const = 0;

    // The mode bar's buttons: "スタート" and "用紙" ask to leave the document first,
    // "編集" and "印刷" enter their modes, "保存" saves and "終了" closes the program.
    virtual void StartMenuButton() = 0;
    virtual void PaperButton() = 0;
    virtual void SaveButton() = 0;
    virtual void ExitButton() = 0;

    // "プリンタ設定(&R)...".
    virtual void PrinterSettingsCommand() = 0;
    // The paper selection gave the document a paper: the window records the paper in the
    // used-paper history and applies the document's paper to the printer.
    virtual void PaperApplied(const QString& paperName) = 0;
    // Lets the window refresh its own commands (called by a panel's idle pass).
    virtual void UpdateCommands() = 0;

    // Gives the field texts among `objects` the lines of the document's record items; texts
    // on a draw site change as one undoable step.
    virtual void FillDocumentFields(const std::vector<TDrawObject*>& objects,
                                    TFieldRefresh which) = 0;
    // Whether the paper selection offers the catalogue maintenance functions (the help
    // menu's "用紙選択機能の拡張").
    virtual bool CatalogueMaintenance() const = 0;
};
