/*
 * Builds the print panel: a title bar with four preview-size buttons and the printer setup and
 * print buttons, above an image browser that shows the document's sheets. The browser loads from
 * pack_, whose callbacks read the item count and cells of the panel logic. The list is built on
 * the first idle pass; later idle passes make wanted previews, and each one reloads its browser
 * item through OnPreviewMade. Stop halts the background loading and the logic, and it runs before
 * the panel is closed, left for the layout mode or destroyed.
 */
#include "printing/PrintPanel.h"

#include "album/LabelData.h"
#include "app/frame/ModeHost.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/SafetyBitmap.h"
#include "library/ImageBrowserFrame.h"
#include "printing/Messages.h"
#include "printing/PrintDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The size button's text: its hint without the words all four share.
QString sizeLabel(int size) {
    // Drops the first n-1 characters, n being the length of size 3's hint, so size 3's button
    // shows the last character of its hint.
    return msg::previewSizeHint(size).mid(msg::previewSizeHint(3).size() - 1);
}

// Keeps the document's current sheet across a dialog, also when an error passes.
struct CurrentSheetGuard {
    TLabelData& data;
    int sheet;
    explicit CurrentSheetGuard(TLabelData& d) : data(d), sheet(d.CurrentSheet()) {}
    // The sheet is reselected only when it is still in range and was changed; errors are swallowed
    // because this also runs during unwinding.
    ~CurrentSheetGuard() {
        try {
            if (sheet >= 0 && sheet < data.SheetCount() && data.CurrentSheet() != sheet)
                data.SelectSheet(sheet);
        } catch (...) {
        }
    }
};

}  // namespace

TfrmPrintPaperPanel::TfrmPrintPaperPanel(QWidget* parent, TLabelData& data, IModeHost& host,
                                         TPrintDialogState& remembered)
    : QWidget(parent), logic_(data), host_(host), remembered_(remembered) {
    setObjectName(QStringLiteral("PrintPaperPanel"));
    // The pack the list loads from: cells composed from finished previews only (the
    // worker calls OnGetImage).
    pack_.OnGetCount = [this](TImagePack*, int& count) { count = built_ ? logic_.ItemCount() : 0; };
    // A cell not yet made leaves the picture without a graphic; OnGetCount above reports no items
    // until built_, so nothing loads before the list exists.
    pack_.OnGetImage = [this](TImagePack*, TPictureEx& picture, int index) {
        const QImage cell = logic_.Cell(index);
        if (!cell.isNull()) picture.SetGraphic(std::make_unique<TSafetyBitmap>(cell));
    };

    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* title = new QLabel(msg::printPanelTitle(), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    bar->addWidget(title);
    bar->addSpacing(24);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(this);
        b->setText(sizeLabel(i));
        b->setToolTip(msg::previewSizeHint(i));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setMinimumWidth(40);
        connect(b, &QToolButton::clicked, this, [this, i] { SetPreviewSize(i); });
        bar->addWidget(b);
        sizeButtons_[size_t(i)] = b;
    }
    // size_ starts from its member initializer; SetPreviewSize below applies its cell size, font
    // and grid.
    sizeButtons_[size_t(size_)]->setChecked(true);
    bar->addStretch();
    printer_ = new QToolButton(this);
    printer_->setText(msg::printerSetupCaption());
    printer_->setMinimumHeight(40);
    connect(printer_, &QToolButton::clicked, this, [this] { host_.PrinterSettingsCommand(); });
    bar->addWidget(printer_);
    print_ = new QToolButton(this);
    print_->setText(msg::printPanelPrint());
    print_->setMinimumSize(120, 40);
    connect(print_, &QToolButton::clicked, this, [this] { PrintCommand(); });
    bar->addWidget(print_);
    v->addLayout(bar);

    browser_ = new TfrmImageBrowser(this);
    browser_->SetCellSize(kPreviewSizes[size_].edge);
    browser_->SetBackgroundLoading(true);
    QListView* icons = browser_->IconView();
    icons->setSelectionMode(QAbstractItemView::NoSelection);
    icons->setStyleSheet(QStringLiteral("QListView { background: #F7F2DD; }"));
    v->addWidget(browser_, 1);
    SetPreviewSize(size_);

    logic_.OnPreviewMade = [this](int item) { browser_->ReloadImage(item); };
    idle_ = std::make_unique<TIdleSubscription>([this] { IdlePass(); });
}

TfrmPrintPaperPanel::~TfrmPrintPaperPanel() {
    // The idle subscription goes first, so no IdlePass runs during teardown; the pack is detached
    // so the browser holds no pointer to pack_ once the panel's members are destroyed.
    idle_.reset();
    Stop();
    browser_->SetSourcePack(nullptr);
}

bool TfrmPrintPaperPanel::IdlePass() {
    if (!built_) {
        buildList();
        return true;
    }
    // After the build, this is true while a wanted preview was made, that is, an index of 0 or
    // more.
    return logic_.MakeWantedPreview() >= 0;
}

void TfrmPrintPaperPanel::buildList() {
    // built_ is set before Build, so OnGetCount reports the items once the pack is attached; the
    // repaint shows the panel before the build runs.
    built_ = true;
    repaint();
    logic_.Build();
    // The cache is at least as large as the list, and never 0.
    pack_.SetCacheLimit(std::max(logic_.ItemCount(), 1));
    browser_->SetCaptions(logic_.Captions());
    browser_->SetSourcePack(&pack_);
}

void TfrmPrintPaperPanel::SetPreviewSize(int size) {
    size = std::clamp(size, 0, 3);
    const TPreviewSize& s = kPreviewSizes[size];
    if (browser_->CellSize() != s.edge) browser_->SetCellSize(s.edge);
    QFont font = browser_->IconView()->font();
    font.setPointSize(s.fontPoints);
    browser_->IconView()->setFont(font);
    // Room for a caption line of the chosen font under each cell.
    browser_->IconView()->setGridSize({s.edge + 8, s.edge + QFontMetrics(font).height() + 12});
    browser_->IconView()->doItemsLayout();
    size_ = size;
    sizeButtons_[size_t(size)]->setChecked(true);
}

void TfrmPrintPaperPanel::PrintCommand() {
    TLabelData& data = logic_.Document();
    // Remembered before the dialog asks for its first preview.
    CurrentSheetGuard keep(data);
    TPrintDialog dialog(this, data, remembered_,
                        [this](int sheet) { return logic_.PreviewOfSheet(sheet); });
    if (OnPrintDialog) OnPrintDialog(&dialog);
    dialog.exec();
}

void TfrmPrintPaperPanel::Stop() {
    // Stop is called from the destructor, CloseQuery and EditButton; only the first call acts.
    if (stopped_) return;
    stopped_ = true;
    // The worker finishes the image in hand; queued requests go; it then sleeps.
    browser_->SetBackgroundLoading(false);
    browser_->Loader().ClearQueues();
    logic_.Stop();
}

TfrmPrintPaperBase::TfrmPrintPaperBase(QWidget* parent, TLabelData& data, IModeHost& host,
                                       TPrintDialogState& remembered)
    : QWidget(parent), host_(host) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    panel_ = new TfrmPrintPaperPanel(this, data, host, remembered);
    v->addWidget(panel_);
}

TfrmPrintPaperBase::~TfrmPrintPaperBase() = default;

bool TfrmPrintPaperBase::CloseQuery() {
    // Closing is never refused; the panel only stops its loading first.
    panel_->Stop();
    return true;
}

void TfrmPrintPaperBase::EditButton() {
    panel_->Stop();
    host_.EnterMode(TMainMode::Layout);
}
