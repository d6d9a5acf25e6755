/*
 * Assembles the layout editing panel around a TLayoutEditor that draws into a scrollable site
 * widget, with rulers, a foldable page strip, a panel of photo command buttons and a status bar.
 * The editor reports shown sheets and zoom changes through callbacks that refresh the strip,
 * rulers, page label and status. The idle notifier drives command and status updates. Edits reach
 * the strip's sheet picture through a restartable single-shot timer. Teardown clears the site,
 * editor and strip callbacks before closing the editor, and releases the editor before the site
 * widget.
 */
#include "editor/FrmLayout.h"

#include "album/LabelData.h"
#include "album/SequenceWaitWindow.h"
#include "app/frame/AppFrame.h"
#include "app/frame/IdleNotifier.h"
#include "app/frame/ModeHost.h"
#include "drawing/DrawSiteWidget.h"
#include "editor/EditActions.h"
#include "editor/LayoutCommands.h"
#include "editor/LayoutMessages.h"
#include "editor/PageStrip.h"
#include "editor/Rulers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmLayout::TfrmLayout(TLabelData& data, IModeHost* host, QWidget* parent)
    : QWidget(parent), host_(host) {
    setAcceptDrops(true);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    siteWidget_ = new TDrawSiteWidget;
    scroll_->setWidget(siteWidget_);
    // The site widget keeps the size it sets itself, and the scroll area scrolls over it instead
    // of stretching it.
    scroll_->setWidgetResizable(false);
    editor_ = std::make_unique<TLayoutEditor>(data, siteWidget_->Site());
    editor_->MakeWaitWindow = [this] { return std::make_unique<TSequenceWaitWindow>(this); };
    edit_ = new TEditActions(this);
    commands_ = new TLayoutCommands(*editor_, *edit_, this);

    // Edits show in the page strip once they pause, without storing the face.
    stripTimer_ = new QTimer(this);
    // Each invalidation restarts the timer. A burst of changes at 0, 200 and 400 ms therefore
    // gives one refresh at 900 ms.
    stripTimer_->setSingleShot(true);
    stripTimer_->setInterval(500);
    connect(stripTimer_, &QTimer::timeout, this, [this] { refreshStripPicture(); });
    siteWidget_->OnInvalidated = [this] { stripTimer_->start(); };

    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : commands_->ToolBarActions()) toolBar_->addAction(a);
    toolBar_->addSeparator();
    // Edit actions that Action does not return are left off the tool bar.
    for (const char* name : {"undo", "redo", "cut", "copy", "paste"})
        if (QAction* a = edit_->Action(QString::fromLatin1(name))) toolBar_->addAction(a);

    hRuler_ = new TRuler(Qt::Horizontal, *siteWidget_, this);
    vRuler_ = new TRuler(Qt::Vertical, *siteWidget_, this);
    auto* corner = new QWidget(this);
    // The blank corner takes the vertical ruler's width and the horizontal ruler's height, so both
    // rulers line up with the scroll area in the grid.
    corner->setFixedSize(vRuler_->sizeHint().width(), hRuler_->sizeHint().height());
    auto* siteGrid = new QGridLayout;
    siteGrid->setSpacing(0);
    siteGrid->addWidget(corner, 0, 0);
    siteGrid->addWidget(hRuler_, 0, 1);
    siteGrid->addWidget(vRuler_, 1, 0);
    siteGrid->addWidget(scroll_, 1, 1);

    strip_ = new TPageStrip(this);
    strip_->OnSheetChosen = [this](int sheet) {
        // Choosing the sheet already shown does nothing.
        if (sheet != editor_->Data().CurrentSheet()) editor_->GoToSheet(sheet);
    };

    panels_ = new QStackedWidget(this);
    panels_->addWidget(makePhotoPanel());
    panels_->setFixedWidth(180);

    // The strip folds away to a narrow button column.
    stripToggle_ = new QToolButton(this);
    stripToggle_->setAutoRaise(true);
    connect(stripToggle_, &QToolButton::clicked, this,
            [this] { SetStripCollapsed(!StripCollapsed()); });
    auto* stripColumn = new QVBoxLayout;
    stripColumn->setSpacing(0);
    stripColumn->addWidget(stripToggle_, 0, Qt::AlignRight);
    stripColumn->addWidget(strip_, 1);
    // This call runs after strip_, stripToggle_ and editor_ exist, because unfolding refreshes the
    // strip picture from the editor.
    SetStripCollapsed(ReadBoolSetting(QStringLiteral("SheetImageCollapsed"), false));

    auto* middle = new QHBoxLayout;
    middle->setSpacing(2);
    middle->addLayout(stripColumn);
    middle->addLayout(siteGrid, 1);
    middle->addWidget(panels_);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    const int widths[] = {160, 340, 50, 80, 60};
    // Five labels are created with these minimum widths. updateStatus and StatusText address them
    // by index 0..4.
    for (int i = 0; i < 5; ++i) {
        status_[size_t(i)] = new QLabel(this);
        status_[size_t(i)]->setMinimumWidth(widths[i]);
        statusBar->addWidget(status_[size_t(i)]);
    }
    pageLabel_ = new QLabel(this);
    pageLabel_->setMinimumWidth(70);
    pageLabel_->setAlignment(Qt::AlignCenter);
    statusBar->addPermanentWidget(pageLabel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addLayout(middle, 1);
    layout->addWidget(statusBar);

    // The rulers repaint on every scroll, so they follow the visible part of the site.
    for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            hRuler_->update();
            vRuler_->update();
        });
    // Resizes of the viewport and mouse moves over the site widget arrive in eventFilter.
    scroll_->viewport()->installEventFilter(this);
    siteWidget_->installEventFilter(this);
    siteWidget_->SetPopupMenu(commands_->ObjectMenu());

    editor_->OnSheetShown = [this] { sheetShown(); };
    editor_->OnZoomChanged = [this] { zoomChanged(); };
    // Called only after OnSheetShown and OnZoomChanged are set, so any calls it makes to them
    // reach this panel.
    editor_->ShowSheet();
    // Without an application instance no subscription is made. The destructor unsubscribes only
    // when idleId_ holds an id.
    if (QCoreApplication::instance())
        idleId_ = TIdleNotifier::Instance().Subscribe([this] { IdlePass(); });
}

