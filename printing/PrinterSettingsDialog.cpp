/*
 * Builds the widgets over the logic classes and keeps them in step with the edited configuration.
 * A user action calls the logic (SelectPrinter, SetPaper or ShowProperties), then refresh reads
 * paper, orientation and the active page back into the controls and lets the shown frame Refresh
 * from the configuration. Frames write their choices only through applyFrame, which runs after a
 * paper change and on OK before Accept. The dialog's updating_ flag makes choosePrinter and
 * changePaper return while controls are filled by code.
 */
#include "printing/PrinterSettingsDialog.h"

#include "app/frame/AppFrame.h"
#include "app/frame/DialogButtons.h"
#include "printing/Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

// --- the vendor frame ---

TOrvexFrame::TOrvexFrame(QWidget* parent, bool allowBorderless, const QString& caption)
    : QGroupBox(caption, parent), logic_(allowBorderless) {
    media_ = new QComboBox(this);
    quality_ = new QSlider(Qt::Horizontal, this);
    quality_->setTickPosition(QSlider::TicksBelow);
    quality_->setPageStep(1);
    fine_ = new QLabel(this);
    speed_ = new QLabel(this);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    borderless_ = new QCheckBox(msg::borderlessCaption(), this);
    auto* slider = new QHBoxLayout;
    slider->addWidget(fine_);
    slider->addWidget(quality_, 1);
    slider->addWidget(speed_);
    auto* form = new QFormLayout(this);
    form->addRow(msg::mediaTypeCaption(), media_);
    form->addRow(msg::printQualityCaption(), slider);
    form->addRow(QString(), text_);
    form->addRow(QString(), borderless_);
    // Only a user pick (activated) marks the media as chosen; index changes made by showMedia do
    // not.
    connect(media_, &QComboBox::activated, this, [this] {
        chosen_ = true;
        if (OnMediaPicked) OnMediaPicked();
    });
    connect(borderless_, &QCheckBox::toggled, this, [this](bool on) {
        // The notice appears only when the user ticks the box, since Refresh sets updating_ while
        // it calls setChecked.
        if (on && !updating_) Inform(msg::borderlessNotice());
    });
}

void TOrvexFrame::SetMediaChosen(bool chosen) {
    chosen_ = chosen;
    showMedia();
}

void TOrvexFrame::showMedia() {
    // With -1 the box stays blank until a media counts as chosen.
    media_->setCurrentIndex(chosen_ ? shown_.MediaIndex : -1);
}

void TOrvexFrame::Refresh(IPrinterConfiguration& configuration) {
    const bool active = TOrvexFrameLogic::IsActive(configuration);
    // When inactive, the whole frame is disabled and keeps its old contents, and Apply then writes
    // nothing.
    setEnabled(active);
    if (!active) return;
    const TOrvexData data = logic_.Read(configuration);
    // An unchanged snapshot with a filled list returns early, so a media row or slider position
    // the user moved is kept.
    if (data == shown_ && media_->count() > 0) return;
    updating_ = true;
    shown_ = data;
    media_->clear();
    media_->addItems(data.MediaNames);
    showMedia();
    const TOrvexQualityInfo labels = TOrvexFrameLogic::Labels(configuration, data);
    fine_->setText(labels.FineLabel);
    speed_->setText(labels.SpeedLabel);
    // Range and value are held at 1 or more, so 0 levels or position 0 still give a valid slider:
    // 0 levels gives the range 1..1.
    quality_->setRange(1, std::max(data.QualityLevels, 1));
    quality_->setValue(std::max(data.QualityPosition, 1));
    const TQualityDisplay display = TOrvexFrameLogic::DisplayOf(data);
    for (QWidget* w : {static_cast<QWidget*>(quality_), static_cast<QWidget*>(fine_),
                       static_cast<QWidget*>(speed_)})
        w->setVisible(display == TQualityDisplay::Slider);
    text_->setVisible(display != TQualityDisplay::Slider);
    text_->setText(display == TQualityDisplay::NoRecommendedSettings
                       ? msg::noRecommendedSettingsText()
                       : msg::detailedSettingsText());
    borderless_->setVisible(logic_.BorderlessVisible(data));
    // Visible needs both the allowance and the extension's offer; enabled also needs the trial
    // switch in Read to have succeeded.
    borderless_->setEnabled(data.BorderlessSwitchable);
    borderless_->setChecked(data.BorderlessOn);
    updating_ = false;
}

