/*
 * Provides the acquisition window and the dialogs the SANE interface calls back into.
 * TwainAcquisition connects a TTwain's handlers, decodes each delivered BMP stream into a picture
 * that is downscaled if too large, and reports the end once through OnFinished. TfrmTwain shows a
 * busy cursor, starts the acquisition after it is shown, and maps the end to accept or reject.
 * ScanOptionsModel turns the device's choices into combo-box lists and the chosen indexes back
 * into settings. InstallTwainDialogs plugs the source list and the options window into the
 * manager's hooks.
 */
#include "scanner/TwainWindow.h"

#include "app/frame/AppFrame.h"
#include "app/frame/Messages.h"
#include "imaging/codecs/Bmp.h"
#include "scanner/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// --- TwainAcquisition ---

TwainAcquisition::TwainAcquisition(int loadLimit) : loadLimit_(std::max(1, loadLimit)) {
    // The constructor raises loadLimit_ to at least 1, so the scaling in transferred always has a
    // positive target.
    twain_.OnTransferFromStream = [this](TTwain&, QIODevice* stream, bool canceled) {
        transferred(stream, canceled);
    };
    // Both a disable by the manager and a failed enable fire this handler, and so end the window.
    twain_.OnDisableSource = [this](TTwain&) { finish(); };
}

// An error while enabling is reported and ends the window here, because no disable follows it.
void TwainAcquisition::Start() {
    try {
        twain_.Acquire();
    } catch (const std::exception& e) {
        if (TAppFrame* frame = TAppFrame::Current()) frame->HandleException(e);
        finish();
    }
}

// When the close was deferred because a call to the source is under way, the source is still
// enabled. The window then ends when the deferred close fires OnDisableSource.
void TwainAcquisition::Stop() {
    TTwainManager& manager = TTwainManager::Instance();
    try {
        manager.CloseSource();
    } catch (const std::exception&) {
        AppMessageBox(msg::twainCloseFailed(), {mbOK});
    }
    // A source that was not enabled fires no disable: the window ends here.
    if (!manager.SourceEnabled()) finish();
}

// Each picture replaces the previous one, so with several transfers the last one is kept. A
// picture larger than the limit on either side is fitted into a loadLimit_ square while keeping
// its aspect: with a limit of 1000, a 4000×2000 picture becomes 1000×500.
void TwainAcquisition::transferred(QIODevice* stream, bool canceled) {
    if (canceled || !stream) return;
    QImage image = codecs::ReadBmp(stream->readAll());
    if (image.width() > loadLimit_ || image.height() > loadLimit_)
        image = image.scaled(loadLimit_, loadLimit_, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB888);
    picture_ = std::move(image);
}

// Guards against a second end, since Stop and OnDisableSource can both reach this point.
void TwainAcquisition::finish() {
    if (finished_) return;
    finished_ = true;
    if (OnFinished) OnFinished(Accepted());
}

// --- TfrmTwain ---

