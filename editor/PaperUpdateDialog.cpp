/*
 * Builds the update dialog's two tabs and its buttons, and keeps them in step with a
 * TPaperUpdateLogic that holds the update state. The constructor hooks the logic's Changed
 * callback to refresh() and its Pump callback to event processing. refresh() rereads the page,
 * texts, progress values and enabled states from the logic. Button clicks only call logic actions,
 * and the dialog closes when the logic reports success or asks to close. RunPaperUpdateDialog
 * wires the proxy button to the environment dialog and answers whether the catalogue's update
 * number moved.
 */
#include "editor/PaperUpdateDialog.h"

#include "app/frame/AppFrame.h"
#include "editor/EnvironmentDialog.h"
#include "editor/SettingsMessages.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The object name lets each label be found by name; the label has no parent until a layout takes
// it.
QLabel* label(const char* name) {
    auto* l = new QLabel;
    l->setObjectName(QLatin1String(name));
    return l;
}

// "Text(*.x)|*.x|..." as a Qt file dialog filter.
QString qtFilter(const QString& filter) {
    // For "Text(*.x)|*.x|All(*.*)|*.*" the even parts "Text(*.x)" and "All(*.*)" are kept and
    // joined as "Text(*.x);;All(*.*)". The i + 1 bound drops a last caption that has no pattern
    // after it.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
    return out.join(QStringLiteral(";;"));
}

}  // namespace

TfrmPaperUpdate::TfrmPaperUpdate(TPapersV2& catalogue, QWidget* parent)
    : QDialog(parent), logic_(catalogue) {
    setWindowTitle(msg::updateDialogTitle());
    build();
    // This is set after build(), so refresh never reaches unset widgets; the logic calls it on
    // each page change and transfer event.
    logic_.Changed = [this] { refresh(); };
    // Handles events for at most 50 ms per call, so clicks such as cancel are served while a
    // download or merge blocks inside the logic.
    logic_.Pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); };
    refresh();
}

TfrmPaperUpdate::~TfrmPaperUpdate() = default;

void TfrmPaperUpdate::build() {
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabs"));

    auto* automatic = new QWidget;
    auto* a = new QVBoxLayout(automatic);
    currentNumber_ = label("currentNumber");
    currentDate_ = label("currentDate");
    pageText_ = label("pageText");
    QFont bold = pageText_->font();
    bold.setBold(true);
    pageText_->setFont(bold);
    newNumber_ = label("newNumber");
    newDate_ = label("newDate");
    status_ = label("status");
    bytes_ = label("bytes");
    reason_ = label("reason");
    reason_->setWordWrap(true);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setTextVisible(false);
    a->addWidget(currentNumber_);
    a->addWidget(currentDate_);
    a->addSpacing(12);
    a->addWidget(pageText_);
    a->addWidget(newNumber_);
    a->addWidget(newDate_);
    a->addWidget(progress_);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(bytes_);
    a->addLayout(statusRow);
    a->addWidget(reason_);
    a->addStretch();
    proxy_ = new QPushButton(msg::proxySettingsCaption());
    proxy_->setObjectName(QStringLiteral("proxySettings"));
    auto* proxyRow = new QHBoxLayout;
    proxyRow->addWidget(proxy_);
    proxyRow->addStretch();
    a->addLayout(proxyRow);
    tabs_->addTab(automatic, msg::automaticUpdateTab());

    auto* manual = new QWidget;
    auto* m = new QVBoxLayout(manual);
    browse_ = new QPushButton(msg::browseCaption());
    browse_->setObjectName(QStringLiteral("browse"));
    manualNumber_ = label("manualNumber");
    manualDate_ = label("manualDate");
    manualUpdate_ = new QPushButton(msg::updateCaption());
    manualUpdate_->setObjectName(QStringLiteral("manualUpdate"));
    manualProgress_ = new QProgressBar;
    manualProgress_->setObjectName(QStringLiteral("manualProgress"));
    manualProgress_->setTextVisible(false);
    auto* browseRow = new QHBoxLayout;
    browseRow->addWidget(browse_);
    browseRow->addStretch();
    m->addLayout(browseRow);
    m->addWidget(manualNumber_);
    m->addWidget(manualDate_);
    m->addWidget(manualProgress_);
    m->addStretch();
    auto* updateRow = new QHBoxLayout;
    updateRow->addStretch();
    updateRow->addWidget(manualUpdate_);
    m->addLayout(updateRow);
    tabs_->addTab(manual, msg::manualUpdateTab());

    connect_ = new QPushButton;
    connect_->setObjectName(QStringLiteral("connect"));
    cancel_ = new QPushButton;
    cancel_->setObjectName(QStringLiteral("cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(connect_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    setMinimumSize(460, 320);

    // The check or download runs to its end inside this click; after a successful update the logic
    // requests closing, and accept() ends exec().
    QObject::connect(connect_, &QPushButton::clicked, this, [this] {
        logic_.PressConnect();
        if (logic_.CloseRequested()) accept();
    });
    // This reaches the overridden reject() below, so the logic decides first whether the dialog
    // may close.
    QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(proxy_, &QPushButton::clicked, this, [this] {
        if (OpenProxySettings) OpenProxySettings();
    });
    QObject::connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    // ApplyManual is true only when the file was merged into the catalogue.
    QObject::connect(manualUpdate_, &QPushButton::clicked, this, [this] {
        if (logic_.ApplyManual()) accept();
    });
    // Changing tabs changes the connect button's visibility, which refresh derives from the
    // current tab.
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this] { refresh(); });
}

