/*
 * Wraps a content browser in a modal dialog and turns its selection into a TContentChoice or
 * TCoverChoice. The browser's select and place callbacks and its two genre combo boxes all call
 * UpdateButtons, so OK follows whether the browser's model has a selected index. Placing an item
 * accepts the dialog when OK is enabled. ChooseContent and ChooseCoverDesign build the dialog with
 * the program's locator, run exec() and read the answer only after it is accepted. The cover path
 * first sets the face filter and probes the genres for a usable design.
 */
#include "editor/ContentChooser.h"

#include "album/Messages.h"
#include "app/frame/AppFrame.h"
#include "app/frame/Messages.h"
#include "editor/ContentMessages.h"
#include "library/ImageBrowserFrame.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Frame and Illust have no title here, so their chooser opens with an empty window title.
QString titleOf(TContentKind kind) {
    switch (kind) {
        case TContentKind::Figure:
            return msg::figureChooserTitle();
        case TContentKind::Background:
            return msg::backgroundChooserTitle();
        case TContentKind::Cover:
            return msg::coverChooserTitle();
        case TContentKind::Frame:
        case TContentKind::Illust:
            break;
    }
    return {};
}

}  // namespace

TContentChooser::TContentChooser(TContentKind kind, TContentLocator locator, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(titleOf(kind));
    browser_ = new TfrmContentBrowser(kind, std::move(locator), this);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(msg::okButton(), QDialogButtonBox::AcceptRole);
    buttons->addButton(msg::cancelCaption(), QDialogButtonBox::RejectRole);
    // Only the cover chooser gets the remove button. It stays hidden until SetCoverFace offers
    // removal. For other kinds remove_ stays null, which SetCoverFace checks.
    if (kind == TContentKind::Cover) {
        remove_ = buttons->addButton(msg::removeCoverButton(), QDialogButtonBox::ResetRole);
        remove_->setVisible(false);
        connect(remove_, &QPushButton::clicked, this, [this] {
            // CoverChoice reads this flag and reports Remove before it looks at any selection;
            // accept() ends exec() with Accepted.
            removeChosen_ = true;
            accept();
        });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_, 1);
    layout->addWidget(buttons);
    resize(kind == TContentKind::Cover ? 640 : 560, 480);

    browser_->OnSelect = [this](int) { UpdateButtons(); };
    // A place (double click) confirms the dialog only when it left an item selected, tested
    // through OK's enabled state.
    browser_->OnPlace = [this](int) {
        UpdateButtons();
        if (ok_->isEnabled()) accept();
    };
    // A new genre or sub-genre clears the choice.
    for (QComboBox* combo : {browser_->GenreCombo(), browser_->SubGenreCombo()})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

void TContentChooser::SetCoverFace(const TFaceInfo& face, bool canRemove) {
    browser_->SetFaceFilter(face);
    if (remove_) remove_->setVisible(canRemove);
    UpdateButtons();
}

void TContentChooser::UpdateButtons() {
    ok_->setEnabled(browser_->Model().Selected() >= 0);
}

TContentChoice TContentChooser::Chosen() const {
    const TContentBrowserModel& model = browser_->Model();
    // QList::value returns an empty string for an index of -1 or one past the end, so the preview
    // is empty when nothing is selected.
    return {model.PlacedFile(model.Selected()), model.Files().value(model.Selected())};
}

TCoverChoice TContentChooser::CoverChoice() const {
    TCoverChoice choice;
    if (removeChosen_) {
        choice.result = TCoverChoice::Result::Remove;
        return choice;
    }
    const TContentBrowserModel& model = browser_->Model();
    const int index = model.Selected();
    // An index outside the template list, or a placeholder entry, leaves the result at Cancel.
    if (index < 0 || index >= model.Templates().Count()) return choice;
    const TTemplateInfo& info = model.Templates().Item(index);
    if (info.placeholder) return choice;
    choice.result = TCoverChoice::Result::Design;
    choice.file = info.fileName;
    choice.sheet = info.sheet;
    choice.face = info.face;
    return choice;
}

TContentLocator InterfaceContentLocator() {
    TAppFrame* frame = TAppFrame::Current();
    // Without a current frame, a default-constructed locator is used.
    return frame ? ProgramContentLocator(*frame) : TContentLocator();
}

TContentChoice ChooseContent(TContentKind kind, QWidget* parent) {
    TContentChooser dialog(kind, InterfaceContentLocator(), parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Chosen();
}

TCoverChoice ChooseCoverDesign(const TFaceInfo& face, bool canRemove, QWidget* parent) {
    TContentChooser dialog(TContentKind::Cover, InterfaceContentLocator(), parent);
    dialog.SetCoverFace(face, canRemove);
    // Covers of every genre count: the chooser is shown when any genre has a design.
    bool any = false;
    TContentBrowserModel& model = dialog.Browser().Model();
    // Stops at the first genre whose first template is not a placeholder. An empty genre, or one
    // that starts with a placeholder, counts as having nothing to offer. The loop changes the
    // model's selected genre as it goes.
    for (int g = 0; g < model.Genres().size() && !any; ++g) {
        model.SelectGenre(g);
        any = model.Count() > 0 && !model.Templates().Item(0).placeholder;
    }
    // Returning here skips exec(), so the dialog is never shown and the caller gets the default
    // answer, Cancel.
    if (!any && !canRemove) return {};
    // SetCoverFace also runs UpdateButtons again after the probing changed the model's state.
    dialog.SetCoverFace(face, canRemove);  // back to the first genre
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.CoverChoice();
}
