#pragma once
// The layout panel as the main window uses it: the window creates it when the layout mode
// is entered, destroys it when the mode is left, and calls these operations around its
// file commands.

#include <QList>
#include <QStringList>
#include <memory>

class IModeHost;
class QAction;
class QMenu;
class QWidget;
class TLabelData;

class ILayoutPanel {
public:
    virtual ~ILayoutPanel() = default;

    // The widget that fills the main window in the layout mode.
    virtual QWidget* Widget() = 0;
    // The menus the main window shows in its menu bar while the panel is shown; the
    // panel's view entries are not among them.
    virtual QList<QMenu*> Menus() = 0;
    // The entries of the panel's view menu, which the main window shows in its own view
    // menu after its mode entries, so the menu bar has one view menu.
    virtual QList<QAction*> ViewActions() = 0;

    // Asked before the panel goes: cancels a running drag and remembers the zoom. False
    // keeps the panel.
    virtual bool CanClosePanel() = 0;

    // Shows the current sheet of `document` (also after the main window replaced it).
    virtual void ShowDocument(TLabelData& document) = 0;
    // Whether the site holds edits not yet written back to the document.
    virtual bool HoldsEdits() const = 0;
    virtual void SetHoldsEdits(bool edits) = 0;
    // Writes the face being edited back to the document when the site holds edits.
    virtual void StoreFace() = 0;
    // Writes back the frames the panel laid out on a new page, keeping the document's
    // change mark.
    virtual void StoreLaidOutFrames() = 0;
    // Re-reads settings and repaints (after the environment settings changed).
    virtual void Refresh() = 0;

    // Files dropped on the program; the placement runs at the next idle pass. Answers
    // whether the panel takes them (image files in photo mode).
    virtual bool TakeDroppedFiles(const QStringList& files) = 0;
};

std::unique_ptr<ILayoutPanel> CreateLayoutPanel(TLabelData& document, IModeHost& host,
                                                QWidget* parent);
