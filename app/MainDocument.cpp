/*
 * TMainDocument owns the open album and runs the New, Open, Save and Save As workflow. It asks the
 * user through the frame's message boxes and reaches widgets only through Hooks. Every replacement
 * of the album goes through replaceDocument, which notifies the hooks before and after the swap. A
 * successful open or save records the file and its folder in two THistoryManager lists. Changed()
 * combines the document's modified flag with the layout panel's unwritten edits, and
 * AskSaveChanges and ConfirmLeaveDocument build on it.
 */
#include "app/MainDocument.h"

#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/PageLimits.h"
#include "app/DataMain.h"
#include "app/Messages.h"
#include "document/ProductDB.h"
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/DateTime.h"
#include "platform/Format.h"
#include "platform/MessageOf.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFileInfo>

using platform::format;

TMainDocument::TMainDocument(TdataMain& data)
    : data_(data),
      openFiles_(data.Frame().Settings(), QStringLiteral("$(OpenFileHistory)")),
      folders_(data.Frame().Settings(), QStringLiteral("$(LabelDataHistory)")) {
    // A document exists from construction on, so Document() dereferences document_ without a
    // check.
    document_ = freshDocument();
}

TMainDocument::~TMainDocument() = default;

std::unique_ptr<TLabelData> TMainDocument::freshDocument() const {
    auto d = std::make_unique<TLabelData>();
    // Without a product database, the fresh document keeps its default records.
    if (const TProductDB* db = data_.ProductDB()) d->FillProductRecords(*db);
    return d;
}

QString TMainDocument::Title() const {
    const QString name =
        fileName_.isEmpty() ? msg::untitledDocument() : QFileInfo(fileName_).fileName();
    return format(data_.Frame().ExpandOrKeep(QStringLiteral("$(TitleBarFormat)")), name);
}

bool TMainDocument::Changed() const {
    return document_->Modified() || panelHoldsEdits();
}

bool TMainDocument::AskSaveChanges() {
    if (!Changed()) return true;
    switch (data_.Frame().MessageBox(msg::askSaveChanges(), {mbYes, mbNo, mbCancel}, 0, 2)) {
        case mbYes:
            // Yes counts as success only when the save went through and left nothing changed, so a
            // cancelled Save As dialog gives false.
            return Save() && !Changed();
        case mbNo:
            return true;
        default:
            return false;
    }
}

bool TMainDocument::ConfirmLeaveDocument() {
    if (!AskSaveChanges()) return false;
    // After No, the flags are cleared so that the discarded changes no longer count for the
    // caller's next step.
    document_->SetModified(false);
    document_->FaceModified = false;
    if (Hooks.setPanelHoldsEdits) Hooks.setPanelHoldsEdits(false);
    return true;
}

void TMainDocument::replaceDocument(std::unique_ptr<TLabelData> document, const QString& fileName) {
    // The layout site lets go of the old document's objects before that document goes.
    if (Hooks.documentReplacing) Hooks.documentReplacing();
    document_ = std::move(document);
    fileName_ = fileName;
    // The title, panel flag and printer are updated only after the new document and file name are
    // in place.
    if (Hooks.titleChanged) Hooks.titleChanged();
    if (Hooks.setPanelHoldsEdits) Hooks.setPanelHoldsEdits(false);
    if (Hooks.applyPaperToPrinter) Hooks.applyPaperToPrinter();
    if (Hooks.documentReplaced) Hooks.documentReplaced();
}

bool TMainDocument::NewDocument() {
    // Reminder is set before the question, so it stays raised even when the user keeps the old
    // document.
    Reminder = true;
    if (!AskSaveChanges()) return false;
    auto d = freshDocument();
    if (const TPapersV2* papers = data_.Papers()) {
        TAppFrame& f = data_.Frame();
        const auto paper =
            NewDocumentPaper(*papers, f.ReadString(QStringLiteral("DefaultPaperName"), QString()),
                             DefaultLandscapeSetting(f));
        // When no default paper is found, the fresh document keeps its initial paper.
        if (paper) {
            SetUpNewDocument(*d, *papers, *paper,
                             NewDocumentSeparatelyDesign(
                                 *paper, f.ReadBool(QStringLiteral("DefaultDesign"), true)));
        }
    }
    replaceDocument(std::move(d), QString());
    return true;
}

