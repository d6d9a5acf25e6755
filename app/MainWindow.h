#pragma once
// The main window: the open album and the four modes (start menu, paper selection, layout,
// print panel), each shown as one panel in a stacked area under the mode bar. The document
// workflow lives in TMainDocument; this class wires it to menus, panels, dialogs and the
// printer.

#include "app/MainDocument.h"
#include "app/frame/ModeHost.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class ILayoutPanel;
class IPaperSelectPanel;
class QAction;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class TdataMain;
class TfrmPrintPaperBase;
class TPaperPrintSetting;
class TPrinterPrintableArea;
class TStartMenuPanel;

class TfrmMain : public QMainWindow, public IModeHost {
    Q_OBJECT
public:
    explicit TfrmMain(TdataMain& data);
    ~TfrmMain() override;

    TMainDocument& Document() { return doc_; }
    QString DocumentTitle() const { return doc_.Title(); }

    // Entry points the first idle moment after start uses.
    void ShowStartMenu();
    void OpenDocument(const QString& file, bool asTemplate = false);
    // Offers the newest working copy a crashed process left behind: Yes opens it untitled,
    // No deletes it, Cancel keeps it for the next start.
    void OfferWorkingCopies();

    // The commands.
    void NewCommand();  // New, then the paper selection
    void OpenCommand();
    void SampleCommand();
    void SaveCommand();
    void SaveAsCommand();
    void PrintCommand();
    void ExitCommand();
    // Files dropped on the window or named on the command line.
    void DropFiles(const QStringList& files);

    // --- IModeHost ---
    void EnterMode(TMainMode mode) override;
    TMainMode CurrentMode() const override { return mode_; }
    void StartMenuButton() override;
    void PaperButton() override;
    void SaveButton() override;
    void ExitButton() override;
    void PrinterSettingsCommand() override;
    void PaperApplied(const QString& paperName) override;
    void UpdateCommands() override;
    void FillDocumentFields(const std::vector<TDrawObject*>& objects, TFieldRefresh which) override;
    bool CatalogueMaintenance() const override { return catalogueMaintenance_; }

    // Parts, for tests.
    TStartMenuPanel* StartMenu() const { return startMenu_; }
    IPaperSelectPanel* PaperSelectPanel() const { return paperSelect_.get(); }
    ILayoutPanel* LayoutPanel() const { return layout_.get(); }
    TfrmPrintPaperBase* PrintPanel() const { return printBase_; }
    QWidget* ModeBar() const { return modeBar_; }
    QAction* Command(const QString& name) const;
    QMenu* RecentFilesMenu() const { return recentMenu_; }
    QMenu* ViewMenu() const { return viewMenu_; }
    // "製品・作成者情報(&B)...": the records edited, then every field text of the album.
    void DocumentInfoCommand();
    // Reads the printers again; applies the paper again when the current printer changed.
    void PollPrinters();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildPanels();
    void buildHistoryMenu();
    void connectDocument();
    void updateTitle();
    void showPanel(TMainMode mode);
    void leaveLayout();
    void leavePrintPanel();
    void applyPaperToPrinter();
    // The printer settings dialog of the document's paper (media, quality, borderless).
    void paperPrinterSettings();
    bool paperPrintable(const TPaperInfo& paper) const;
    void showPrinters();
    void remindAlbumKit();
    void exportPicture();
    void environmentCommand();
    void paperUpdateCommand();
    void importUserPapers();
    void exportUserPapers();
    void buildSpecialMenu(QMenu* help);
    void componentViewer();
    void guarded(const std::function<void()>& command);

    TdataMain& data_;
    TMainDocument doc_;
    TMainMode mode_ = TMainMode::None;
    std::unique_ptr<TPaperPrintSetting> printSetting_;
    std::unique_ptr<TPrinterPrintableArea> printableArea_;
    std::unique_ptr<ILayoutPanel> layout_;
    std::unique_ptr<IPaperSelectPanel> paperSelect_;
    QList<QAction*> layoutMenus_;
    QStackedWidget* stack_ = nullptr;
    QWidget* modeBar_ = nullptr;
    TStartMenuPanel* startMenu_ = nullptr;
    QWidget* layoutHolder_ = nullptr;
    QWidget* printPanel_ = nullptr;
    TfrmPrintPaperBase* printBase_ = nullptr;  // while the print mode is shown
    QMenu* recentMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QList<QAction*> layoutViewEntries_;  // the layout panel's entries shown in viewMenu_
    bool catalogueMaintenance_ = false;
    QTimer* printerPoll_ = nullptr;
    QStringList knownPrinters_;
    int idleId_ = -1;
};
