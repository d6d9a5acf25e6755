#pragma once
// The paper selection panel as the main window uses it: the window creates it once, shows
// its widget in the paper mode, and tells it when the document or the catalogue changed.
// "次へ >>" applies the chosen paper to the document's first page, asks the host to apply
// it to the printer and enters the layout mode.

#include "library/ContentCatalogues.h"

#include <QString>
#include <functional>
#include <memory>

class IModeHost;
class QWidget;
class TLabelData;
class TPaperSelectLogic;
class TPapersV2;

class IPaperSelectPanel {
public:
    virtual ~IPaperSelectPanel() = default;

    // The widget that fills the main window in the paper mode.
    virtual QWidget* Widget() = 0;
    virtual TPaperSelectLogic& Logic() = 0;

    // Shows the paper of the current document (when the mode is entered).
    virtual void ShowDocumentPaper() = 0;
    // The catalogue's papers changed (imported, updated, edited): the lists are rebuilt.
    virtual void CatalogueChanged() = 0;
    // The current printer changed: its paper size range and album media are asked again.
    virtual void PrinterChanged() = 0;
    // Chooses the group, photo size and layout that make `paperName` the selected paper;
    // false when the lists do not offer it.
    virtual bool SelectPaper(const QString& paperName) = 0;
    // "次へ >>": false when no layout is selected or applying failed.
    virtual bool Next() = 0;

    // The paper editor, set by the main window; "新規登録" and "用紙編集" are disabled while
    // unset. Each opens the editor (with the chosen paper as the model for a new paper, or
    // as the paper to change) and returns the name of the paper it stored in the
    // catalogue, empty when cancelled; the panel then rebuilds its lists and selects it.
    std::function<QString(const QString& modelPaper)> OnNewPaper;
    std::function<QString(const QString& paperName)> OnEditPaper;
};

// `document` gives the main window's current document; `pictures` finds the group
// pictures ("Data/PaperGroup/<name>.png") in the program's content.
std::unique_ptr<IPaperSelectPanel> CreatePaperSelectPanel(TPapersV2* catalogue,
                                                          std::function<TLabelData&()> document,
                                                          IModeHost& host, TContentLocator pictures,
                                                          QWidget* parent);