bool TMainDocument::OpenDocument(const QString& file, bool asTemplate) {
    Reminder = true;
    // A template takes no file name of its own, so no save question is asked; callers settle any
    // changes beforehand.
    if (!asTemplate && !AskSaveChanges()) return false;
    QString name = file;
    if (name.isEmpty()) {
        if (Hooks.askOpenFile) name = Hooks.askOpenFile(InitialFolder());
        if (name.isEmpty()) return false;
    }
    auto d = freshDocument();
    try {
        d->LoadFromFile(name);
    } catch (const std::exception&) {
        openFiles_.Remove(name);
        data_.Frame().MessageBox(
            format(msg::notAnAlbumFile(), data_.Frame().ExpandOrKeep(QStringLiteral("$(AppName)"))),
            {mbOK});
        return false;
    }
    // A paper that the current printer refuses keeps the current document, just as a failed load
    // does.
    if (Hooks.paperPrintable && !Hooks.paperPrintable(d->SheetPaper())) {
        data_.Frame().MessageBox(msg::paperNotPrintable(), {mbOK});
        return false;
    }
    // As a template, the document stays untitled and the file is not remembered, so a later Save
    // asks for a name.
    replaceDocument(std::move(d), asTemplate ? QString() : name);
    if (!asTemplate) remember(name);
    return true;
}

void TMainDocument::remember(const QString& file) {
    try {
        // The file is stored with native separators; the folder list gets the absolute folder with
        // a trailing '/'.
        openFiles_.Add(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
        folders_.Add(QFileInfo(file).absolutePath() + u'/');
    } catch (const std::exception& e) {
        data_.Frame().HandleException(e);
    }
}

bool TMainDocument::Save() {
    if (fileName_.isEmpty()) return SaveAs();
    // An existing file is confirmed before it is overwritten, except when Save runs from SaveAs
    // with savingAs_ set.
    if (!savingAs_ && QFileInfo::exists(fileName_) &&
        data_.Frame().MessageBox(format(msg::askReplaceFile(), QFileInfo(fileName_).fileName()),
                                 {mbOK, mbCancel}, 0, 1) != mbOK)
        return false;
    try {
        const auto save = [this](TPhasedProgressBase* progress) {
            // The face being edited goes back first (also when only the document says a
            // face changed).
            if (document_->FaceModified && Hooks.setPanelHoldsEdits) Hooks.setPanelHoldsEdits(true);
            if (Hooks.storeFace) Hooks.storeFace();
            // LastSave is stamped inside the save function, just before the write.
            document_->LastSave = platform::dateTimeNow();
            document_->SaveToFile(fileName_, progress);
        };
        // Without a withProgress hook, the save runs directly with no progress display.
        if (Hooks.withProgress)
            Hooks.withProgress(save);
        else
            save(nullptr);
    } catch (const Exception& e) {
        data_.Frame().MessageBox(format(msg::saveFailed(), e.message()), {mbOK});
        return false;
    } catch (const std::exception&) {
        data_.Frame().MessageBox(msg::saveFailedPlain(), {mbOK});
        return false;
    }
    // The document, face and panel flags are cleared only after a successful write.
    document_->SetModified(false);
    document_->FaceModified = false;
    if (Hooks.setPanelHoldsEdits) Hooks.setPanelHoldsEdits(false);
    if (Hooks.titleChanged) Hooks.titleChanged();
    remember(fileName_);
    return true;
}

bool TMainDocument::SaveAs() {
    const QString name = Hooks.askSaveFile ? Hooks.askSaveFile(InitialFolder()) : QString();
    if (name.isEmpty()) return false;
    // fileName_ takes the new name before the save and keeps it even when the save fails.
    fileName_ = name;
    savingAs_ = true;
    const bool saved = Save();
    savingAs_ = false;
    return saved;
}

QString TMainDocument::InitialFolder() const {
    try {
        for (QString folder : folders_.Items()) {
            // Trailing separators are stripped, except a lone one. For example, "C:/Albums/"
            // becomes "C:/Albums", while "/" stays as it is.
            while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
                folder.chop(1);
            if (QFileInfo(folder).isDir()) return folder;
        }
    } catch (const std::exception&) {
    }
    // An unreadable history, or one with no existing folder, leads here, and the documents folder
    // is tried next.
    const QString documents = platform::documentsFolder();
    if (QFileInfo(documents).isDir()) return documents;
    return data_.Frame().ExpandOrKeep(QStringLiteral("$(ExeDir)"));
}

QString TMainDocument::TakeReminder(const std::function<bool(const TPaperInfo&)>& isAlbumSheet) {
    if (!Reminder) return {};
    // The flag is cleared on the first call, so the reminder is offered at most once per New or
    // Open.
    Reminder = false;
    const TPaperInfo& paper = document_->SheetPaper();
    if (!isAlbumSheet || !isAlbumSheet(paper)) return {};
    // 6 for a spread paper, else 12: the pages the album's page limit allows.
    return format(msg::albumKitReminder(), PageLimit(paper) == 6 ? 6 : 12);
}

// A stored value of any kind counts as present, and its boolean reading then decides the result.
std::optional<bool> DefaultLandscapeSetting(TAppFrame& frame) {
    const QString name = QStringLiteral("DefaultLandScape");
    if (!frame.Settings().readString(frame.SettingsKey(), name)) return std::nullopt;
    return frame.ReadBool(name, false);
}