TfrmLayout::~TfrmLayout() {
    WriteBoolSetting(QStringLiteral("SheetImageCollapsed"), StripCollapsed());
    if (idleId_) TIdleNotifier::Instance().Unsubscribe(idleId_);
    // The callbacks are cleared before Close, so closing the editor cannot call back into a panel
    // that is being destroyed.
    siteWidget_->OnInvalidated = nullptr;
    editor_->OnSheetShown = nullptr;
    editor_->OnZoomChanged = nullptr;
    editor_->Close();
    strip_->OnSheetChosen = nullptr;
    editor_.reset();  // before the site widget goes
}

namespace {

bool isViewMenu(const QMenu* menu) {
    return menu->title() == msg::menuView();
}

}  // namespace

// The View menu, recognised by its title, is left out here. ViewActions offers its actions
// instead.
QList<QMenu*> TfrmLayout::Menus() const {
    QList<QMenu*> menus = commands_->Menus();
    menus.removeIf(isViewMenu);
    return menus;
}

QList<QAction*> TfrmLayout::ViewActions() const {
    for (const QMenu* m : commands_->Menus())
        if (isViewMenu(m)) return m->actions();
    return {};
}

QWidget* TfrmLayout::makePhotoPanel() {
    // Stands in for the photo panel: its album commands, so that the album workflow runs.
    auto* box = new QGroupBox(msg::photoPanelCaption(), this);
    auto* layout = new QVBoxLayout(box);
    for (const char* name : {"photo:insert", "photo:delete", "photo:fill", "photo:adjust"}) {
        QAction* action = commands_->Action(QString::fromLatin1(name));
        // Each button mirrors one command. A click triggers the action, the action's changed
        // signal keeps the button's enabled state in step, and the initial state is copied below.
        // Action must return an action for each of these names.
        auto* button = new QPushButton(action->text(), box);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
        button->setEnabled(action->isEnabled());
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return box;
}

void TfrmLayout::ShowDocument(TLabelData& data) {
    editor_->SetDocument(data);
}

bool TfrmLayout::StripCollapsed() const {
    return strip_->isHidden();
}

void TfrmLayout::SetStripCollapsed(bool collapsed) {
    strip_->setHidden(collapsed);
    stripToggle_->setArrowType(collapsed ? Qt::RightArrow : Qt::LeftArrow);
    if (!collapsed) refreshStripPicture();  // edits made while it was folded away
}

void TfrmLayout::refreshStripPicture() {
    if (strip_->isHidden()) return;
    // Not in the middle of a drag or of an album-wide operation: the picture waits.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || editor_->Busy()) {
        // The timer retries every 500 ms until the mouse buttons are released and the editor is no
        // longer busy.
        stripTimer_->start();
        return;
    }
    strip_->SetSheetPicture(editor_->Data().CurrentSheet(),
                            editor_->LivePicture(TPageStrip::kPictureSide));
    // Drawing the picture invalidated the empty frames it hid; that is no edit to wait for.
    stripTimer_->stop();
}

