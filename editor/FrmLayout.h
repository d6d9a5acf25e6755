#pragma once
// TfrmLayout: the layout window. The draw site sits in a scroll area between two rulers,
// the page strip on its left and the property panel on its right; a tool bar above and a
// status bar below with the five panels and the page label. The work is TLayoutEditor's;
// this widget shows it, refreshes the commands and the status at idle and takes drops.

#include "editor/LayoutEditor.h"

#include <QWidget>
#include <array>
#include <memory>

class IModeHost;
class QLabel;
class QTimer;
class QAction;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TDrawSiteWidget;
class TEditActions;
class TLayoutCommands;
class TPageStrip;
class TRuler;

class TfrmLayout : public QWidget {
public:
    // `host` may be null (tests, the tool).
    TfrmLayout(TLabelData& data, IModeHost* host, QWidget* parent = nullptr);
    ~TfrmLayout() override;

    TLayoutEditor& Editor() { return *editor_; }
    TDrawSiteWidget& SiteWidget() { return *siteWidget_; }
    TLayoutCommands& Commands() { return *commands_; }
    TEditActions& EditActions() { return *edit_; }
    TPageStrip& PageStrip() { return *strip_; }
    QScrollArea& ScrollArea() { return *scroll_; }
    // The menus of the layout commands except the view menu, whose entries ViewActions
    // gives, so that a window with its own view menu shows them in that one.
    QList<QMenu*> Menus() const;
    QList<QAction*> ViewActions() const;

    // The idle pass: dropped files, commands, status texts.
    void IdlePass();
    QString StatusText(int panel) const;
    QString PageLabelText() const;
    // Shows the current sheet of another (or the same) document.
    void ShowDocument(TLabelData& data);
    // The page strip folded away; remembered in the settings when the window goes.
    bool StripCollapsed() const;
    void SetStripCollapsed(bool collapsed);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* makePhotoPanel();
    void sheetShown();
    // Redraws the current sheet's strip picture from the site.
    void refreshStripPicture();
    void zoomChanged();
    void updateStatus();
    void updateViewSize();

    IModeHost* host_;
    TDrawSiteWidget* siteWidget_;
    std::unique_ptr<TLayoutEditor> editor_;
    TEditActions* edit_;
    TLayoutCommands* commands_;
    QToolBar* toolBar_;
    QScrollArea* scroll_;
    TRuler* hRuler_;
    TRuler* vRuler_;
    TPageStrip* strip_;
    QToolButton* stripToggle_;
    QStackedWidget* panels_;
    std::array<QLabel*, 5> status_{};
    QLabel* pageLabel_;
    QPoint mouse_;  // logical
    int idleId_ = 0;
    QTimer* stripTimer_ = nullptr;  // the strip picture follows edits after a pause
};
