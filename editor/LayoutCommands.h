#pragma once
// The layout window's own commands as actions over a TLayoutEditor: insertion and paste
// special, zoom, move settings, pages, photo sizes and the album photo operations, with
// their menus. Refresh() sets each action's enabled and checked state from the editor, the
// move settings and the clipboard; the window calls it at idle.

#include "editor/Arrange.h"
#include "editor/ContentPlacement.h"
#include "editor/PasteKinds.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QDialog;
class QMenu;
class QWidget;
class TEditActions;
class TLayoutEditor;

class TLayoutCommands : public QObject {
public:
    // `dialogParent`: the window the commands' dialogs belong to.
    TLayoutCommands(TLayoutEditor& editor, TEditActions& edit, QWidget* dialogParent);
    ~TLayoutCommands() override;

    // The action of a named command ("insert:TLOText", "zoom:150", "zoom:auto", "zoom:in",
    // "zoom:out", "move:toggle", "move:free", "move:circle", "move:parallel", "move:rotate",
    // "move:phased", "move:step6", "move:step30", "move:step45", "page:insert",
    // "page:delete", "size:same", "size:default", "size:number", "size:full",
    // "size:register", "photo:insert", "photo:delete", "photo:fill", "photo:adjust",
    // "position", "align", "order", "grid", "snap:grid", "snap:guides", "cover:front",
    // "cover:back"), or null.
    QAction* Action(const QString& name) const;
    QList<QMenu*> Menus() const { return menus_; }
    // The zoom, page and photo commands for the tool bar.
    QList<QAction*> ToolBarActions() const;

    void Refresh();

    // Picks the image files of "一括貼込..." (a file dialog by default).
    std::function<QStringList()> ChooseImageFiles;
    // Runs the commands' dialogs (modally by default); tests fill them in and accept.
    std::function<int(QDialog&)> RunDialog;
    // The menu a right click on the site shows: the object commands.
    QMenu* ObjectMenu() const { return objectMenu_; }
    // Pick the figure or background to insert ("figure", "background"; the content
    // chooser by default, empty on cancel) and the cover design ("cover:front",
    // "cover:back").
    std::function<TContentChoice(const QString& kind)> ChooseContent;
    std::function<TCoverChoice(const TFaceInfo& face, bool canRemove)> ChooseCover;

private:
    QAction* add(QMenu* menu, const QString& name, const QString& caption,
                 std::function<void()> run, std::function<void(QAction*)> refresh = {});
    void buildMenus();
    void insertContent(const QString& creationName);
    void numberSize();
    void standardSize();
    void positionSize();
    void align();
    void order();
    void gridSettings();
    void buildObjectMenu();

    TLayoutEditor& editor_;
    TEditActions& edit_;
    QWidget* parent_;
    QList<QMenu*> menus_;
    QMenu* objectMenu_ = nullptr;
    TPasteKinds pasteKinds_;
    TAlignment alignment_;
    TOrdering ordering_;
    struct Entry {
        QString name;
        QAction* action;
        std::function<void(QAction*)> refresh;
    };
    std::vector<Entry> entries_;
};
