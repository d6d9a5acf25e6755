/*
 * Shows a draw site in a Qt widget, which owns the site and registers itself as its host. Widget
 * coordinates and site pixels differ by the device pixel ratio, and ToSite and FromSite convert
 * between them. When the site reports a damaged rectangle, it is stored in pending_ in site pixels
 * and a repaint is scheduled. paintEvent first has the site repaint each pending rectangle into
 * its screen image, then copies the requested part of that image to the widget. Mouse and key
 * input is converted to site pixels before it reaches the site, and scrolling during an operation
 * moves the enclosing scroll area's bars.
 */
#include "drawing/DrawSiteWidget.h"

#include "drawing/GhostCursors.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <cmath>

TDrawSiteWidget::TDrawSiteWidget(QWidget* parent)
    : QWidget(parent), site_(std::make_unique<TDrawSite>()) {
    // StrongFocus lets both a click and Tab give the site the keyboard; mouse tracking delivers
    // moves without a pressed button, which the site needs for cursors and hints.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt skips erasing the background, because paintEvent draws every pixel of the rectangle it is
    // given from the screen image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    site_->SetHost(this);
    UpdatePixelRatio();
    resize(widgetSize());
}

void TDrawSiteWidget::UpdatePixelRatio() {
    // The ratio is clamped to at least 1. If ScreenDPI() is 96, a ratio of 1.5 gives the site a
    // resolution of 144.
    ratio_ = std::max<qreal>(devicePixelRatioF(), 1);
    site_->SetScreenResolution(int(std::lround(ScreenDPI() * ratio_)));  // rescales on change
    resize(widgetSize());
    // The whole client area is queued so that the next paint redraws all of it at the new ratio.
    pending_ = QRegion(QRect(QPoint(0, 0), site_->ClientSize()));
    update();
}

QSize TDrawSiteWidget::widgetSize() const {
    const QSize size = site_->ClientSize();
    // Dividing by the ratio and rounding up keeps the site's last partial pixel visible: 1001 site
    // pixels at ratio 2 give 501 widget pixels. expandedTo stops an empty site from producing a
    // zero-sized widget.
    return QSize(int(std::ceil(size.width() / ratio_)), int(std::ceil(size.height() / ratio_)))
        .expandedTo({1, 1});
}

QPoint TDrawSiteWidget::ToSite(QPoint p) const {
    // Rounds to the nearest site pixel: at ratio 1.5 the widget point (3,5) becomes (5,8).
    return QPoint(int(std::lround(p.x() * ratio_)), int(std::lround(p.y() * ratio_)));
}