void TOrvexFrame::Apply(IPrinterConfiguration& configuration) {
    if (!isEnabled()) return;
    // Until a media counts as chosen, the media Read found is written back instead of the list's
    // current row.
    logic_.Apply(configuration, shown_, chosen_ ? media_->currentIndex() : shown_.MediaIndex,
                 quality_->value(), borderless_->isChecked());
}

// --- the other vendor's frame ---

TVanticFrame::TVanticFrame(QWidget* parent) : QWidget(parent) {
    cartridge_ = new QComboBox(this);
    media_ = new QComboBox(this);
    quality_ = new QComboBox(this);
    borderless_ = new QCheckBox(msg::borderlessCaption(), this);
    auto* form = new QFormLayout(this);
    form->addRow(msg::cartridgeCaption(), cartridge_);
    form->addRow(msg::mediaTypeCaption(), media_);
    form->addRow(msg::printQualityCaption(), quality_);
    form->addRow(QString(), borderless_);
}

void TVanticFrame::Refresh(IPrinterConfiguration& configuration) {
    // Read runs without an IsActive check: an unavailable extension gives empty lists and index
    // -1, leaving all three boxes empty.
    const TVanticData d = TVanticFrameLogic::Read(configuration);
    const auto fill = [](QComboBox* box, const QStringList& items, int index) {
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(index);
    };
    fill(cartridge_, d.Cartridges, d.Cartridge);
    fill(media_, d.Media, d.MediaIndex);
    fill(quality_, d.Qualities, d.Quality);
    borderless_->setVisible(d.BorderlessOffered);
    borderless_->setChecked(d.BorderlessOn);
}

void TVanticFrame::Apply(IPrinterConfiguration& configuration) {
    TVanticFrameLogic::Apply(configuration, cartridge_->currentIndex(), media_->currentIndex(),
                             quality_->currentIndex(), borderless_->isChecked());
}

// --- the dialog ---

TPrinterSettingsDialog::TPrinterSettingsDialog(QWidget* parent, IPaperPrintSetting& setting,
                                               const TPaperInfo& paper, bool allowBorderless,
                                               bool borderlessWish)
    : QDialog(parent), logic_(setting, paper, allowBorderless, borderlessWish) {
    setWindowTitle(msg::printerSettingsTitle());
    printer_ = new QComboBox(this);
    printer_->addItems(logic_.Printers());
    location_ = new QLabel(this);
    paper_ = new QComboBox(this);
    portrait_ = new QRadioButton(msg::portraitCaption(), this);
    landscape_ = new QRadioButton(msg::landscapeCaption(), this);
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(portrait_);
    orientation->addButton(landscape_);
    auto* properties = new QPushButton(msg::propertiesButtonCaption(), this);

    auto* top = new QFormLayout;
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printer_, 1);
    printerRow->addWidget(properties);
    top->addRow(msg::printerCaption(), printerRow);
    top->addRow(msg::locationCaption(), location_);
    top->addRow(msg::paperCaption(), paper_);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(portrait_);
    orientationRow->addWidget(landscape_);
    orientationRow->addStretch(1);
    top->addRow(msg::orientationCaption(), orientationRow);

    auto* group = new QGroupBox(msg::printSettingsGroup(), this);
    pages_ = new QStackedWidget(group);
    vantic_ = new TVanticFrame(pages_);
    orvex_ = new TOrvexFrame(pages_, allowBorderless);
    // The media counts as chosen from the start, so the list shows the current media rather than a
    // blank entry.
    orvex_->SetMediaChosen(true);
    orvex_->setFlat(true);
    auto* other = new QLabel(msg::noPrintSettingsText(), pages_);
    other->setWordWrap(true);
    // The add order must match TPrinterSettingsLogic::Page (Vantic, Orvex, Other), since refresh
    // selects the page by the enum's value.
    pages_->addWidget(vantic_);
    pages_->addWidget(orvex_);
    pages_->addWidget(other);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(pages_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group, 1);
    layout->addWidget(OkCancelButtons(this));

    // currentIndexChanged also fires when the index is changed by code; choosePrinter filters
    // those cases through updating_.
    connect(printer_, &QComboBox::currentIndexChanged, this, [this] { choosePrinter(); });
    connect(paper_, &QComboBox::activated, this, [this] { changePaper(); });
    // buttonClicked fires only on clicks, so setChecked in refresh does not call changePaper
    // again.
    connect(orientation, &QButtonGroup::buttonClicked, this, [this] { changePaper(); });
    connect(properties, &QPushButton::clicked, this, [this] {
        // When ShowProperties returns false, the device mode is not merged and the controls stay
        // as they were.
        if (IPrinterConfiguration* c = logic_.Configuration(); c && c->ShowProperties(this)) {
            c->MergeDeviceMode();
            refresh();
        }
    });

    // The index is set under updating_ so no selection happens there; choosePrinter then runs
    // once, and with no usable printer the index is -1 and it returns at once.
    updating_ = true;
    printer_->setCurrentIndex(int(logic_.Printers().indexOf(logic_.InitialPrinter())));
    updating_ = false;
    choosePrinter();
}

