/*
 * Builds and runs the print dialog. The constructor copies the remembered state, clamps it through
 * TPrintDialogLogic, and lays out the page choice, the sheet list with its preview, the offset
 * edits, the printer row, the media frame and the buttons. Every page-choice change runs refresh,
 * which recomputes the selected sheets through the logic, refills the list and re-enables the
 * start button; showPreview then draws the current list entry. Choosing a printer or running the
 * printer setup resyncs the frame's media and the preview. start stores the state back into
 * remembered_, checks the media choice, writes the paper to the printer, asks the size question
 * and hands the spec to RunPrint or the print command.
 */
#include "printing/PrintDialog.h"

#include "album/LabelData.h"
#include "app/frame/AppFrame.h"
#include "app/frame/Messages.h"
#include "paper/PaperInfo.h"
#include "platform/Exception.h"
#include "platform/IntMath.h"
#include "printing/Messages.h"
#include "printing/PaperPrintSetting.h"
#include "printing/PrintProgressWindow.h"
#include "printing/PrintSite.h"
#include "printing/Printer.h"
#include "printing/PrinterConfiguration.h"
#include "printing/PrinterSettingsDialog.h"
#include "printing/PrinterUtil.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTransform>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Offsets are kept in tenths of a millimetre and shown in millimetres, so 15 shows as 1.5 mm; the
// range of ±99.9 mm matches the ±999 that TPrintDialogLogic::Clamp allows.
QDoubleSpinBox* offsetEdit(QWidget* parent, int tenths) {
    auto* edit = new QDoubleSpinBox(parent);
    edit->setDecimals(1);
    edit->setRange(-99.9, 99.9);
    edit->setSingleStep(0.1);
    edit->setSuffix(QStringLiteral(" mm"));
    edit->setValue(tenths / 10.0);
    return edit;
}

// Orders a size as short side by long side, so a 2970 x 2100 landscape page and a 2100 x 2970
// paper compare equal.
QSize portrait(QSize s) {
    return {std::min(s.width(), s.height()), std::max(s.width(), s.height())};
}

}  // namespace

