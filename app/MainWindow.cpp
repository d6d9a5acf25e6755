/*
 * TfrmMain is the main window. It holds the start menu, paper selection, layout panel and print
 * panel in one stacked widget and switches between them by mode. It wires TMainDocument's hooks to
 * its widgets, and its menu and button commands run through guarded so that errors reach the
 * frame's handler. The layout and print panels are built when their mode is entered and torn down
 * when it is left or the document is replaced. A 5-second timer and window activation compare the
 * usable printer list with the last one seen.
 */
#include "app/MainWindow.h"

#include "album/DocumentFields.h"
#include "album/LabelData.h"
#include "album/Messages.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "album/WorkingCopies.h"
#include "app/CommandLine.h"
#include "app/DataMain.h"
#include "app/DocumentInfo.h"
#include "app/ExportPicture.h"
#include "app/HistoryManager.h"
#include "app/Messages.h"
#include "app/SampleChooser.h"
#include "app/SpecialMenu.h"
#include "app/StartMenu.h"
#include "app/UserPapers.h"
#include "app/frame/IdleNotifier.h"
#include "app/frame/Messages.h"
#include "app/frame/Version.h"
#include "editor/EnvironmentDialog.h"
#include "editor/LayoutMessages.h"
#include "editor/LayoutPanel.h"
#include "editor/PaperEditor.h"
#include "editor/PaperSelectLogic.h"
#include "editor/PaperSelectPanel.h"
#include "editor/PaperUpdateDialog.h"
#include "library/ContentBrowsers.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/Format.h"
#include "printing/Messages.h"
#include "printing/PaperPrintSetting.h"
#include "printing/PrintDialog.h"
#include "printing/PrintDialogLogic.h"
#include "printing/PrintPanel.h"
#include "printing/PrintProgressWindow.h"
#include "printing/PrintSite.h"
#include "printing/Printer.h"
#include "printing/PrinterSettingsDialog.h"
#include "printing/PrinterUtil.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using platform::format;

namespace {

// The print dialog's choices, kept between dialogs while the program runs.
TPrintDialogState& rememberedPrintChoices() {
    // This function-local static gives one state for the whole run, shared by the print dialog and
    // the print panel.
    static TPrintDialogState remembered;
    return remembered;
}

// "A|*.a|B|*.b" as Qt's filter list: the descriptions carry their patterns.
QString qtFilter(const QString& pipes) {
    const QStringList parts = pipes.split(u'|');
    QStringList filters;
    // Only the descriptions at even indexes are kept, and a trailing part without a pattern is
    // dropped. For example, "Album (*.vld)|*.vld|Bitmap (*.bmp)|*.bmp" gives "Album
    // (*.vld);;Bitmap (*.bmp)".
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
    return filters.join(QStringLiteral(";;"));
}

QString fileDialog(QWidget* parent, bool save, const QString& title, const QString& folder,
                   const QString& pipes, const QString& defaultSuffix,
                   QString* chosenFilter = nullptr) {
    QFileDialog d(parent, title, folder, qtFilter(pipes));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!defaultSuffix.isEmpty()) d.setDefaultSuffix(defaultSuffix);
    if (chosenFilter) {
        // This applies only when the caller asks for the chosen filter. Switching filters changes
        // the default suffix to jpg for a filter containing "*.jpg" and to bmp otherwise, so a
        // bare name gets the matching extension.
        QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d](const QString& f) {
            d.setDefaultSuffix(f.contains(QStringLiteral("*.jpg")) ? QStringLiteral("jpg")
                                                                   : QStringLiteral("bmp"));
        });
    }
    // Cancel, or a dialog with no selection, gives an empty name, which callers treat as
    // cancelled.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    if (chosenFilter) *chosenFilter = d.selectedNameFilter();
    return d.selectedFiles().first();
}

// The waiting window of Save: the caption and a progress bar, application-modal while the
// document is written.
class TWaitWindow : public QDialog {
public:
    explicit TWaitWindow(QWidget* parent) : QDialog(parent) {
        setWindowTitle(QApplication::applicationName());
        setWindowModality(Qt::ApplicationModal);
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(msg::sequenceWaitCaption(), this));
        bar_ = new QProgressBar(this);
        bar_->setRange(0, 10000);
        l->addWidget(bar_);
        progress_ = std::make_unique<TSTDPhasedProgress>(bar_);
    }
    TPhasedProgressBase& Progress() { return *progress_; }

private:
    QProgressBar* bar_;
    std::unique_ptr<TSTDPhasedProgress> progress_;
};

}  // namespace

