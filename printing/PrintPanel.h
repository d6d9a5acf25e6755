#pragma once
// The print panel "ラベルシートの印刷": the main window's print mode. It shows every sheet of
// the open album as a preview in a thumbnail list, in album order and under the captions of
// the layout window, lets the user choose the preview size, opens the printer set-up and
// starts the print dialog, to which it supplies the sheet previews. What it shows and makes
// is TPrintPanelLogic's; the host (TfrmPrintPaperBase) is what the main window holds.

#include "app/frame/IdleNotifier.h"
#include "imaging/pack/CachedImagePack.h"
#include "printing/PrintPanelLogic.h"

#include <QWidget>
#include <array>
#include <memory>

class IModeHost;
class QLabel;
class QToolButton;
class TfrmImageBrowser;
class TLabelData;
struct TPrintDialogState;

class TfrmPrintPaperPanel : public QWidget {
public:
    // `remembered` keeps the print dialog's choices (its owner outlives the panel).
    TfrmPrintPaperPanel(QWidget* parent, TLabelData& data, IModeHost& host,
                        TPrintDialogState& remembered);
    ~TfrmPrintPaperPanel() override;

    TPrintPanelLogic& Logic() { return logic_; }
    TfrmImageBrowser* Browser() const { return browser_; }
    TCustomImagePack& DisplayPack() { return pack_; }

    // What an idle notification does: builds the list the first time, later makes one
    // wanted preview. Answers whether it did something.
    bool IdlePass();
    bool Built() const { return built_; }
    // The size buttons (0 = smallest); the index shown.
    void SetPreviewSize(int size);
    int PreviewSize() const { return size_; }
    QToolButton* SizeButton(int size) const { return sizeButtons_.at(size_t(size)); }
    QToolButton* PrinterButton() const { return printer_; }
    QToolButton* PrintButton() const { return print_; }
    // "印刷...": the print dialog with this panel's previews; the current sheet is kept.
    void PrintCommand();
    // No preview is made after this (the list shows what it has); once only.
    void Stop();

    // Called with the dialog before it is shown modally (tests answer it through this).
    std::function<void(QWidget* dialog)> OnPrintDialog;

private:
    void buildList();

    TPrintPanelLogic logic_;
    IModeHost& host_;
    TPrintDialogState& remembered_;
    TCustomImagePack pack_;
    TfrmImageBrowser* browser_ = nullptr;
    std::array<QToolButton*, 4> sizeButtons_{};
    QToolButton* printer_ = nullptr;
    QToolButton* print_ = nullptr;
    int size_ = kInitialPreviewSize;
    bool built_ = false;
    bool stopped_ = false;
    std::unique_ptr<TIdleSubscription> idle_;
};

// The host of the print mode: holds the panel; asked before the mode is left.
class TfrmPrintPaperBase : public QWidget {
public:
    TfrmPrintPaperBase(QWidget* parent, TLabelData& data, IModeHost& host,
                       TPrintDialogState& remembered);
    ~TfrmPrintPaperBase() override;

    TfrmPrintPaperPanel* Panel() const { return panel_; }
    // Stops the panel; true: the host may go.
    bool CloseQuery();
    // Stops the panel and switches the main window to the layout mode.
    void EditButton();

private:
    IModeHost& host_;
    TfrmPrintPaperPanel* panel_ = nullptr;
};
