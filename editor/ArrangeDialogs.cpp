/*
 * Builds the three arranging dialogs from radio-button groups, check boxes and spin boxes, and
 * converts between their widgets and the plain TAlignment, TOrdering and TGridSettings values.
 * Each constructor builds all its widgets first and then calls its setter with the initial value,
 * so the setter runs only once every control exists. The button ids in each radio group are the
 * indexes of its captions, and the caption lists are ordered so that these ids equal the integer
 * values of TAlignEdge or TSpread. Reading casts the checked id back to the enum, and writing
 * checks the button whose id is the enum's value.
 */
#include "editor/ArrangeDialogs.h"

#include "app/frame/DialogButtons.h"
#include "editor/LayoutMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A framed column of radio buttons, one per caption, identified by their index.
QButtonGroup* choiceGroup(const QString& title, const QStringList& captions, QLayout* into,
                          QWidget* parent) {
    // The group box is given the column layout and the button group as children, so both are
    // deleted with it; only the box itself is added to `into`.
    auto* box = new QGroupBox(title, parent);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        // Each id is its caption's index. With the captions None, Left, Centre and Right, the
        // Centre button gets id 2, which matches TAlignEdge::Centre.
        group->addButton(button, i);
        column->addWidget(button);
    }
    // The stretch keeps the buttons packed at the top when the box is made taller than they need.
    column->addStretch(1);
    into->addWidget(box);
    return group;
}

void check(QButtonGroup* group, int id) {
    // An id that has no button, such as a value beyond the captions, leaves the present check as
    // it is.
    if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

QSpinBox* lengthBox(int minimum, int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // std::max keeps the range valid when the caller's maximum is below the minimum. A maximum of
    // -5 gives the range 0..0, so only `minimum` is accepted.
    box->setRange(minimum, std::max(minimum, maximum));
    box->setSuffix(QStringLiteral(" x0.1mm"));
    return box;
}

void addButtons(QDialog* dialog, QVBoxLayout* layout) {
    layout->addWidget(OkCancelButtons(dialog));
}

}  // namespace

TAlignDialog::TAlignDialog(const TAlignment& initial, QWidget* parent) : QDialog(parent) {
    setWindowTitle(msg::plainCaption(msg::alignCaption()));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    horizontal_ = choiceGroup(
        msg::horizontalGroup(),
        {msg::alignNone(), msg::alignLeft(), msg::alignCentre(), msg::alignRight()}, row, this);
    vertical_ = choiceGroup(
        msg::verticalGroup(),
        {msg::alignNone(), msg::alignTop(), msg::alignCentre(), msg::alignBottom()}, row, this);
    layout->addLayout(row);
    toFace_ = new QCheckBox(msg::alignToFace(), this);
    layout->addWidget(toFace_);
    addButtons(this, layout);
    SetAlignment(initial);
}

TAlignment TAlignDialog::Alignment() const {
    // checkedId() is -1 while no button is checked. std::max turns that into 0, so the result is
    // None rather than an enum value outside the caption list.
    return {TAlignEdge(std::max(horizontal_->checkedId(), 0)),
            TAlignEdge(std::max(vertical_->checkedId(), 0)), toFace_->isChecked()};
}

void TAlignDialog::SetAlignment(const TAlignment& a) {
    check(horizontal_, int(a.horizontal));
    check(vertical_, int(a.vertical));
    toFace_->setChecked(a.toFace);
}

TOrderDialog::TOrderDialog(const TOrdering& initial, int maxGap, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(msg::plainCaption(msg::orderCaption()));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    const QStringList spreads = {msg::alignNone(), msg::spreadEqual(), msg::spreadFixed()};
    horizontal_ = choiceGroup(msg::horizontalGroup(), spreads, row, this);
    vertical_ = choiceGroup(msg::verticalGroup(), spreads, row, this);
    layout->addLayout(row);
    auto* form = new QFormLayout;
    // The gap box stays enabled whatever spread is chosen; its value is returned with every
    // ordering.
    gap_ = lengthBox(0, maxGap, this);
    form->addRow(msg::spreadGap(), gap_);
    layout->addLayout(form);
    addButtons(this, layout);
    SetOrdering(initial);
}

TOrdering TOrderDialog::Ordering() const {
    return {TSpread(std::max(horizontal_->checkedId(), 0)),
            TSpread(std::max(vertical_->checkedId(), 0)), gap_->value()};
}

void TOrderDialog::SetOrdering(const TOrdering& o) {
    check(horizontal_, int(o.horizontal));
    check(vertical_, int(o.vertical));
    gap_->setValue(o.gap);
}

TGridDialog::TGridDialog(const TGridSettings& initial, int maxSize, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(msg::plainCaption(msg::gridSettingsCaption()));
    auto* layout = new QVBoxLayout(this);
    // The group box uses the window's title again as its heading.
    auto* grid = new QGroupBox(msg::plainCaption(msg::gridSettingsCaption()), this);
    auto* gridForm = new QFormLayout(grid);
    gridVisible_ = new QCheckBox(msg::showGrid(), grid);
    gridLines_ = new QCheckBox(msg::gridAsLines(), grid);
    gridSize_ = lengthBox(0, maxSize, grid);
    snapToGrid_ = new QCheckBox(msg::plainCaption(msg::snapToGridCaption()), grid);
    gridForm->addRow(gridVisible_);
    gridForm->addRow(gridLines_);
    gridForm->addRow(msg::gridSize(), gridSize_);
    gridForm->addRow(snapToGrid_);
    layout->addWidget(grid);
    guidesVisible_ = new QCheckBox(msg::showGuides(), this);
    snapToGuides_ = new QCheckBox(msg::plainCaption(msg::snapToGuidesCaption()), this);
    layout->addWidget(guidesVisible_);
    layout->addWidget(snapToGuides_);
    addButtons(this, layout);
    SetSettings(initial);
}

TGridSettings TGridDialog::Settings() const {
    // These values go into TGridSettings in the order its fields are declared: visible, lines,
    // size, snap to grid, guides visible, snap to guides. Reordering either list changes which
    // check box feeds which field.
    return {gridVisible_->isChecked(), gridLines_->isChecked(),     gridSize_->value(),
            snapToGrid_->isChecked(),  guidesVisible_->isChecked(), snapToGuides_->isChecked()};
}

void TGridDialog::SetSettings(const TGridSettings& s) {
    gridVisible_->setChecked(s.gridVisible);
    gridLines_->setChecked(s.gridLines);
    gridSize_->setValue(s.gridSize);
    snapToGrid_->setChecked(s.snapToGrid);
    guidesVisible_->setChecked(s.guidesVisible);
    snapToGuides_->setChecked(s.snapToGuides);
}
