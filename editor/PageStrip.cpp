/*
 * Builds the page strip, a vertical QListWidget with one entry per sheet of a TLabelData: its name
 * and an icon made from its preview. Fill walks the sheets by selecting each one in turn to read
 * its stored preview, and selects the current sheet again at the end. SetSheetPicture swaps one
 * icon for a live picture. OnSheetChosen reports the user's choice of row.
 */
#include "editor/PageStrip.h"

#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "imaging/picture/Graphic.h"
#include "printing/Messages.h"

#include <QPainter>
#include <QScopeGuard>
#include <cmath>

namespace {
constexpr int kIcon = 72;

QString sheetName(int sheet) {
    if (sheet == kFrontCoverSheet) return msg::frontCoverName();
    if (sheet == kBackCoverSheet) return msg::backCoverName();
    return QString::number(pageOfSheet(sheet));
}

// The preview on a white page with a thin grey edge. The selected sheet keeps its true
// colours (Qt would tint the whole picture) and is marked by a wider edge in `mark`.
// `ratio` is the screen's device pixels per logical pixel: the icon is sharp on high-density
// screens.
QIcon pageIcon(const QImage& preview, const QColor& mark, qreal ratio) {
    // The canvas is made in device pixels and tagged with the ratio, so drawing still uses the
    // 72-pixel logical grid. For example, a ratio of 2 gives a 144-pixel side and a ratio of 1.5
    // gives 108.
    const int side = int(std::ceil(kIcon * ratio));
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    // A missing preview still gets a blank portrait page. For example, 54 x 72 fits into 68 x 68
    // as 51 x 68 and is placed at (10, 2).
    QSize size = preview.isNull() ? QSize(kIcon * 3 / 4, kIcon) : preview.size();
    size.scale(kIcon - 4, kIcon - 4, Qt::KeepAspectRatio);
    const QRect target(QPoint((kIcon - size.width()) / 2, (kIcon - size.height()) / 2), size);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.fillRect(target, Qt::white);
        if (!preview.isNull()) p.drawImage(target, preview);
    }
    // The copy is taken before the grey edge is drawn, so the selected icon carries only the wider
    // mark edge.
    QImage selected = canvas;
    {
        QPainter p(&canvas);
        p.setPen(Qt::gray);
        p.drawRect(target.adjusted(0, 0, -1, -1));
    }
    {
        QPainter p(&selected);
        p.setPen(QPen(mark, 2));
        p.drawRect(target.adjusted(-1, -1, 0, 0));
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(canvas), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(selected), QIcon::Selected);
    return icon;
}

// The current sheet's stored preview.
QImage storedPreview(TLabelData& data) {
    try {
        if (auto graphic = data.GetPreview(0)) return graphic->ToImage();
    } catch (const std::exception&) {
        // A sheet whose preview cannot be made shows an empty page.
    }
    return {};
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
    // Clicks are passed on only outside Fill and for a real row; row -1 comes when the list is
    // emptied.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0 && OnSheetChosen) OnSheetChosen(row);
    });
}

void TPageStrip::Fill(TLabelData& data) {
    filling_ = true;
    // filling_ is still true when setCurrentRow runs below, so restoring the selection does not
    // call OnSheetChosen.
    const auto done = qScopeGuard([this] { filling_ = false; });
    const int current = data.CurrentSheet();
    {
        // Fill has to select each sheet to read its preview; this guard puts the document back on
        // the sheet it was on, even if something throws.
        const auto back = qScopeGuard([&] { data.SelectSheet(current); });
        while (count() > data.SheetCount()) delete takeItem(count() - 1);
        for (int i = 0; i < data.SheetCount(); ++i) {
            data.SelectSheet(i);
            QListWidgetItem* entry = i < count() ? item(i) : new QListWidgetItem(this);
            entry->setText(sheetName(i));
            entry->setIcon(iconFor(storedPreview(data)));
        }
    }
    setCurrentRow(current);
}

void TPageStrip::SetSheetPicture(int sheet, const QImage& picture) {
    if (QListWidgetItem* entry = item(sheet)) entry->setIcon(iconFor(picture));
}

QIcon TPageStrip::iconFor(const QImage& picture) const {
    return pageIcon(picture, palette().color(QPalette::Highlight), devicePixelRatioF());
}

// Asks the icon for the 72-pixel logical size; the result is an empty image for a sheet with no
// entry.
QImage TPageStrip::SheetPicture(int sheet, QIcon::Mode mode) const {
    const QListWidgetItem* entry = item(sheet);
    return entry ? entry->icon().pixmap(QSize(kIcon, kIcon), mode).toImage() : QImage();
}
