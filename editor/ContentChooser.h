#pragma once
// The dialogs through which the layout window's content commands pick an item: one
// content browser with OK and キャンセル (a double click also confirms); the cover design
// chooser adds the button that removes the existing cover.

#include "editor/ContentPlacement.h"
#include "library/ContentBrowserWidget.h"

#include <QDialog>

class QPushButton;

class TContentChooser : public QDialog {
public:
    TContentChooser(TContentKind kind, TContentLocator locator, QWidget* parent = nullptr);

    TfrmContentBrowser& Browser() { return *browser_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* RemoveButton() const { return remove_; }
    // Covers: the face the designs must fit, and whether removal is offered.
    void SetCoverFace(const TFaceInfo& face, bool canRemove);

    // The chosen item as it goes on the page and its preview; empty when none is chosen.
    TContentChoice Chosen() const;
    TCoverChoice CoverChoice() const;
    // OK is enabled while an item is chosen.
    void UpdateButtons();

private:
    TfrmContentBrowser* browser_;
    QPushButton* ok_;
    QPushButton* remove_ = nullptr;
    bool removeChosen_ = false;
};

// The content locator of the running program, built here on the interface thread; an
// empty one without an application frame.
TContentLocator InterfaceContentLocator();

// Run the choosers modally: the chosen item, or empty on cancel.
TContentChoice ChooseContent(TContentKind kind, QWidget* parent);
// Shows nothing and answers Cancel when no design fits and there is nothing to remove.
TCoverChoice ChooseCoverDesign(const TFaceInfo& face, bool canRemove, QWidget* parent);