void TPrinterSettingsDialog::choosePrinter() {
    if (updating_ || printer_->currentIndex() < 0) return;
    try {
        // A printer that has vanished throws here; the message is shown, the previous
        // configuration stays, and refresh still runs.
        logic_.SelectPrinter(printer_->currentText());
    } catch (const std::exception& e) {
        Inform(QString::fromUtf8(e.what()));
    }
    refresh();
}

void TPrinterSettingsDialog::changePaper() {
    if (updating_) return;
    // The logic writes the form and orientation and merges; applyFrame then writes the frame's
    // choices over the merged mode, and refresh reads the result back.
    logic_.SetPaper(paper_->currentIndex(), landscape_->isChecked());
    applyFrame();
    refresh();
}

void TPrinterSettingsDialog::applyFrame() {
    IPrinterConfiguration* c = logic_.Configuration();
    if (!c) return;
    switch (logic_.ActivePage()) {
        case TPrinterSettingsLogic::Page::Vantic:
            vantic_->Apply(*c);
            break;
        case TPrinterSettingsLogic::Page::Orvex:
            orvex_->Apply(*c);
            break;
        case TPrinterSettingsLogic::Page::Other:
            break;
    }
}

void TPrinterSettingsDialog::refresh() {
    updating_ = true;
    location_->setText(logic_.Location());
    paper_->clear();
    paper_->addItems(logic_.PaperItems());
    paper_->setCurrentIndex(logic_.PaperIndex());
    (logic_.Landscape() ? landscape_ : portrait_)->setChecked(true);
    IPrinterConfiguration* c = logic_.Configuration();
    const TPrinterSettingsLogic::Page page = logic_.ActivePage();
    pages_->setCurrentIndex(int(page));
    // Only the visible frame reads the configuration; the hidden one keeps its last state.
    if (c && page == TPrinterSettingsLogic::Page::Vantic) vantic_->Refresh(*c);
    if (c && page == TPrinterSettingsLogic::Page::Orvex) orvex_->Refresh(*c);
    updating_ = false;
}

void TPrinterSettingsDialog::PrintersChanged() {
    // The list is rebuilt under updating_ so clearing and refilling it selects no printer; the
    // index comes from the logic's configuration, which logic_.PrintersChanged has already
    // reselected when needed.
    updating_ = true;
    logic_.PrintersChanged();
    printer_->clear();
    printer_->addItems(logic_.Printers());
    printer_->setCurrentIndex(int(logic_.Printers().indexOf(
        logic_.Configuration() ? logic_.Configuration()->DeviceName() : QString())));
    updating_ = false;
    refresh();
}

void TPrinterSettingsDialog::accept() {
    // The frame's choices go into the configuration before Accept hands it to the framework's
    // printer.
    applyFrame();
    logic_.Accept();
    QDialog::accept();
}
