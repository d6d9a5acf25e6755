/*
 * Holds the entries it is given and rebuilds its list widget in fill whenever the size or the
 * detail setting changes, then maps the current row back to an entry by index. ChooseSample lists
 * the samples and starts the dialog in detailed mode when the frame's "LabelDataViewStyle" setting
 * says so. It runs the dialog modally and writes the detail flag back whether the user accepts or
 * cancels.
 */
#include "app/SampleChooser.h"

#include "app/Messages.h"
#include "app/frame/AppFrame.h"
#include "app/frame/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TSampleChooser::TSampleChooser(QWidget* parent, std::vector<TSampleEntry> entries, bool detailed)
    : QDialog(parent), entries_(std::move(entries)), detailed_(detailed) {
    setObjectName(QStringLiteral("SampleChooser"));
    setWindowTitle(msg::sampleChooserTitle());
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("サイズ:"), this));
    size_ = new QComboBox(this);
    for (int s : kSampleThumbnailSizes) size_->addItem(QString::number(s), s);
    // Index 1 picks 100 pixels from kSampleThumbnailSizes (50, 100, 150, 200).
    size_->setCurrentIndex(1);
    top->addWidget(size_);
    auto* details = new QCheckBox(QStringLiteral("詳細表示"), this);
    details->setChecked(detailed_);
    top->addWidget(details);
    top->addStretch();
    v->addLayout(top);
    list_ = new QListWidget(this);
    v->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(msg::cancelCaption(), QDialogButtonBox::RejectRole);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // These signals are connected after the first setCurrentIndex, so that call rebuilds nothing;
    // the fill call at the end builds the first list.
    connect(size_, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    // The toggle goes through SetDetailed so that Detailed() reports the user's choice once exec
    // returns.
    connect(details, &QCheckBox::toggled, this, [this](bool on) { SetDetailed(on); });
    resize(640, 480);
    fill();
}

void TSampleChooser::SetDetailed(bool detailed) {
    detailed_ = detailed;
    fill();
}

void TSampleChooser::fill() {
    // currentRow is -1 on an empty list; clamping to 0 lets the selection be carried over the
    // rebuild.
    const int row = std::max(0, list_->currentRow());
    const int px = size_->currentData().toInt();
    list_->clear();
    list_->setViewMode(detailed_ ? QListView::ListMode : QListView::IconMode);
    // Detailed mode shows 32-pixel icons, but the pixmaps below are still rendered at the chosen
    // size and then shrunk.
    list_->setIconSize(detailed_ ? QSize(32, 32) : QSize(px, px));
    list_->setResizeMode(QListView::Adjust);
    list_->setWordWrap(true);
    for (const TSampleEntry& e : entries_) {
        QPixmap icon(px, px);
        icon.fill(Qt::white);
        if (!e.preview.isNull()) {
            QPainter p(&icon);
            const QImage scaled =
                e.preview.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Centres the scaled preview on the white square; with px 100, a 200×100 preview
            // becomes 100×50 and is drawn at (0, 25).
            p.drawImage((px - scaled.width()) / 2, (px - scaled.height()) / 2, scaled);
        }
        QString text = e.title;
        // Blank entries (sheet -1) get no suffix; the face is shown counting from 1, so sheet 0,
        // face 0 reads "  (0 / 1)".
        if (detailed_ && e.sheet >= 0)
            text += QStringLiteral("  (%1 / %2)").arg(e.sheet).arg(e.face + 1);
        list_->addItem(new QListWidgetItem(QIcon(icon), text));
    }
    // min keeps the restored row in range.
    if (list_->count() > 0) list_->setCurrentRow(std::min(row, list_->count() - 1));
}

QString TSampleChooser::ChosenFile() const {
    const int row = list_->currentRow();
    // The row equals the entry index because fill adds exactly one item per entry, in order.
    return row >= 0 && row < int(entries_.size()) ? entries_[size_t(row)].file : QString();
}

QString ChooseSample(QWidget* parent, TAppFrame& frame, const QString& folder,
                     const std::function<bool(const TPaperInfo&)>& printable) {
    TSampleChooser chooser(parent, ListSamples(folder, printable),
                           frame.ReadBool(QStringLiteral("LabelDataViewStyle"), false));
    const bool ok = chooser.exec() == QDialog::Accepted;
    frame.WriteBool(QStringLiteral("LabelDataViewStyle"), chooser.Detailed());
    return ok ? chooser.ChosenFile() : QString();
}
