#include "editor/PageStrip.h"

#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "imaging/picture/Graphic.h"
#include "printing/Messages.h"

#include <QPainter>
#include <QScopeGuard>

namespace {
constexpr int kIcon = 72;

QString sheetName(int sheet) {
    if (sheet == kFrontCoverSheet) return msg::frontCoverName();
    if (sheet == kBackCoverSheet) return msg::backCoverName();
    return QString::number(pageOfSheet(sheet));
}

QIcon pageIcon(const QImage& preview) {
    QImage canvas(kIcon, kIcon, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize size = preview.isNull() ? QSize(kIcon * 3 / 4, kIcon) : preview.size();
    size.scale(kIcon - 2, kIcon - 2, Qt::KeepAspectRatio);
    const QRect target(QPoint((kIcon - size.width()) / 2, (kIcon - size.height()) / 2), size);
    p.fillRect(target, Qt::white);
    if (!preview.isNull()) p.drawImage(target, preview);
    p.setPen(Qt::gray);
    p.drawRect(target.adjusted(0, 0, -1, -1));
    return QIcon(QPixmap::fromImage(canvas));
}

QIcon previewIcon(TLabelData& data) {
    QImage preview;
    try {
        if (auto graphic = data.GetPreview(0)) preview = graphic->ToImage();
    } catch (const std::exception&) {
        // A sheet whose preview cannot be made shows an empty page.
    }
    return pageIcon(preview);
}
}  // namespace

TPageStrip::TPageStrip(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setIconSize({kIcon, kIcon});
    setFixedWidth(kIcon + 40);
    setSpacing(4);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0 && OnSheetChosen) OnSheetChosen(row);
    });
}

void TPageStrip::Fill(TLabelData& data) {
    filling_ = true;
    const auto done = qScopeGuard([this] { filling_ = false; });
    const int current = data.CurrentSheet();
    {
        const auto back = qScopeGuard([&] { data.SelectSheet(current); });
        while (count() > data.SheetCount()) delete takeItem(count() - 1);
        for (int i = 0; i < data.SheetCount(); ++i) {
            data.SelectSheet(i);
            QListWidgetItem* entry = i < count() ? item(i) : new QListWidgetItem(this);
            entry->setText(sheetName(i));
            entry->setIcon(previewIcon(data));
        }
    }
    setCurrentRow(current);
}

void TPageStrip::SetSheetPicture(int sheet, const QImage& picture) {
    if (QListWidgetItem* entry = item(sheet)) entry->setIcon(pageIcon(picture));
}

QImage TPageStrip::SheetPicture(int sheet) const {
    const QListWidgetItem* entry = item(sheet);
    return entry ? entry->icon().pixmap(kIcon, kIcon).toImage() : QImage();
}