QRect TDrawSiteWidget::FromSite(const QRect& r) const {
    if (ratio_ == 1) return r;
    // Rounds outward, flooring the left and top and ceiling the exclusive right and bottom, so the
    // widget rectangle covers every site pixel. At ratio 2, site columns 3..4 give widget columns
    // 1..2.
    const int left = int(std::floor(r.left() / ratio_));
    const int top = int(std::floor(r.top() / ratio_));
    const int right = int(std::ceil((r.right() + 1) / ratio_));
    const int bottom = int(std::ceil((r.bottom() + 1) / ratio_));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

TDrawSiteWidget::~TDrawSiteWidget() {
    // The site outlives this body as a member, so clearing the host first stops it calling back
    // into a widget that is being destroyed.
    site_->SetHost(nullptr);
}

QScrollArea* TDrawSiteWidget::ScrollArea() const {
    // In a scroll area the site's parent is the area's viewport.
    QWidget* viewport = parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    // Requiring the viewport to be the direct parent means a widget nested deeper inside a scroll
    // area is not taken for its content.
    return area && area->viewport() == viewport ? area : nullptr;
}

// --- TDrawSiteHost ---

void TDrawSiteWidget::SiteResized(QSize size) {
    resize(widgetSize());
    pending_ = QRegion(QRect(QPoint(0, 0), size));
    update();
}

void TDrawSiteWidget::SiteInvalidated(const TRect& r) {
    const QRect q = r.toQRect().intersected(QRect(QPoint(0, 0), site_->ClientSize()));
    if (q.isEmpty()) return;
    pending_ += q;  // site pixels
    update(FromSite(q));
    if (OnInvalidated) OnInvalidated();
}

void TDrawSiteWidget::flushPending() {
    // The queue is emptied before painting, so invalidations raised by PaintWindow wait for the
    // next round rather than being dropped.
    const QRegion todo = pending_;
    pending_ = QRegion();
    for (const QRect& r : todo) site_->PaintWindow(TRect::fromQRect(r));
}

void TDrawSiteWidget::SiteUpdateNow() {
    flushPending();
    update();
}

void TDrawSiteWidget::SiteScreenDrawn() {
    update();
}

void TDrawSiteWidget::SiteCapture(bool) {
    // Qt keeps the mouse with the widget from a press to its release.
}

void TDrawSiteWidget::SiteFocus() {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
}

void TDrawSiteWidget::SiteHandlesDirty() {
    if (idleQueued_) return;
    idleQueued_ = true;
    // Reports arriving before the event loop runs are coalesced into one UpdateHandles. The flag
    // is cleared before that call, so a report raised inside it queues another round.
    QTimer::singleShot(0, this, [this] {
        idleQueued_ = false;
        site_->UpdateHandles();
    });
}

// Returns one scroll-bar step towards the side where the mouse has left the viewport, but only if
// content is hidden on that side. For example, with y() at -40 and the mouse at viewport y -5, the
// result is minus singleStep. Without a scroll area, or with the mouse inside, it returns (0,0).
QPoint TDrawSiteWidget::SiteScrollNeeded(QPoint sitePos) {
    QScrollArea* area = ScrollArea();
    if (!area) return {};
    const QPoint pos(int(sitePos.x() / ratio_), int(sitePos.y() / ratio_));
    const QSize view = area->viewport()->size();
    // x() and y() are negative when the area is scrolled, and they say how much content lies
    // hidden above or to the left.
    const QPoint at = pos + QPoint(x(), y());  // the mouse in the viewport
    QPoint delta;
    if (y() < 0 && at.y() < 0)
        delta.setY(-area->verticalScrollBar()->singleStep());
    else if (at.y() > view.height() && y() + height() > view.height())
        delta.setY(area->verticalScrollBar()->singleStep());
    if (x() < 0 && at.x() < 0)
        delta.setX(-area->horizontalScrollBar()->singleStep());
    else if (at.x() > view.width() && x() + width() > view.width())
        delta.setX(area->horizontalScrollBar()->singleStep());
    return delta;
}

void TDrawSiteWidget::SiteScrollBy(QPoint delta) {
    QScrollArea* area = ScrollArea();
    if (!area) return;
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    h->setValue(h->value() + delta.x());
    v->setValue(v->value() + delta.y());
}

TRect TDrawSiteWidget::SiteVisibleRect() {
    QRect visible = rect();
    if (QScrollArea* area = ScrollArea())
        visible &= QRect(mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
    if (ratio_ != 1)
        visible = QRect(ToSite(visible.topLeft()), ToSite(visible.bottomRight() + QPoint(1, 1)))
                      .adjusted(0, 0, -1, -1);
    return TRect::fromQRect(visible);
}

// --- events ---

bool TDrawSiteWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString hint = site_->ShowHint() ? site_->HintAt(ToSite(help->pos())) : QString();
        // An empty hint, or a site with hints off, hides any tooltip already shown. Returning true
        // keeps QWidget from handling the event.
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    // Moved to a screen of another density, or shown on one.
    if ((e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show) &&
        std::max<qreal>(devicePixelRatioF(), 1) != ratio_)
        UpdatePixelRatio();
    return QWidget::event(e);
}

void TDrawSiteWidget::paintEvent(QPaintEvent* e) {
    // The screen image is brought up to date first. At ratio 2, widget rectangle (10,10,20,20)
    // reads image rectangle (20,20,40,40).
    flushPending();
    QPainter painter(this);
    const QRect r = e->rect();
    painter.drawImage(
        QRectF(r), site_->Screen(),
        QRectF(r.x() * ratio_, r.y() * ratio_, r.width() * ratio_, r.height() * ratio_));
}

void TDrawSiteWidget::mousePressEvent(QMouseEvent* e) {
    site_->MouseDown(e->button(), e->modifiers(), ToSite(e->position().toPoint()), false);
    e->accept();
}

void TDrawSiteWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click goes through MouseDown with its last argument true.
    site_->MouseDown(e->button(), e->modifiers(), ToSite(e->position().toPoint()), true);
    e->accept();
}

void TDrawSiteWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = ToSite(e->position().toPoint());
    site_->MouseMove(e->modifiers(), pos);
    // The cursor is chosen after MouseMove, so it reflects the state that the move has just set.
    setCursor(CursorFor(site_->CursorAt(pos)));
    e->accept();
}

void TDrawSiteWidget::mouseReleaseEvent(QMouseEvent* e) {
    site_->MouseUp(e->button(), e->modifiers(), ToSite(e->position().toPoint()));
    e->accept();
}

void TDrawSiteWidget::keyPressEvent(QKeyEvent* e) {
    int key = e->key();
    site_->KeyDown(key, e->modifiers());
    // A key that reads zero after KeyDown is accepted; any other key goes to QWidget's handler,
    // which passes it to the parent.
    if (key == 0)
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void TDrawSiteWidget::keyReleaseEvent(QKeyEvent* e) {
    int key = e->key();
    site_->KeyUp(key, e->modifiers());
    if (key == 0)
        e->accept();
    else
        QWidget::keyReleaseEvent(e);
}

void TDrawSiteWidget::focusOutEvent(QFocusEvent* e) {
    // Losing the focus in the middle of an operation (a dialog, another window) cancels it.
    if (site_->Captured()) site_->CancelMode();
    QWidget::focusOutEvent(e);
}

void TDrawSiteWidget::contextMenuEvent(QContextMenuEvent* e) {
    if (popupMenu_) popupMenu_->popup(e->globalPos());
    // The event is accepted even without a menu, so it never reaches the parent.
    e->accept();
}