TPrintDialog::TPrintDialog(QWidget* parent, TLabelData& data, TPrintDialogState& remembered,
                           std::function<QImage(int)> preview)
    : QDialog(parent),
      data_(data),
      remembered_(remembered),
      logic_(data.SheetCount(), data.FrontCover, data.BackCover),
      preview_(std::move(preview)) {
    setWindowTitle(msg::printDialogTitle());
    // The controls start from a clamped copy; remembered_ itself changes only when start runs.
    TPrintDialogState s = remembered_;
    logic_.Clamp(s);

    auto* pages = new QGroupBox(msg::pageSelectionGroup(), this);
    auto* pageGrid = new QGridLayout(pages);
    all_ = new QRadioButton(msg::allPagesChoice(), pages);
    range_ = new QRadioButton(msg::pageRangeChoice(), pages);
    covers_ = new QRadioButton(msg::coversChoice(), pages);
    auto* choices = new QButtonGroup(this);
    for (QRadioButton* b : {all_, range_, covers_}) choices->addButton(b);
    // At least 1, so the spin boxes get a valid range even for a document with no pages.
    const int lastPage = std::max(logic_.PageCount(), 1);
    first_ = new QSpinBox(pages);
    last_ = new QSpinBox(pages);
    // The range is set before the values, so setValue is not cut to the spin box's default limits.
    for (QSpinBox* e : {first_, last_}) e->setRange(1, lastPage);
    first_->setValue(s.FirstPage);
    last_->setValue(s.LastPage);
    coverList_ = new QComboBox(pages);
    coverList_->addItems(logic_.CoverItems());
    // The remembered index is kept inside the list; an empty list gives 0.
    coverList_->setCurrentIndex(std::clamp(s.CoverItem, 0, std::max(coverList_->count() - 1, 0)));
    covers_->setEnabled(logic_.CoversEnabled());
    pageGrid->addWidget(all_, 0, 0, 1, 2);
    pageGrid->addWidget(range_, 1, 0, 1, 2);
    pageGrid->addWidget(new QLabel(msg::firstPageCaption(), pages), 2, 0);
    pageGrid->addWidget(first_, 2, 1);
    pageGrid->addWidget(new QLabel(msg::lastPageCaption(), pages), 3, 0);
    pageGrid->addWidget(last_, 3, 1);
    pageGrid->addWidget(covers_, 4, 0, 1, 2);
    pageGrid->addWidget(coverList_, 5, 0, 1, 2);
    // A remembered covers choice falls back to all pages when this document has no covers to
    // offer.
    if (s.Choice == TPageChoice::Covers && !logic_.CoversEnabled())
        s.Choice = TPageChoice::AllPages;
    (s.Choice == TPageChoice::Range    ? range_
     : s.Choice == TPageChoice::Covers ? covers_
                                       : all_)
        ->setChecked(true);

    sheets_ = new QListWidget(this);
    previewLabel_ = new QLabel(this);
    previewLabel_->setMinimumSize(180, 180);
    previewLabel_->setAlignment(Qt::AlignCenter);

    auto* offset = new QGroupBox(msg::printOffsetGroup(), this);
    auto* offsetForm = new QFormLayout(offset);
    top_ = offsetEdit(offset, s.Offset.y());
    left_ = offsetEdit(offset, s.Offset.x());
    offsetForm->addRow(msg::fromTopCaption(), top_);
    offsetForm->addRow(msg::fromLeftCaption(), left_);

    auto* printerForm = new QFormLayout;
    printer_ = new QComboBox(this);
    printer_->addItems(Printer().Printers());
    printer_->setCurrentIndex(Printer().PrinterIndex());
    copies_ = new QSpinBox(this);
    copies_->setRange(1, 99);
    setup_ = new QPushButton(msg::printerSetupCaption(), this);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printer_, 1);
    printerRow->addWidget(setup_);
    printerForm->addRow(msg::printerCaption(), printerRow);
    printerForm->addRow(msg::copiesCaption(), copies_);

    start_ = new QPushButton(msg::startPrintCaption(), this);
    cancel_ = new QPushButton(msg::cancelCaption(), this);
    start_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);

    media_ = new TOrvexFrame(this, false, msg::orvexFrameCaption());
    media_->SetMediaChosen(MediaTypeCounts(IsPhotoAlbumPaper(data_.SheetPaper()), data_.LastPrint,
                                           data_.OpenedTime(), false));

    auto* left = new QVBoxLayout;
    left->addWidget(pages);
    left->addWidget(offset);
    left->addWidget(media_);
    auto* right = new QVBoxLayout;
    right->addWidget(sheets_, 1);
    right->addWidget(previewLabel_);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(printerForm);
    layout->addLayout(buttons);

    // The signals are connected only after every widget exists, because refresh and showPreview
    // touch the sheet list, the start button and the preview label; the single refresh at the end
    // fills the list once.
    for (QRadioButton* b : {all_, range_, covers_})
        connect(b, &QRadioButton::toggled, this, [this] { refresh(); });
    for (QSpinBox* e : {first_, last_})
        connect(e, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(coverList_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(sheets_, &QListWidget::currentRowChanged, this, [this] { showPreview(); });
    connect(printer_, &QComboBox::currentIndexChanged, this, [this] { choosePrinter(); });
    // After the setup dialog the printer may have changed, so the combo moves to the framework's
    // current printer; when the index actually changes, this also runs choosePrinter.
    connect(setup_, &QPushButton::clicked, this, [this] {
        try {
            RunPrinterSetup(this);
        } catch (const Exception& e) {
            AppMessageBox(e.message(), {mbOK});
        }
        printer_->setCurrentIndex(Printer().PrinterIndex());
        showPreview();
    });
    connect(start_, &QPushButton::clicked, this, [this] { start(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
    refreshMedia();
}

// A throw from CurrentPrinterConfiguration is taken as no printer, and the frame is disabled
// instead of the error being shown.
void TPrintDialog::refreshMedia() {
    try {
        media_->Refresh(*CurrentPrinterConfiguration());
    } catch (const std::exception&) {
        media_->setEnabled(false);  // no printer: nothing to show
    }
}

bool TPrintDialog::applyPaper() {
    // The size through the paper print settings (the media is the frame's), then the
    // frame's media and quality; the configuration goes to the printer.
    try {
        const IPrinterConfigurationPtr config = CurrentPrinterConfiguration();
        // An empty table and both skip flags leave ApplySettings without the Vantic and Orvex
        // media steps, so only the paper's own settings are written and the frame's Apply supplies
        // the media.
        TPaperPrintSetting sizeOnly(
            {}, TPaperPrintSetting::SkipVantic | TPaperPrintSetting::SkipOrvexMedia);
        sizeOnly.ApplySettings(*config, PrintSettingDataOf(data_.SheetPaper()));
        media_->Apply(*config);
        config->ApplyToPrinter();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TPrintDialogState TPrintDialog::State() const {
    TPrintDialogState s;
    s.Choice = range_->isChecked()    ? TPageChoice::Range
               : covers_->isChecked() ? TPageChoice::Covers
                                      : TPageChoice::AllPages;
    s.FirstPage = first_->value();
    s.LastPage = last_->value();
    s.CoverItem = coverList_->currentIndex();
    // Millimetres go back to tenths, rounded: 1.5 mm gives 15 and -0.3 mm gives -3. x comes from
    // the left edit and y from the top edit.
    s.Offset = {int(std::lround(left_->value() * 10)), int(std::lround(top_->value() * 10))};
    return s;
}

void TPrintDialog::refresh() {
    const TPrintDialogState s = State();
    first_->setEnabled(s.Choice == TPageChoice::Range);
    last_->setEnabled(s.Choice == TPageChoice::Range);
    coverList_->setEnabled(s.Choice == TPageChoice::Covers);
    TPrintSpec spec;
    logic_.Apply(s, spec);
    sheets_->clear();
    // Sheet 0 is named the front cover, sheet 1 the back cover, and each sheet i from 2 on is
    // named page i-1; each item keeps its sheet index in Qt::UserRole for showPreview.
    for (int i = 0; i < data_.SheetCount(); ++i) {
        if (!spec.SheetFlag(i)) continue;
        const QString name = i == 0   ? msg::frontCoverName()
                             : i == 1 ? msg::backCoverName()
                                      : msg::pageName(i - 1);
        auto* item = new QListWidgetItem(name, sheets_);
        item->setData(Qt::UserRole, i);
    }
    // The explicit showPreview call at the end also covers an empty list, where the preview is
    // cleared.
    if (sheets_->count() > 0) sheets_->setCurrentRow(0);
    start_->setEnabled(logic_.CanStart(s));
    showPreview();
}

void TPrintDialog::showPreview() {
    QListWidgetItem* item = sheets_->currentItem();
    if (!item || !preview_) {
        previewLabel_->clear();
        return;
    }
    QImage image = preview_(item->data(Qt::UserRole).toInt());
    // Turned when the paper lies otherwise than the printer's page.
    const TPaperInfo& paper = data_.SheetPaper();
    const QSize page = Printer().PhysicalPage();
    // For example, a landscape paper 2970 wide and 2100 high on a portrait printer page gives true
    // != false, so the image is turned 90 degrees; an invalid page or a null image skips the turn.
    if (!image.isNull() && page.isValid() &&
        (paper.Height() < paper.Width()) != (page.height() < page.width()))
        image = image.transformed(QTransform().rotate(90));
    previewLabel_->setPixmap(QPixmap::fromImage(
        image.scaled(previewLabel_->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TPrintDialog::choosePrinter() {
    const QString name = printer_->currentText();
    QString current;
    Printer().GetPrinter(&current, nullptr, nullptr, nullptr);
    // SetPrinter runs only on a real change, so re-selecting the current printer, as the setup
    // handler does, keeps its settings; an empty name from an empty list changes nothing.
    if (!name.isEmpty() && name != current) Printer().SetPrinter(name, {}, {}, {});
    refreshMedia();
    showPreview();
}

void TPrintDialog::start() {
    TPrintDialogState s = State();
    logic_.Clamp(s);
    // Stored before any question, so the choices are kept even when the run stops further down.
    remembered_ = s;
    TPrintSpec spec;
    logic_.Apply(s, spec);
    spec.Copies = copies_->value();
    const TPaperInfo& paper = data_.SheetPaper();
    const QSize paperSize(paper.Width(), paper.Height());
    try {
        // The print stops here, before any paper is written, when the active extension has no
        // media type chosen.
        if (!media_->MediaChosen() && TOrvexFrameLogic::IsActive(*CurrentPrinterConfiguration())) {
            Inform(msg::selectMediaType());
            return;
        }
    } catch (const std::exception&) {
        // no printer: the print run reports it
    }
    // The page turns to the paper's orientation when printed, so sizes compare upright.
    applyPaper();
    // The page is read after applyPaper, so it reflects the size just written. Pixels become
    // tenths of a millimetre: 4960 pixels at 600 dpi is 4960*254/600, about 2100.
    const QSize page = Printer().PhysicalPage();
    const int dpi = Printer().Resolution();
    if (page.isValid() && dpi > 0) {
        const QSize tenths(platform::mulDiv(page.width(), 254, dpi),
                           platform::mulDiv(page.height(), 254, dpi));
        // Sizes are compared upright with a 2 mm tolerance; any answer but Yes leaves the dialog
        // open without printing.
        if (PaperSizeDiffers(portrait(tenths), portrait(paperSize)) &&
            AppMessageBox(msg::paperSizeDiffersQuestion(), {mbYes, mbNo}, 0, 1) != mbYes)
            return;
    }
    // This is checked after the paper has been written, so a run with no sheets still leaves the
    // paper in the printer's settings.
    if (spec.SelectedSheetCount() == 0) {
        Inform(msg::noPagesToPrint());
        return;
    }
    if (IsAlbumSheetPaper(paper)) Inform(msg::albumSheetPaperNotice());
    spec_ = spec;
    // A RunPrint set by the owner or a test replaces the print command; the dialog closes only
    // when the run reports that it printed.
    const bool printed = RunPrint ? RunPrint(spec_) : RunPrintCommand(this, data_, spec_);
    if (printed) accept();
}
