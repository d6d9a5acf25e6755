#pragma once
// The main window's document workflow without widgets: the one open album, its file name,
// New, Open (also as template), the save questions, Save and Save As, the title and the two
// history lists. The window supplies what needs a widget (dialogs, the layout panel, the
// printer) through hooks; tests supply their own.

#include "app/HistoryManager.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TAppFrame;
class TdataMain;
class TLabelData;
class TPaperInfo;
class TPhasedProgressBase;

struct TMainDocumentHooks {
    // The layout panel, when it is shown: whether its site holds edits not yet written back,
    // setting that flag, writing the face back, and forgetting the site's objects before the
    // document they came from goes.
    std::function<bool()> panelHoldsEdits;
    std::function<void(bool)> setPanelHoldsEdits;
    std::function<void()> storeFace;
    std::function<void()> documentReplacing;
    // After New or Open: the new document is in place (title shown by the caller).
    std::function<void()> documentReplaced;
    // File dialogs: the chosen file, empty when cancelled. The argument is the initial folder.
    std::function<QString(const QString& folder)> askOpenFile;
    std::function<QString(const QString& folder)> askSaveFile;
    // Whether the current printer takes a paper (true when not given).
    std::function<bool(const TPaperInfo& paper)> paperPrintable;
    // Applies the document's paper to the printer; errors are the hook's own business.
    std::function<void()> applyPaperToPrinter;
    // Runs `save` with the waiting window's progress (directly when not given).
    std::function<void(const std::function<void(TPhasedProgressBase*)>& save)> withProgress;
    // The title changed.
    std::function<void()> titleChanged;
};

class TMainDocument {
public:
    explicit TMainDocument(TdataMain& data);
    ~TMainDocument();
    TMainDocument(const TMainDocument&) = delete;
    TMainDocument& operator=(const TMainDocument&) = delete;

    TMainDocumentHooks Hooks;

    TLabelData& Document() const { return *document_; }
    const QString& FileName() const { return fileName_; }
    // "$(TitleBarFormat)" with the file's name, or "新規作成" when untitled.
    QString Title() const;

    // Set by New and Open; the album-kit reminder consumes it.
    bool Reminder = false;
    // The reminder text for the document's paper; empty when it is no album sheet paper.
    QString TakeReminder(const std::function<bool(const TPaperInfo&)>& isAlbumSheetPaper);

    // Whether the document or the layout panel holds changes.
    bool Changed() const;
    // Asks whether to save changes: false on Cancel or when the save did not succeed.
    bool AskSaveChanges();
    // AskSaveChanges, then forgets the changes (so that No discards them).
    bool ConfirmLeaveDocument();

    // A new document on the default paper; false when the user kept the old one.
    bool NewDocument();
    // Opens `file` (the open dialog when empty); as template the document stays untitled.
    // False when nothing was opened; the open document then stays.
    bool OpenDocument(const QString& file, bool asTemplate);
    bool Save();
    bool SaveAs();

    THistoryManager& OpenFiles() { return openFiles_; }
    THistoryManager& Folders() { return folders_; }
    // The album dialogs' initial folder: the first existing folder of the folder history,
    // else the documents folder, else the program's folder.
    QString InitialFolder() const;

private:
    std::unique_ptr<TLabelData> freshDocument() const;
    void replaceDocument(std::unique_ptr<TLabelData> document, const QString& fileName);
    void remember(const QString& file);
    bool panelHoldsEdits() const { return Hooks.panelHoldsEdits && Hooks.panelHoldsEdits(); }

    TdataMain& data_;
    std::unique_ptr<TLabelData> document_;
    QString fileName_;
    bool savingAs_ = false;
    THistoryManager openFiles_;
    THistoryManager folders_;
};

// The setting "DefaultLandScape"; none when it is not stored (the paper decides then).
std::optional<bool> DefaultLandscapeSetting(TAppFrame& frame);