void TfrmPaperUpdate::ShowTab(int tab) {
    tabs_->setCurrentIndex(tab);
}

void TfrmPaperUpdate::refresh() {
    using Page = TPaperUpdateLogic::Page;
    const Page page = logic_.CurrentPage();
    currentNumber_->setText(logic_.CurrentNumberText());
    currentDate_->setText(logic_.CurrentDateText());
    pageText_->setText(logic_.PageText());
    // The new number and date appear only on the QueryUpdate page when the check found an offer.
    const bool offer = page == Page::QueryUpdate && !logic_.NoNewInfo();
    newNumber_->setText(logic_.NewNumberText());
    newDate_->setText(logic_.NewDateText());
    newNumber_->setVisible(offer);
    newDate_->setVisible(offer);
    const bool downloading = page == Page::DownLoading;
    const bool merging = page == Page::Merging;
    progress_->setVisible(downloading || merging || page == Page::Connecting);
    if (downloading || page == Page::Connecting) {
        // The bar counts in thousandths, so 64-bit byte counts fit.
        progress_->setRange(0, 1000);
        // For example, 3,000,000 received of 12,000,000 gives 3,000,000,000 / 12,000,000 = 250 of
        // 1000; a total of 0 leaves the bar at 0.
        progress_->setValue(logic_.Total() > 0 ? int(logic_.Received() * 1000 /
                                                     std::max<std::int64_t>(logic_.Total(), 1))
                                               : 0);
    } else if (merging) {
        // The range is at least 0..1, because a 0..0 range would make the bar show a busy
        // indicator before the merge reports its count.
        progress_->setRange(0, std::max(logic_.MergeCount(), 1));
        progress_->setValue(logic_.MergePosition());
    }
    status_->setText(logic_.StatusText());
    status_->setVisible(downloading);
    bytes_->setText(logic_.BytesText());
    bytes_->setVisible(downloading);
    reason_->setText(logic_.FailureReason());
    reason_->setVisible(page == Page::ConnectionFailure);
    connect_->setText(logic_.ConnectCaption());
    connect_->setEnabled(logic_.ConnectEnabled());
    // The connect button belongs to the automatic tab only (index 0).
    connect_->setVisible(tabs_->currentIndex() == 0);
    cancel_->setText(logic_.CancelCaption());
    proxy_->setEnabled(!logic_.Transferring() && !merging);
    // The proxy button and the manual tab stay locked during a transfer or a merge.
    tabs_->setTabEnabled(1, !logic_.Transferring() && !merging);

    manualNumber_->setText(logic_.ManualNumberText());
    manualDate_->setText(logic_.ManualDateText());
    manualUpdate_->setEnabled(logic_.ManualUpdateEnabled());
    // The merge counters are shared by the automatic and the manual update, so this bar shows once
    // any merge has reported a count.
    manualProgress_->setVisible(logic_.MergeCount() > 0);
    if (logic_.MergeCount() > 0) {
        manualProgress_->setRange(0, logic_.MergeCount());
        manualProgress_->setValue(logic_.MergePosition());
    }
}

void TfrmPaperUpdate::browse() {
    QString file;
    // When ChooseFile is set it replaces the file dialog; an empty answer means cancelled and
    // leaves the chosen file as it was.
    if (ChooseFile)
        file = ChooseFile();
    else
        file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                            qtFilter(msg::updateFileFilter()), nullptr,
                                            QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) return;
    try {
        // This raises when the file is not a catalogue. The frame shows the error, and refresh
        // still runs: the logic cleared the previous file and texts before reading.
        logic_.ChooseManualFile(file);
    } catch (const std::exception& e) {
        if (TAppFrame* frame = TAppFrame::Current()) frame->ShowException(e);
    }
    refresh();
}

void TfrmPaperUpdate::reject() {
    // Escape and the window's close button also come here. During a transfer PressCancel may abort
    // but answers false, so the dialog stays open; it also stays open while the logic is busy
    // merging.
    if (logic_.PressCancel()) QDialog::reject();
}

bool RunPaperUpdateDialog(QWidget* parent, TPapersV2& catalogue, TThumbnailCache* cache) {
    TfrmPaperUpdate dialog(catalogue, parent);
    // The lambda holds the dialog by reference, which is valid only while exec() runs.
    dialog.OpenProxySettings = [&dialog, cache] {
        RunEnvironmentDialog(&dialog, TfrmEnvironment::InternetTab, cache);
    };
    dialog.exec();
    // Compares the catalogue's update number with the one read when the logic was built.
    return dialog.Logic().NumberChanged();
}