TfrmTwain::TfrmTwain(QWidget* parent, int loadLimit) : QDialog(parent), logic_(loadLimit) {
    // The override cursor pushed here is popped either in OnFinished or, if the window goes before
    // finishing, in the destructor, so pushes and pops stay paired.
    setWindowTitle(msg::twainWindowTitle());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(
        QString(msg::twainAcquiring()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text_->setAlignment(Qt::AlignCenter);
    layout->addWidget(text_);
    stop_ = new QPushButton(msg::twainStop());
    stop_->setDefault(true);
    layout->addWidget(stop_, 0, Qt::AlignHCenter);
    connect(stop_, &QPushButton::clicked, this, [this] { logic_.Stop(); });
    logic_.OnFinished = [this](bool accepted) {
        QApplication::restoreOverrideCursor();
        done(accepted ? QDialog::Accepted : QDialog::Rejected);
    };
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

TfrmTwain::~TfrmTwain() {
    if (!logic_.Finished()) QApplication::restoreOverrideCursor();
    // Clearing the callback keeps a finish that fires while the members are torn down from calling
    // done() on this window.
    logic_.OnFinished = nullptr;
}

// Escape or closing the window while running only asks the source to stop; the window closes
// through finish.
void TfrmTwain::reject() {
    if (logic_.Finished())
        QDialog::reject();
    else
        logic_.Stop();
}

void TfrmTwain::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once; started_ makes the acquisition start only on the first
    // show.
    if (started_) return;
    started_ = true;
    // Starts once the window has been shown and painted.
    QTimer::singleShot(0, this, [this] { logic_.Start(); });
}

// --- source selection ---

QString SourceCaption(const TwSourceInfo& source) {
    return QStringLiteral("%1 %2 (%3)").arg(source.vendor, source.model, source.name);
}

TwainSourceDialog::TwainSourceDialog(const std::vector<TwSourceInfo>& sources, int current,
                                     QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(msg::twainSelectTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(msg::twainSelectLabel()));
    list_ = new QListWidget;
    for (const TwSourceInfo& s : sources) list_->addItem(SourceCaption(s));
    // With no sources, a disabled placeholder row is shown and the choose button is disabled;
    // Chosen() then returns -1.
    if (sources.empty()) {
        list_->addItem(msg::twainNoSources());
        list_->setEnabled(false);
    }
    // A negative current index selects the first row.
    list_->setCurrentRow(std::max(0, current));
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox;
    QPushButton* choose =
        buttons->addButton(msg::twainSelectButton(), QDialogButtonBox::AcceptRole);
    choose->setEnabled(!sources.empty());
    buttons->addButton(msg::cancelCaption(), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

int TwainSourceDialog::Chosen() const {
    return list_->isEnabled() ? list_->currentRow() : -1;
}

// --- scan options ---

namespace {

// Mode names starting with Gray or Color get translated captions, Lineart must match exactly, and
// any other name is shown as given.
QString modeCaption(const QString& mode) {
    if (mode.startsWith(u"Gray", Qt::CaseInsensitive)) return msg::scanModeGray();
    if (mode.startsWith(u"Color", Qt::CaseInsensitive)) return msg::scanModeColor();
    if (mode.compare(u"Lineart", Qt::CaseInsensitive) == 0) return msg::scanModeLineart();
    return mode;
}

// Returns 0 when the value is missing, so the combo box falls back to its first entry.
template <class List, class T>
int indexOf(const List& list, const T& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? 0 : int(it - list.begin());
}

}  // namespace

// When the device lists no resolutions but gives a range, the fixed steps inside it are offered:
// 100–400 gives 100, 150, 200, 300. A current resolution that is missing is added and the list
// sorted again, so 250 gives 100, 150, 200, 250, 300.
ScanOptionsModel::ScanOptionsModel(ScanChoices choices) : choices_(std::move(choices)) {
    resolutions_ = choices_.resolutions;
    if (resolutions_.empty() && choices_.maxResolution > 0)
        for (int r : {75, 100, 150, 200, 300, 600, 1200})
            if (r >= choices_.minResolution && r <= choices_.maxResolution)
                resolutions_.push_back(r);
    if (choices_.current.resolution > 0 &&
        std::find(resolutions_.begin(), resolutions_.end(), choices_.current.resolution) ==
            resolutions_.end()) {
        resolutions_.push_back(choices_.current.resolution);
        std::sort(resolutions_.begin(), resolutions_.end());
    }
}

QStringList ScanOptionsModel::ModeCaptions() const {
    QStringList l;
    for (const QString& m : choices_.modes) l << modeCaption(m);
    return l;
}
QStringList ScanOptionsModel::DepthCaptions() const {
    QStringList l;
    for (int d : choices_.depths) l << QString::number(d);
    return l;
}
QStringList ScanOptionsModel::ResolutionCaptions() const {
    QStringList l;
    for (int r : resolutions_) l << QString::number(r);
    return l;
}
QStringList ScanOptionsModel::SourceCaptions() const {
    QStringList l;
    for (const QString& s : choices_.sources)
        l << (s == u"adf" ? msg::scanSourceFeeder() : msg::scanSourceFlatbed());
    return l;
}
// Compared without case; 0 when the current mode is not offered.
int ScanOptionsModel::ModeIndex() const {
    for (int i = 0; i < choices_.modes.size(); ++i)
        if (choices_.modes[i].compare(choices_.current.mode, Qt::CaseInsensitive) == 0) return i;
    return 0;
}
int ScanOptionsModel::DepthIndex() const {
    return indexOf(choices_.depths, choices_.current.depth);
}
int ScanOptionsModel::ResolutionIndex() const {
    return indexOf(resolutions_, choices_.current.resolution);
}
// QStringList::indexOf returns -1 when the source is missing, which is raised to 0.
int ScanOptionsModel::SourceIndex() const {
    return int(std::max<qsizetype>(0, choices_.sources.indexOf(choices_.current.source)));
}

// An out-of-range index, such as -1 from an empty combo box, leaves that field as a
// default-constructed ScanSettings has it. Line art gets no depth, a depth of 1 chosen for grey or
// colour becomes 8, and the device's other options are carried over unchanged.
ScanSettings ScanOptionsModel::Settings(int mode, int depth, int resolution, int source) const {
    ScanSettings s;
    if (mode >= 0 && mode < choices_.modes.size()) s.mode = choices_.modes[mode];
    const bool lineArt = s.mode.compare(u"Lineart", Qt::CaseInsensitive) == 0;
    // Line art has one depth; the depth list serves grey and colour.
    if (!lineArt && depth >= 0 && depth < int(choices_.depths.size()))
        s.depth =
            choices_.depths[std::size_t(depth)] == 1 ? 8 : choices_.depths[std::size_t(depth)];
    if (resolution >= 0 && resolution < int(resolutions_.size()))
        s.resolution = resolutions_[std::size_t(resolution)];
    if (source >= 0 && source < choices_.sources.size()) s.source = choices_.sources[source];
    s.options = choices_.current.options;
    return s;
}

ScanOptionsDialog::ScanOptionsDialog(const ScanChoices& choices, QWidget* parent)
    : QDialog(parent), model_(choices) {
    setWindowTitle(msg::scanOptionsTitle(choices.device));
    auto* form = new QFormLayout(this);
    // An empty list gives a disabled box whose current index is -1, which Settings() ignores.
    auto box = [](const QStringList& items, int index) {
        auto* c = new QComboBox;
        c->addItems(items);
        c->setCurrentIndex(index);
        c->setEnabled(!items.isEmpty());
        return c;
    };
    mode_ = box(model_.ModeCaptions(), model_.ModeIndex());
    depth_ = box(model_.DepthCaptions(), model_.DepthIndex());
    resolution_ = box(model_.ResolutionCaptions(), model_.ResolutionIndex());
    source_ = box(model_.SourceCaptions(), model_.SourceIndex());
    form->addRow(msg::scanModeCaption(), mode_);
    form->addRow(msg::scanDepthCaption(), depth_);
    form->addRow(msg::scanResolutionCaption(), resolution_);
    form->addRow(msg::scanSourceCaption(), source_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(msg::scanButton(), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(msg::cancelCaption(), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

ScanSettings ScanOptionsDialog::Settings() const {
    return model_.Settings(mode_->currentIndex(), depth_->currentIndex(),
                           resolution_->currentIndex(), source_->currentIndex());
}

// The hooks hold parent as a raw pointer, and each call replaces the hooks set by the previous
// one.
void InstallTwainDialogs(QWidget* parent) {
    SaneHooks& hooks = TTwainManager::Instance().Hooks();
    hooks.chooseSource = [parent](const std::vector<TwSourceInfo>& sources,
                                  int current) -> std::optional<int> {
        TwainSourceDialog dialog(sources, current, parent);
        // A cancel, or a disabled list when there are no sources, gives no choice.
        if (dialog.exec() != QDialog::Accepted || dialog.Chosen() < 0) return std::nullopt;
        return dialog.Chosen();
    };
    hooks.askSettings = [parent](const ScanChoices& choices) -> std::optional<ScanSettings> {
        ScanOptionsDialog dialog(choices, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Settings();
    };
}