TfrmMain::TfrmMain(TdataMain& data)
    : data_(data), doc_(data), printableArea_(std::make_unique<TPrinterPrintableArea>()) {
    setObjectName(QStringLiteral("frmMain"));
    setAcceptDrops(true);
    printSetting_ = std::make_unique<TPaperPrintSetting>(
        data_.Papers() ? TPaperPrintSetting::CatalogueTable(*data_.Papers()) : QStringList());
    // The printer the start conditions found becomes the framework's printer.
    if (Printer().PrinterIndex() < 0) EnsureUsablePrinter();
    connectDocument();
    buildPanels();
    buildMenus();
    data_.Frame().RestorePlacement(this, 1024, 768);
    // The window starts with a new document on the default paper.
    doc_.NewDocument();
    // The start-up document is not one the user chose, so it gets no album-kit reminder.
    doc_.Reminder = false;
    updateTitle();
    printerPoll_ = new QTimer(this);
    // The spooler sends no notice of changed printers: look every 5 s and on activation.
    printerPoll_->setInterval(5000);
    connect(printerPoll_, &QTimer::timeout, this, &TfrmMain::PollPrinters);
    printerPoll_->start();
    // The list to compare against is taken now, so a poll reacts only to an actual change.
    ListUsablePrinters(knownPrinters_);
    // The album-kit reminder gets its chance to show when the application is idle.
    idleId_ = TIdleNotifier::Instance().Subscribe([this] { remindAlbumKit(); });
}

TfrmMain::~TfrmMain() {
    TIdleNotifier::Instance().Unsubscribe(idleId_);
    // The print panel gets its CloseQuery and is deleted before the window's members go.
    leavePrintPanel();
    layout_.reset();
    paperSelect_.reset();
}

// Commands run through here, so an exception goes to the frame's HandleException instead of
// escaping the Qt slot.
void TfrmMain::guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        data_.Frame().HandleException(e);
    }
}

void TfrmMain::connectDocument() {
    TMainDocumentHooks& h = doc_.Hooks;
    h.panelHoldsEdits = [this] { return layout_ && layout_->HoldsEdits(); };
    h.setPanelHoldsEdits = [this](bool e) {
        if (layout_) layout_->SetHoldsEdits(e);
    };
    h.storeFace = [this] {
        if (layout_) layout_->StoreFace();
    };
    // A replaced document: the layout panel goes with the old one and is made again.
    h.documentReplacing = [this] {
        // Leaving the layout first stores the face if the panel holds edits, then removes the
        // panel and its menus.
        if (layout_) leaveLayout();
        leavePrintPanel();
    };
    h.documentReplaced = [this] {
        doc_.Document().SetPrintableArea(printableArea_.get());
        // Layout and print mode are rebuilt on the new document; other modes stay as they are.
        if (mode_ == TMainMode::Layout || mode_ == TMainMode::PrintPanel) showPanel(mode_);
    };
    h.askOpenFile = [this](const QString& folder) {
        const QString app = data_.Frame().ExpandOrKeep(QStringLiteral("$(AppName)"));
        // Open and save share the "$(OpenDataFilter)" pattern, filled with the application name
        // and vld; vld is also the default suffix.
        return fileDialog(this, false, QString(), folder,
                          format(data_.Frame().ExpandOrKeep(QStringLiteral("$(OpenDataFilter)")),
                                 app, QStringLiteral("vld"), QStringLiteral("vld")),
                          QStringLiteral("vld"));
    };
    h.askSaveFile = [this](const QString& folder) {
        const QString app = data_.Frame().ExpandOrKeep(QStringLiteral("$(AppName)"));
        return fileDialog(this, true, QString(), folder,
                          format(data_.Frame().ExpandOrKeep(QStringLiteral("$(OpenDataFilter)")),
                                 app, QStringLiteral("vld"), QStringLiteral("vld")),
                          QStringLiteral("vld"));
    };
    h.paperPrintable = [this](const TPaperInfo& p) { return paperPrintable(p); };
    h.applyPaperToPrinter = [this] { applyPaperToPrinter(); };
    h.withProgress = [this](const std::function<void(TPhasedProgressBase*)>& save) {
        // The wait window exists only for the duration of save. Pending events other than user
        // input are processed once so that it is painted before the write blocks.
        TWaitWindow wait(this);
        wait.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        save(&wait.Progress());
    };
    h.titleChanged = [this] { updateTitle(); };
}