void TfrmLayout::sheetShown() {
    // A newly shown sheet refills the strip and the page label. zoomChanged then repaints the
    // site, the rulers and the status.
    strip_->Fill(editor_->Data());
    pageLabel_->setText(editor_->PageLabel());
    zoomChanged();
}

void TfrmLayout::zoomChanged() {
    // The site is brought up to date before the rulers and the status are redrawn.
    siteWidget_->SiteUpdateNow();
    hRuler_->update();
    vRuler_->update();
    updateStatus();
}

void TfrmLayout::updateViewSize() {
    const qreal ratio = siteWidget_->PixelRatio();
    const QSize view = scroll_->viewport()->size();
    // The editor gets device pixels, with fractions cut off. An 800×600 viewport at a pixel ratio
    // of 1.5 becomes 1200×900.
    editor_->SetViewSize(QSize(int(view.width() * ratio), int(view.height() * ratio)));
}

void TfrmLayout::updateStatus() {
    const auto texts = editor_->StatusTexts(mouse_);
    // Only texts that differ are set, since this runs on every idle pass and mouse move. The loop
    // expects StatusTexts to give at most the five labels' worth of texts.
    for (size_t i = 0; i < texts.size(); ++i)
        if (status_[i]->text() != texts[i]) status_[i]->setText(texts[i]);
    // Rewritten whenever the sheet, the sheet count or the cover flags change.
    const QString label = editor_->PageLabel();
    if (pageLabel_->text() != label) pageLabel_->setText(label);
}

QString TfrmLayout::StatusText(int panel) const {
    // panel counts from 0 in the order the labels were added.
    return status_.at(size_t(panel))->text();
}

QString TfrmLayout::PageLabelText() const {
    return pageLabel_->text();
}

void TfrmLayout::IdlePass() {
    // The host's commands are updated first, then the editor does its idle work, then this panel's
    // commands and status follow.
    if (host_) host_->UpdateCommands();
    editor_->Idle();
    commands_->Refresh();
    updateStatus();
}

void TfrmLayout::dragEnterEvent(QDragEnterEvent* e) {
    // Any drag that carries URLs is accepted here. Whether the files are wanted is decided on
    // drop.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TfrmLayout::dropEvent(QDropEvent* e) {
    const QStringList files = TLayoutEditor::LocalFiles(e->mimeData()->urls());
    // The drop is accepted only when the editor takes the local files.
    if (editor_->TakeDroppedFiles(files)) e->acceptProposedAction();
}

bool TfrmLayout::eventFilter(QObject* watched, QEvent* e) {
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize) {
        updateViewSize();
    } else if (watched == siteWidget_ && e->type() == QEvent::MouseMove) {
        // The mouse position is turned into site coordinates and then into logical ones for the
        // status texts.
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        mouse_ = siteWidget_->Site().DevToLog(siteWidget_->ToSite(at));
        updateStatus();
    }
    // Returning the base result lets every watched event go on to its target.
    return QWidget::eventFilter(watched, e);
}

void TfrmLayout::closeEvent(QCloseEvent* e) {
    editor_->Close();
    QWidget::closeEvent(e);
}