void TfrmMain::buildPanels() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    modeBar_ = new QWidget(central);
    modeBar_->setObjectName(QStringLiteral("ModeBar"));
    auto* bar = new QHBoxLayout(modeBar_);
    const auto modeButton = [&](const QString& caption, const std::function<void()>& run) {
        auto* b = new QPushButton(caption, modeBar_);
        b->setObjectName(QStringLiteral("mode:") + caption);
        b->setMinimumWidth(72);
        // Each mode button runs its command through guarded.
        connect(b, &QPushButton::clicked, this, [this, run] { guarded(run); });
        bar->addWidget(b);
    };
    modeButton(QStringLiteral("スタート"), [this] { StartMenuButton(); });
    modeButton(msg::paperCaption(), [this] { PaperButton(); });
    modeButton(QStringLiteral("編集"), [this] { EnterMode(TMainMode::Layout); });
    modeButton(msg::printDialogTitle(), [this] { EnterMode(TMainMode::PrintPanel); });
    modeButton(QStringLiteral("保存"), [this] { SaveButton(); });
    modeButton(QStringLiteral("終了"), [this] { ExitButton(); });
    bar->addStretch();
    v->addWidget(modeBar_);
    stack_ = new QStackedWidget(central);
    v->addWidget(stack_, 1);
    setCentralWidget(central);

    startMenu_ =
        new TStartMenuPanel(data_.Frame().ExpandOrKeep(QStringLiteral("$(AppName)")), stack_);
    startMenu_->OnNew = [this] { guarded([this] { NewCommand(); }); };
    startMenu_->OnOpen = [this] { guarded([this] { OpenCommand(); }); };
    startMenu_->OnSample = [this] { guarded([this] { SampleCommand(); }); };
    startMenu_->OnExit = [this] { ExitCommand(); };
    startMenu_->OnPrinterChosen = [this](const QString& printer) {
        // Choosing a printer applies the document's paper to it and lets the paper selection
        // follow the new printer.
        guarded([&] {
            Printer().SetPrinter(printer, GetDriverName(printer), GetPortName(printer), {});
            applyPaperToPrinter();
            paperSelect_->PrinterChanged();
        });
    };
    stack_->addWidget(startMenu_);

    // The paper selection: the catalogue's layouts; the chosen one becomes page 1's paper.
    paperSelect_ = CreatePaperSelectPanel(
        data_.Papers(), [this]() -> TLabelData& { return doc_.Document(); }, *this,
        ProgramContentLocator(data_.Frame()), stack_);
    stack_->addWidget(paperSelect_->Widget());
    // "新規登録" and "用紙編集" open the paper editor on the program's catalogue.
    const auto editPaper = [this](const QString& model, const QString& name) {
        QString stored;
        guarded([&] {
            TPaperEditorContext context;
            context.Catalogue = data_.Papers();
            // Without a catalogue nothing is edited, and the empty name is returned.
            if (!context.Catalogue) return;
            context.PrinterPapers = CurrentPrinterPapers();
            context.ModelPaperName = model;
            context.Maintenance = catalogueMaintenance_;
            // If the editor throws, guarded reports the error and stored stays empty for the paper
            // selection.
            stored = RunPaperEditor(this, context, name);
        });
        return stored;
    };
    paperSelect_->OnNewPaper = [editPaper](const QString& model) { return editPaper(model, {}); };
    paperSelect_->OnEditPaper = [editPaper](const QString& name) { return editPaper({}, name); };

    layoutHolder_ = new QWidget(stack_);
    auto* lv = new QVBoxLayout(layoutHolder_);
    lv->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(layoutHolder_);

    // The print panel is made each time the print mode is entered.
    printPanel_ = new QWidget(stack_);
    new QVBoxLayout(printPanel_);
    printPanel_->layout()->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(printPanel_);
    // The mode bar stays hidden until showPanel shows a document mode.
    modeBar_->hide();
}

QAction* TfrmMain::Command(const QString& name) const {
    // Actions are found by object name, which add sets to the caption before macro expansion.
    return findChild<QAction*>(name);
}

void TfrmMain::buildMenus() {
    TAppFrame& f = data_.Frame();
    const auto add = [this](QMenu* menu, const QString& caption, const std::function<void()>& run,
                            const QKeySequence& key = {}) {
        QAction* a = menu->addAction(data_.Frame().ExpandOrKeep(caption));
        // Using the unexpanded caption as the object name lets Command(msg::...()) find the action
        // whatever the expansion gives.
        a->setObjectName(caption);
        a->setShortcut(key);
        // A null run gives an action with no handler, as for the disabled help entry.
        if (run) connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    add(
        file, msg::newCommand(), [this] { NewCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    add(
        file, msg::openCommand(), [this] { OpenCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    add(file, msg::sampleCommand(), [this] { SampleCommand(); });
    recentMenu_ = file->addMenu(QStringLiteral("最近使ったファイル(&D)"));
    // The history submenu is rebuilt on every opening, so changes that other windows make to the
    // shared history show up.
    connect(recentMenu_, &QMenu::aboutToShow, this,
            [this] { guarded([this] { buildHistoryMenu(); }); });
    buildHistoryMenu();
    file->addSeparator();
    add(
        file, QStringLiteral("保存(&S)"), [this] { SaveCommand(); },
        QKeySequence(Qt::CTRL | Qt::Key_S));
    add(file, QStringLiteral("名前を付けて保存(&A)..."), [this] { SaveAsCommand(); });
    add(file, msg::exportPictureCommand(), [this] { exportPicture(); });
    add(file, msg::documentInfoCommand(), [this] { DocumentInfoCommand(); });
    file->addSeparator();
    add(file, QStringLiteral("ユーザー用紙情報の取り込み(&I)..."), [this] { importUserPapers(); });
    add(file, QStringLiteral("ユーザー用紙情報の保存(&Y)..."), [this] { exportUserPapers(); });
    file->addSeparator();
    add(
        file, msg::printCommand(), [this] { PrintCommand(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
    add(file, QStringLiteral("プリンタ設定(&R)..."), [this] { PrinterSettingsCommand(); });
    file->addSeparator();
    add(file, QStringLiteral("環境設定(&E)..."), [this] { environmentCommand(); });
    add(file, QStringLiteral("用紙情報の更新(&U)..."), [this] { paperUpdateCommand(); });
    file->addSeparator();
    add(file, msg::exitCommand(), [this] { ExitCommand(); });

    QMenu* view = viewMenu_ = menuBar()->addMenu(msg::menuView());
    add(view, QStringLiteral("スタートメニュー(&W)..."),
        [this] { EnterMode(TMainMode::StartMenu); });
    add(view, QStringLiteral("用紙選択(&P)"), [this] { EnterMode(TMainMode::PaperSelect); });
    add(view, QStringLiteral("ラベル表示(&L)"), [this] { EnterMode(TMainMode::Layout); });

    QMenu* help = menuBar()->addMenu(msg::helpCaption());
    help->setObjectName(QStringLiteral("HelpMenu"));
    add(help, QStringLiteral("$(AppName)の使い方(&C)"), {})->setEnabled(false);
    add(help, QStringLiteral("バージョン情報(&A)..."), [this] {
        data_.Frame().MessageBox(
            format(QStringLiteral("$(AppName) %s"), QStringLiteral(VELLUMO_VERSION_STRING)),
            {mbOK});
    });
    // The special menu exists only when EnableSpecialMenu is true at the time the menus are built.
    if (f.ReadBool(QStringLiteral("EnableSpecialMenu"), false)) buildSpecialMenu(help);
    SetApplicationHints(f.ReadBool(QStringLiteral("DefaultShowHint"), true));
    UpdateCommands();
}

void TfrmMain::buildSpecialMenu(QMenu* help) {
    help->addSeparator();
    QAction* maintenance = help->addAction(msg::paperMaintenanceCommand());
    maintenance->setObjectName(msg::paperMaintenanceCommand());
    maintenance->setCheckable(true);
    connect(maintenance, &QAction::toggled, this, [this](bool on) {
        // The paper selection offers system papers for editing and deleting while it is on.
        catalogueMaintenance_ = on;
        paperSelect_->Logic().Maintenance = on;
        paperSelect_->CatalogueChanged();
    });
    QAction* url = help->addAction(msg::updaterUrlCommand());
    url->setObjectName(msg::updaterUrlCommand());
    connect(url, &QAction::triggered, this, [this] { guarded([this] { EditUpdaterUrl(this); }); });
    QAction* viewer = help->addAction(QStringLiteral("Component Viewer"));
    viewer->setObjectName(QStringLiteral("Component Viewer"));
    connect(viewer, &QAction::triggered, this, [this] { guarded([this] { componentViewer(); }); });
}

void TfrmMain::buildHistoryMenu() {
    recentMenu_->clear();
    const QStringList items = doc_.OpenFiles().Items();
    for (int i = 0; i < items.size(); ++i) {
        const QString entry = items[i];
        // Entry i gets accelerator &i; for example, the eleventh entry shows "&A".
        QAction* a = recentMenu_->addAction(THistoryManager::AcceleratedCaption(i, entry));
        connect(a, &QAction::triggered, this, [this, entry] {
            guarded([&] {
                // Re-adding moves the entry to the front before the open. A failed open removes it
                // again through TMainDocument.
                doc_.OpenFiles().Add(entry);
                OpenDocument(entry);
            });
        });
    }
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(msg::clearHistoryCaption());
    // Clear is disabled while the history is empty.
    clear->setEnabled(!items.isEmpty());
    connect(clear, &QAction::triggered, this,
            [this] { guarded([this] { doc_.OpenFiles().Clear(); }); });
}

void TfrmMain::updateTitle() {
    setWindowTitle(doc_.Title());
}

void TfrmMain::UpdateCommands() {
    // Every mode except StartMenu and None shows a document, so print and document info are
    // enabled in those modes.
    const bool document = mode_ != TMainMode::StartMenu && mode_ != TMainMode::None;
    if (QAction* a = Command(msg::exportPictureCommand()))
        a->setEnabled(mode_ == TMainMode::Layout);
    if (QAction* a = Command(msg::printCommand())) a->setEnabled(document);
    if (QAction* a = Command(msg::documentInfoCommand())) a->setEnabled(document);
}

// --- modes ---

void TfrmMain::EnterMode(TMainMode mode) {
    if (mode == mode_) return;
    // If the layout panel's CanClosePanel refuses, the window stays in Layout mode.
    if (mode_ == TMainMode::Layout && layout_ && !layout_->CanClosePanel()) return;
    const bool fromStartOrNone = mode_ == TMainMode::StartMenu || mode_ == TMainMode::None;
    // A new document comes first when going to paper selection from a document mode, or to the
    // start menu from anything except paper selection and None. For example, Layout to PaperSelect
    // asks for New, while StartMenu to PaperSelect does not.
    const bool newFirst = (mode == TMainMode::PaperSelect && !fromStartOrNone) ||
                          (mode == TMainMode::StartMenu && mode_ != TMainMode::PaperSelect &&
                           mode_ != TMainMode::None);
    // A cancelled New keeps the window where it is: going on would apply a paper to the
    // album the user chose to keep.
    if (newFirst && !doc_.NewDocument()) return;
    // Edits still held by the panel are written to the face before showPanel tears the panel down.
    if (layout_ && layout_->HoldsEdits()) layout_->StoreFace();
    showPanel(mode);
}

void TfrmMain::leaveLayout() {
    if (!layout_) return;
    if (layout_->HoldsEdits()) layout_->StoreFace();
    for (QAction* a : layoutMenus_) menuBar()->removeAction(a);
    layoutMenus_.clear();
    for (QAction* a : layoutViewEntries_) {
        viewMenu_->removeAction(a);
        if (a->parent() == viewMenu_) delete a;  // the separator; the others are the panel's
    }
    layoutViewEntries_.clear();
    layout_.reset();
}

void TfrmMain::leavePrintPanel() {
    if (!printBase_) return;
    printBase_->CloseQuery();
    delete printBase_;
    printBase_ = nullptr;
}

void TfrmMain::showPanel(TMainMode mode) {
    // The current layout panel is always torn down, so entering Layout always builds a fresh panel
    // on the current document.
    if (mode != TMainMode::Layout || layout_) leaveLayout();
    leavePrintPanel();
    mode_ = mode;
    switch (mode) {
        case TMainMode::StartMenu:
            // The printer list is refreshed each time the start menu is shown.
            showPrinters();
            stack_->setCurrentWidget(startMenu_);
            break;
        case TMainMode::PaperSelect:
            paperSelect_->ShowDocumentPaper();
            stack_->setCurrentWidget(paperSelect_->Widget());
            break;
        case TMainMode::Layout: {
            layout_ = CreateLayoutPanel(doc_.Document(), *this, layoutHolder_);
            layoutHolder_->layout()->addWidget(layout_->Widget());
            // ファイル, 編集, 表示, then the panel's other menus before ヘルプ.
            QAction* help = findChild<QMenu*>(QStringLiteral("HelpMenu"))->menuAction();
            QAction* before = viewMenu_->menuAction();
            for (QMenu* m : layout_->Menus()) {
                menuBar()->insertMenu(before, m);
                layoutMenus_ << m->menuAction();
                // The first panel menu goes before View and the others before Help. For example,
                // panel menus M1 and M2 give File, M1, View, M2, Help.
                before = help;
            }
            // One view menu: the panel's view entries follow the mode entries.
            layoutViewEntries_ << viewMenu_->addSeparator();
            for (QAction* a : layout_->ViewActions()) {
                viewMenu_->addAction(a);
                layoutViewEntries_ << a;
            }
            // The new panel shows the document's current sheet already; frames it laid out
            // on a new page go into the face at once.
            layout_->StoreLaidOutFrames();
            stack_->setCurrentWidget(layoutHolder_);
            break;
        }
        case TMainMode::PrintPanel:
            // A new print panel is built each time, given the remembered choices so that they
            // survive leaving print mode.
            printBase_ = new TfrmPrintPaperBase(printPanel_, doc_.Document(), *this,
                                                rememberedPrintChoices());
            printPanel_->layout()->addWidget(printBase_);
            stack_->setCurrentWidget(printPanel_);
            break;
        case TMainMode::None:
            break;
    }
    // The mode bar shows in every document mode and hides in StartMenu and None.
    modeBar_->setVisible(mode != TMainMode::StartMenu && mode != TMainMode::None);
    statusBar()->clearMessage();
    UpdateCommands();
}

void TfrmMain::StartMenuButton() {
    // Changes are settled first, and after No they are discarded, so the New inside EnterMode asks
    // nothing more.
    if (mode_ == TMainMode::StartMenu || !doc_.ConfirmLeaveDocument()) return;
    EnterMode(TMainMode::StartMenu);
}

void TfrmMain::PaperButton() {
    if (mode_ == TMainMode::PaperSelect || !doc_.ConfirmLeaveDocument()) return;
    EnterMode(TMainMode::PaperSelect);
}

void TfrmMain::SaveButton() {
    SaveCommand();
}

void TfrmMain::ExitButton() {
    ExitCommand();
}

void TfrmMain::ShowStartMenu() {
    EnterMode(TMainMode::StartMenu);
}

void TfrmMain::PaperApplied(const QString& paperName) {
    // A temporary history on "$(UsedPaperHistory)" writes the paper name straight to the settings
    // store.
    THistoryManager(data_.Frame().Settings(), QStringLiteral("$(UsedPaperHistory)")).Add(paperName);
    applyPaperToPrinter();
}

// --- file commands ---

void TfrmMain::NewCommand() {
    // This starts with the save question; if the user keeps the current document, the mode does
    // not change.
    if (doc_.NewDocument()) {
        // The new document is in place; the paper selection follows without asking again.
        if (mode_ != TMainMode::PaperSelect) {
            if (layout_ && !layout_->CanClosePanel()) return;
            showPanel(TMainMode::PaperSelect);
        } else {
            // When already in paper selection, the panel only shows the new document's paper.
            paperSelect_->ShowDocumentPaper();
        }
    }
}

void TfrmMain::OpenCommand() {
    OpenDocument(QString());
}

void TfrmMain::OpenDocument(const QString& file, bool asTemplate) {
    if (doc_.OpenDocument(file, asTemplate)) {
        // documentReplaced has already rebuilt the layout when the window was in Layout mode;
        // otherwise the layout is shown now.
        if (mode_ != TMainMode::Layout) showPanel(TMainMode::Layout);
    } else if (mode_ == TMainMode::None) {
        ShowStartMenu();
    }
}

void TfrmMain::OfferWorkingCopies() {
    const QStringList copies = AbandonedWorkingCopies();
    if (copies.isEmpty()) return;
    // The last entry of AbandonedWorkingCopies is taken as the newest one.
    const QString newest = copies.back();
    const QString when =
        QFileInfo(newest).lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    const TMsgDlgBtn answer = data_.Frame().MessageBox(format(msg::offerWorkingCopy(), when),
                                                       {mbYes, mbNo, mbCancel}, 0, 2);
    if (answer == mbCancel) return;
    // The copy is opened as a template, so the recovered album is untitled and the copy's path is
    // not remembered. A failed open keeps the copy on disk.
    if (answer == mbYes && !doc_.OpenDocument(newest, true)) return;
    if (answer == mbYes && mode_ != TMainMode::Layout) showPanel(TMainMode::Layout);
    // Opened (the document holds its own copy now) or declined: the left-over goes.
    QFile::remove(newest);
}

void TfrmMain::SampleCommand() {
    if (!doc_.AskSaveChanges()) return;
    // When no sample folder is found, nothing more happens, although the save question was already
    // answered.
    const QString found =
        FindApplicationFile(QStringLiteral("@"), QStringLiteral("Sample/Album/*.vl?"));
    if (found.isEmpty()) return;
    const QString folder = QFileInfo(found).absolutePath();
    const QString file = ChooseSample(this, data_.Frame(), folder,
                                      [this](const TPaperInfo& p) { return paperPrintable(p); });
    if (file.isEmpty()) return;
    // The changes were settled above; the template replaces the document without asking.
    doc_.Document().SetModified(false);
    if (layout_) layout_->SetHoldsEdits(false);
    OpenDocument(file, true);
}

void TfrmMain::SaveCommand() {
    doc_.Save();
}

void TfrmMain::SaveAsCommand() {
    doc_.SaveAs();
}

void TfrmMain::PrintCommand() {
    // Edits in the layout panel are stored into the face before printing, as in the other commands
    // that read the document.
    if (layout_ && layout_->HoldsEdits()) layout_->StoreFace();
    // In print mode, the panel's own print command runs instead of a separate dialog.
    if (printBase_) {
        printBase_->Panel()->PrintCommand();
        return;
    }
    TPrintDialog dialog(this, doc_.Document(), rememberedPrintChoices());
    dialog.exec();
}

void TfrmMain::ExitCommand() {
    close();
}

void TfrmMain::DropFiles(const QStringList& files) {
    if (files.isEmpty()) return;
    // The layout panel gets the first chance at dropped files. Otherwise the first compound file
    // among them is opened, and any other files are ignored.
    if (mode_ == TMainMode::Layout && layout_ && layout_->TakeDroppedFiles(files)) return;
    for (const QString& f : files) {
        if (IsCompoundFile(f)) {
            OpenDocument(f);
            return;
        }
    }
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag that carries URLs is accepted here; dropEvent narrows them down to existing local
    // files.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) files << url.toLocalFile();
    event->acceptProposedAction();
    // Opened after the drop has finished, so the source program is not kept waiting.
    QTimer::singleShot(0, this, [this, files] { guarded([&] { DropFiles(files); }); });
}

// --- printer ---

void TfrmMain::applyPaperToPrinter() {
    TLabelData& d = doc_.Document();
    d.SetPrintableArea(printableArea_.get());
    // Errors while applying the paper leave the printer as it was.
    ApplyDocumentPaperToPrinter(*printSetting_, d.SheetPaper(), d.AlbumExtra().FullPaint);
}

bool TfrmMain::paperPrintable(const TPaperInfo& paper) const {
    try {
        const auto configuration = CurrentPrinterConfiguration();
        // When there is no printer configuration, every paper counts as printable.
        if (!configuration) return true;
        return IsPaperPrintable(QSize(paper.Width(), paper.Height()), IsPhotoAlbumPaper(paper),
                                *configuration);
    } catch (const std::exception&) {
        return true;  // without a printer to ask, nothing is refused
    }
}

void TfrmMain::showPrinters() {
    QStringList printers;
    ListUsablePrinters(printers);
    QString current;
    // Only the printer's name is requested.
    Printer().GetPrinter(&current, nullptr, nullptr, nullptr);
    startMenu_->ShowPrinters(printers, current);
}

void TfrmMain::PollPrinters() {
    QStringList now;
    try {
        // A failing printer query skips this round, and the old list stays for the next
        // comparison.
        ListUsablePrinters(now);
    } catch (const std::exception&) {
        return;
    }
    // Nothing happens while the printer list is unchanged.
    if (now == knownPrinters_) return;
    knownPrinters_ = now;
    guarded([this] {
        // The paper and the paper selection follow only when RevalidateCurrentPrinter reports
        // true.
        if (RevalidateCurrentPrinter()) {
            applyPaperToPrinter();
            paperSelect_->PrinterChanged();
        }
        if (mode_ == TMainMode::StartMenu) showPrinters();
    });
}

void TfrmMain::PrinterSettingsCommand() {
    if (layout_ && layout_->HoldsEdits()) layout_->StoreFace();
    // UseSystemPrinterDialog, true by default, chooses the system setup over this program's
    // paper-based settings dialog.
    if (data_.Frame().ReadBool(QStringLiteral("UseSystemPrinterDialog"), true))
        RunPrinterSetup(this);
    else
        paperPrinterSettings();
    // Afterwards the visible panel is refreshed for a printer that may have changed.
    if (layout_) layout_->Refresh();
    if (mode_ == TMainMode::StartMenu) showPrinters();
    if (mode_ == TMainMode::PaperSelect) paperSelect_->PrinterChanged();
}

void TfrmMain::paperPrinterSettings() {
    TLabelData& d = doc_.Document();
    const TPaperInfo& paper = d.SheetPaper();
    // A paper with one face smaller than the paper both ways has a border anyway.
    bool borderless = true;
    if (paper.GetFaceCount() == 1) {
        const TRect r = paper.GetFaceBounds(0);
        // For example, a 100×150 paper with one 90×140 face is not borderless, while a face as
        // wide as the paper keeps it borderless.
        if (r.Width() < paper.Width() && r.Height() < paper.Height()) borderless = false;
    }
    TPrinterSettingsDialog dialog(this, *printSetting_, paper, borderless,
                                  d.AlbumExtra().FullPaint);
    dialog.exec();
}

// --- other commands ---

void TfrmMain::remindAlbumKit() {
    // This runs on idle. It waits until the window is active and in Layout mode, so the reminder
    // is not consumed while another mode is shown.
    if (!doc_.Reminder || mode_ != TMainMode::Layout || !isActiveWindow()) return;
    const QString text =
        doc_.TakeReminder([](const TPaperInfo& p) { return IsAlbumSheetPaper(p); });
    if (!text.isEmpty()) data_.Frame().MessageBox(text, {mbOK});
}

void TfrmMain::exportPicture() {
    if (layout_ && layout_->HoldsEdits()) layout_->StoreFace();
    QString filter;
    // The picture dialog starts in the album's initial folder and defaults to bmp; choosing a JPEG
    // filter switches the suffix to jpg.
    const QString file = fileDialog(this, true, QString(), doc_.InitialFolder(),
                                    msg::pictureFilter(), QStringLiteral("bmp"), &filter);
    if (file.isEmpty()) return;
    TLabelData& d = doc_.Document();
    const int sheet = d.CurrentSheet();
    ExportFacePicture(d, sheet, d.CurrentLabelNo, file);
    // The sheet that was current before rendering is selected again.
    d.SelectSheet(sheet);
}

void TfrmMain::environmentCommand() {
    if (!RunEnvironmentDialog(this, 0, &data_.Thumbnails())) return;
    // Accepted settings re-read the image limits before the layout is refreshed.
    data_.ReadImageLimits();
    if (layout_) layout_->Refresh();
}

void TfrmMain::paperUpdateCommand() {
    if (!data_.Papers()) return;
    if (!RunPaperUpdateDialog(this, *data_.Papers(), &data_.Thumbnails())) return;
    // A new catalogue number: the print settings and the paper list follow the catalogue.
    printSetting_ =
        std::make_unique<TPaperPrintSetting>(TPaperPrintSetting::CatalogueTable(*data_.Papers()));
    paperSelect_->CatalogueChanged();
}

void TfrmMain::importUserPapers() {
    const QString file = fileDialog(this, false, msg::importUserPapersTitle(), QString(),
                                    msg::userPaperFilter(), QString());
    // The catalogue is checked after the dialog, so without one the chosen file is ignored.
    if (file.isEmpty() || !data_.Papers()) return;
    ImportUserPapers(*data_.Papers(), file);
    data_.Frame().MessageBox(msg::userPapersImported(), {mbOK});
    paperSelect_->CatalogueChanged();
}

void TfrmMain::exportUserPapers() {
    const QString file = fileDialog(this, true, msg::exportUserPapersTitle(), QString(),
                                    msg::userPaperFilter(), QStringLiteral("ppb"));
    if (file.isEmpty() || !data_.Papers()) return;
    ExportUserPapers(*data_.Papers(), file);
    data_.Frame().MessageBox(msg::userPapersSaved(), {mbOK});
}

void TfrmMain::DocumentInfoCommand() {
    if (layout_ && layout_->HoldsEdits()) layout_->StoreFace();
    TLabelData& d = doc_.Document();
    TDocumentInfoEdit edit(d);
    if (!RunDocumentInfoDialog(this, edit)) return;
    const TFieldTypes refresh = edit.Apply(d);
    // When nothing changed, no fields are refilled and the layout is left alone.
    if (refresh.IsEmpty()) return;
    // Only the field types that Apply reports are refilled.
    FillDocumentFieldsEverywhere(d, refresh);
    // The site shows the stored face again, with its texts refreshed.
    if (layout_) layout_->ShowDocument(d);
}

// Product maps to the product fields, and any other value maps to both creator fields.
void TfrmMain::FillDocumentFields(const std::vector<TDrawObject*>& objects, TFieldRefresh which) {
    ::FillDocumentFields(
        doc_.Document(), objects,
        which == TFieldRefresh::Product ? TFieldTypes::Product() : TFieldTypes::Creators());
}

void TfrmMain::componentViewer() {
    if (layout_ && layout_->HoldsEdits()) layout_->StoreFace();
    TLabelData& d = doc_.Document();
    // The viewer is not modal: it shows the current label's component text while the window stays
    // usable.
    auto* viewer = new TComponentViewer(this, ComponentViewText(d, d.CurrentLabelNo));
    viewer->show();
}

// --- window ---

void TfrmMain::changeEvent(QEvent* event) {
    // Activation triggers a printer check at once, in addition to the 5-second timer.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) PollPrinters();
    QMainWindow::changeEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    try {
        // A layout panel that refuses to close, or Cancel in the save question, keeps the window
        // open.
        if ((layout_ && !layout_->CanClosePanel()) || !doc_.AskSaveChanges()) {
            event->ignore();
            return;
        }
        // The layout is left, storing any pending face, before the window placement is saved.
        leaveLayout();
        data_.Frame().SavePlacement(this);
    } catch (const std::exception& e) {
        data_.Frame().HandleException(e);
    }
    event->accept();
}
