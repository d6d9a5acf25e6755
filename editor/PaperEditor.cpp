/*
 * Runs the paper editor, a three-step wizard over a TPaperEditorModel: name and sheet size, then
 * the choice between a grid and a free layout, then the faces. Every field writes into the model
 * as it changes, and loading_ stops those writes while the code itself fills the fields. The grid
 * step shows a TFacePreview; the free step shows the faces as editable TLOFace objects on a draw
 * site, and mouse edits there are copied back into the model. RunPaperEditor finds the paper to
 * use as the model, runs the dialog and, when it is accepted, stores the result into the catalogue
 * and saves it.
 */
#include "editor/PaperEditor.h"

#include "album/ImportFromAlbum.h"
#include "app/frame/AppFrame.h"
#include "app/frame/Messages.h"
#include "drawing/DrawSiteWidget.h"
#include "drawing/GhostDesigners.h"
#include "editor/LayoutMessages.h"
#include "editor/PaperEditorMessages.h"
#include "objects/FaceObject.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/Messages.h"
#include "paper/PaperErrors.h"
#include "paper/PapersV2.h"
#include "platform/Format.h"
#include "printing/PrinterConfiguration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using platform::format;

// The grid page's preview: the paper scaled to fit the widget less 2 pixels on each side
// and centred, every face with its outline (solid hairline) and its trim line (dotted
// hairline). A grid's faces share one outline, which is made once and moved to each face,
// so a grid of 99 x 99 faces draws at once.
class TFacePreview : public QWidget {
public:
    using PaperSource = std::function<const TPaperInfo&()>;
    // `paper` is called on every paint, so the preview always shows the model's current paper
    // without being told about changes.
    explicit TFacePreview(PaperSource paper, QWidget* parent = nullptr)
        : QWidget(parent), paper_(std::move(paper)) {
        setMinimumSize(260, 320);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Mid));
        const TPaperInfo& paper = paper_();
        const int w = paper.Width(), h = paper.Height();
        if (w <= 0 || h <= 0) return;
        // Fits the paper with 2 pixels to spare on each side. For example, a 260 x 320 widget and
        // a 2100 x 2970 paper give min(256/2100, 316/2970), about 0.106, so the height decides.
        const qreal scale = std::min((width() - 4) / qreal(w), (height() - 4) / qreal(h));
        p.translate((width() - w * scale) / 2, (height() - h * scale) / 2);
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, w, h), Qt::white);
        p.setBrush(Qt::NoBrush);
        // Pen width 0 is a cosmetic hairline, one pixel wide whatever the scale.
        QPen outline(Qt::black, 0);
        QPen trim(Qt::black, 0, Qt::DotLine);
        p.setPen(outline);
        p.drawRect(QRectF(0, 0, w, h));
        const int n = paper.GetFaceCount();
        if (n == 0) return;
        TFaceInfo first;
        paper.GetFaceInfo(0, first);
        const bool grid = dynamic_cast<const TMatrixPaperInfo*>(&paper) != nullptr;
        QPainterPath shared;
        // A face region can have many rectangles, such as a hole or rounded corners; a grid builds
        // it once from face 0 and only translates it for the rest.
        if (grid) shared.addRegion(first.Region(nullptr, true));
        for (int i = 0; i < n; ++i) {
            TFaceInfo face;
            paper.GetFaceInfo(i, face);
            QPainterPath path;
            if (grid) {
                path = shared.translated(face.FaceRect.Left - first.FaceRect.Left,
                                         face.FaceRect.Top - first.FaceRect.Top);
            } else {
                path.addRegion(face.Region(nullptr, true));
            }
            p.setPen(outline);
            // simplified merges the region's rectangles into one outline, so inner seams are not
            // drawn.
            p.drawPath(path.simplified());
            if (face.FaceMargin > 0) {
                p.setPen(trim);
                p.drawRect(face.FaceRect.toQRect());
            }
        }
    }

private:
    PaperSource paper_;
};

namespace {

QLineEdit* lengthEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaximumWidth(90);
    return e;
}

// The field is rewritten only when its text does not already read as `tenths`. A user's own
// spelling of the same length is kept, and no textChanged is fired.
void setLength(QLineEdit* e, int tenths) {
    if (ParseMillimetres(e->text(), tenths, tenths) != tenths)
        e->setText(FormatMillimetres(tenths));
}

// Text that does not parse or falls outside [minimum, maximum] leaves `current` in place, so a
// half-typed value never reaches the model.
int lengthOr(QLineEdit* e, int minimum, int maximum, int current) {
    return ParseMillimetres(e->text(), minimum, maximum).value_or(current);
}

QComboBox* editableList(const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(items);
    return box;
}

// "desc|pattern|desc|pattern" as Qt's ";;"-separated filters.
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (int i = 0; i < parts.size(); i += 2) result << parts[i];
    return result.join(QStringLiteral(";;"));
}

// Returns the field so the caller can keep it and later hide or show its whole row with
// setRowVisible.
QWidget* row(QFormLayout* form, const QString& label, QWidget* field) {
    form->addRow(label, field);
    return field;
}

}  // namespace

TPaperEditorDialog::TPaperEditorDialog(TPaperEditorModel& model, TAlbumImport import,
                                       QWidget* parent)
    : QDialog(parent), model_(model), import_(std::move(import)) {
    RegisterGhostDesigners();
    pages_ = new QStackedWidget(this);
    // The stack order of the pages (0 name, 1 layout, 2 faces) is the one showPage maps the Page
    // values onto.
    pages_->addWidget(makeNamePage());
    pages_->addWidget(makeLayoutPage());
    pages_->addWidget(makeFacePage());

    cancel_ = new QPushButton(msg::cancelCaption(), this);
    back_ = new QPushButton(msg::backButton(), this);
    next_ = new QPushButton(msg::wizardNextButton(), this);
    finish_ = new QPushButton(msg::finishButton(), this);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, [this] { goBack(); });
    connect(next_, &QPushButton::clicked, this, [this] { goNext(); });
    connect(finish_, &QPushButton::clicked, this, [this] { finish(); });
    next_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Only Next is the default button; with auto-default off, Enter never goes to whichever button
    // had focus last.
    for (QPushButton* b : {cancel_, back_, next_, finish_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    // The fields are filled before the first page is shown, under loading_, so their textChanged
    // signals do not write back into the model.
    loadPage1();
    showPage(NamePage);
}

TPaperEditorDialog::~TPaperEditorDialog() = default;

QWidget* TPaperEditorDialog::GridPreview() const {
    return preview_;
}

QWidget* TPaperEditorDialog::makeNamePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    name_ = new QLineEdit(page);
    // Only a new paper can be named; an existing paper's name is shown but cannot be changed.
    name_->setReadOnly(!model_.NewPaper());
    group_ = editableList(model_.GroupChoices(), page);
    sheet_ = new QComboBox(page);
    sheet_->addItems(model_.SheetChoices());
    paperWidth_ = lengthEdit(page);
    paperHeight_ = lengthEdit(page);
    maker_ = editableList(model_.MakerChoices(), page);
    form->addRow(msg::paperNameField(), name_);
    form->addRow(msg::purposeField(), group_);
    form->addRow(msg::sheetField(), sheet_);
    form->addRow(msg::paperWidthField(), paperWidth_);
    form->addRow(msg::paperHeightField(), paperHeight_);
    form->addRow(msg::makerField(), maker_);

    readOnly_ = new QCheckBox(QStringLiteral("ReadOnly"), page);
    purposeText_ = editableList(model_.PurposeChoices(), page);
    leftMargin_ = lengthEdit(page);
    canReverse_ = new QCheckBox(msg::canReverseField(), page);
    memo_ = new QLineEdit(page);
    fullPaint_ = new QCheckBox(msg::fullPaintField(), page);
    // The maintenance fields are always created, and only hidden outside maintenance mode, because
    // goNext reads all of them in every mode.
    if (model_.Maintenance()) {
        form->addRow(QString(), readOnly_);
        form->addRow(msg::purposeField(), purposeText_);
        form->addRow(msg::leftLabel(), leftMargin_);
        form->addRow(QString(), canReverse_);
        form->addRow(msg::paperMemoField(), memo_);
        form->addRow(QString(), fullPaint_);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{readOnly_, purposeText_, leftMargin_,
                                                          canReverse_, memo_, fullPaint_})
            w->hide();
    }

    const QString model = model_.ModelName();
    auto* title = new QLabel(format(msg::modelPaperTitle(),
                                    model_.NewPaper() ? msg::modelForNew() : msg::modelForEdit()),
                             page);
    modelLabel_ = new QLabel(page);
    modelLabel_->setToolTip(model);
    // Long model names are cut to 220 pixels with an ellipsis; the tooltip keeps the full name.
    modelLabel_->setText(u'[' + modelLabel_->fontMetrics().elidedText(model, Qt::ElideRight, 220) +
                         u']');
    form->addRow(title);
    form->addRow(modelLabel_);
    // The given paper as it is, beside the fields.
    auto* preview =
        new TFacePreview([this]() -> const TPaperInfo& { return model_.ResultPaper(); }, page);
    preview->setMinimumSize(200, 240);

    // Choosing a sheet sets the model's size. loading_ keeps the rewritten size fields from
    // running sizeEdited, which would choose the sheet again from the new size.
    connect(sheet_, &QComboBox::activated, this, [this](int index) {
        model_.ChooseSheet(index);
        loading_ = true;
        setLength(paperWidth_, model_.Width);
        setLength(paperHeight_, model_.Height);
        loading_ = false;
    });
    // Typing a size keeps the last valid value for unreadable text, then makes the sheet list
    // follow whichever sheet the model now matches.
    auto sizeEdited = [this] {
        if (loading_) return;
        model_.Width = lengthOr(paperWidth_, paperfield::kMinPaperSize, paperfield::kMaxPaperSize,
                                model_.Width);
        model_.Height = lengthOr(paperHeight_, paperfield::kMinPaperSize, paperfield::kMaxPaperSize,
                                 model_.Height);
        sheet_->setCurrentIndex(model_.SheetIndex());
    };
    connect(paperWidth_, &QLineEdit::textChanged, this, sizeEdited);
    connect(paperHeight_, &QLineEdit::textChanged, this, sizeEdited);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form, 1);
    layout->addWidget(preview, 1);
    return page;
}

QWidget* TPaperEditorDialog::makeLayoutPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    gridChoice_ = new QRadioButton(msg::gridChoice(), page);
    freeChoice_ = new QRadioButton(msg::freeChoice(), page);
    layout->addWidget(gridChoice_);
    layout->addWidget(freeChoice_);
    // The filter lets a double-click on either choice pick it and go straight on (see
    // eventFilter).
    gridChoice_->installEventFilter(this);
    freeChoice_->installEventFilter(this);
    layout->addStretch();
    return page;
}

QWidget* TPaperEditorDialog::makeFacePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    faceForm_ = form;
    nameLine_ = new QLabel(page);
    sheetLine_ = new QLabel(page);
    purposeLine_ = new QLabel(page);
    form->addRow(nameLine_);
    form->addRow(sheetLine_);
    form->addRow(purposeLine_);
    purposeLine_->setVisible(model_.Maintenance());

    columns_ = new QSpinBox(page);
    rows_ = new QSpinBox(page);
    for (QSpinBox* s : {columns_, rows_}) s->setRange(1, paperfield::kMaxFaceCount);
    faceWidth_ = lengthEdit(page);
    faceHeight_ = lengthEdit(page);
    bleed_ = lengthEdit(page);
    purpose_ = new QComboBox(page);
    purpose_->addItems(model_.PurposeNames());
    shape_ = new QComboBox(page);
    left_ = lengthEdit(page);
    top_ = lengthEdit(page);
    columnGap_ = lengthEdit(page);
    rowGap_ = lengthEdit(page);
    hole_ = lengthEdit(page);
    corner_ = lengthEdit(page);
    photoSize_ = new QComboBox(page);
    photoSize_->addItems(model_.PhotoSizeChoices());
    labelFixed_ = new QCheckBox(msg::labelFixedField(), page);
    noMouse_ = new QCheckBox(msg::noMouseMoveField(), page);
    addFace_ = new QPushButton(msg::addFaceButton(), page);
    deleteFace_ = new QPushButton(msg::deleteFaceButton(), page);
    addPattern_ = new QPushButton(msg::addPatternButton(), page);
    deletePattern_ = new QPushButton(msg::deletePatternButton(), page);

    gridOnly_ = {row(form, msg::columnsField(), columns_), row(form, msg::rowsField(), rows_)};
    widthLabel_ = new QLabel(msg::freeFaceWidthField(), page);
    heightLabel_ = new QLabel(msg::freeFaceHeightField(), page);
    widthLabel_->setBuddy(faceWidth_);
    heightLabel_->setBuddy(faceHeight_);
    form->addRow(widthLabel_, faceWidth_);
    form->addRow(heightLabel_, faceHeight_);
    row(form, msg::bleedField(), bleed_);
    row(form, msg::purposeField(), purpose_);
    row(form, msg::shapeField(), shape_);
    row(form, msg::fromLeftField(), left_);
    row(form, msg::fromTopField(), top_);
    gridOnly_.push_back(row(form, msg::columnGapField(), columnGap_));
    gridOnly_.push_back(row(form, msg::rowGapField(), rowGap_));
    holeRow_ = row(form, msg::holeSizeField(), hole_);
    cornerRow_ = row(form, msg::cornerSizeField(), corner_);
    // The photo-size row borrows the insertion caption of the album photo object.
    row(form, msg::insertCaption(QStringLiteral("TLOAlbumPhoto")), photoSize_);
    form->addRow(labelFixed_);
    auto* faceButtons = new QHBoxLayout;
    faceButtons->addWidget(addFace_);
    faceButtons->addWidget(deleteFace_);
    form->addRow(faceButtons);
    form->addRow(noMouse_);
    freeOnly_ = {addFace_, deleteFace_, noMouse_};
    auto* patternButtons = new QHBoxLayout;
    patternButtons->addWidget(addPattern_);
    patternButtons->addWidget(deletePattern_);
    form->addRow(patternButtons);
    addPattern_->setVisible(model_.Maintenance());
    deletePattern_->setVisible(model_.Maintenance());

    preview_ =
        new TFacePreview([this]() -> const TPaperInfo& { return model_.Page3Paper(); }, page);
    auto* scroll = new QScrollArea(page);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Mid);
    scroll->setMinimumSize(300, 360);
    freeSite_ = new TDrawSiteWidget;
    scroll->setWidget(freeSite_);
    scroll->setWidgetResizable(false);
    // Index 0 is the grid preview and index 1 the free site; showPage picks between them in that
    // order.
    previews_ = new QStackedWidget(page);
    previews_->addWidget(preview_);
    previews_->addWidget(scroll);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(previews_, 1);

    for (QLineEdit* e :
         {faceWidth_, faceHeight_, bleed_, left_, top_, columnGap_, rowGap_, hole_, corner_})
        connect(e, &QLineEdit::textChanged, this, [this] { applyFaceFields(); });
    for (QSpinBox* s : {columns_, rows_})
        connect(s, &QSpinBox::valueChanged, this, [this] { applyFaceFields(); });
    // Changing the purpose reloads every field, because the shapes offered and the hole and corner
    // rows depend on the purpose.
    connect(purpose_, &QComboBox::activated, this, [this](int index) {
        model_.SetPagePurpose(index);
        loadPage3Fields();
    });
    connect(shape_, &QComboBox::activated, this, [this] { applyFaceFields(); });
    // Setting the index while loading fires this signal too; loading_ keeps that from overwriting
    // the model's photo size.
    connect(photoSize_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!loading_) model_.PhotoSize = text;
    });
    connect(labelFixed_, &QCheckBox::toggled, this, [this](bool on) { model_.LabelFixed = on; });
    connect(addFace_, &QPushButton::clicked, this, [this] {
        model_.AddFace();
        rebuildFreeFaces();
        loadPage3Fields();
    });
    connect(deleteFace_, &QPushButton::clicked, this, [this] {
        // When the model refuses to delete a face, the site and fields are left as they are.
        if (!model_.DeleteFace()) return;
        rebuildFreeFaces();
        loadPage3Fields();
    });
    connect(addPattern_, &QPushButton::clicked, this, [this] {
        // The filter text is expanded with the program name and the extension filled in, then
        // turned into Qt's form. Cancelling the file dialog changes nothing.
        const QString app = ExpandText(QStringLiteral("$(AppName)"));
        const QString filter = qtFilter(format(ExpandText(QStringLiteral("$(OpenDataFilter)")), app,
                                               QStringLiteral("vld"), QStringLiteral("vld")));
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
        if (file.isEmpty()) return;
        try {
            model_.ImportPattern(import_, file);
        } catch (const Exception& e) {
            // A failed import is reported, and the preview is still refreshed afterwards.
            AppMessageBox(e.message(), {mbOK});
        }
        refreshPreview();
    });
    connect(deletePattern_, &QPushButton::clicked, this, [this] {
        model_.ClearPattern();
        refreshPreview();
    });

    TDrawSite& site = freeSite_->Site();
    // With the box checked, a mouse press cancels the site's mode, so faces can be picked but not
    // dragged or resized.
    site.OnMouseDown = [this](TDrawSite* s, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        if (noMouse_->isChecked()) s->CancelMode();
    };
    site.OnMouseUp = [this](TDrawSite*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        freeSiteReleased();
    };
    return page;
}

// Acts only on the layout page. Returning true consumes the double-click after the choice is
// checked and Next has run.
bool TPaperEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == gridChoice_ || watched == freeChoice_) && page_ == LayoutPage) {
        static_cast<QRadioButton*>(watched)->setChecked(true);
        goNext();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPaperEditorDialog::showPage(Page page) {
    page_ = page;
    // Both face pages share stack index 2; the grid and free views differ only in rows and
    // previews.
    pages_->setCurrentIndex(page == NamePage ? 0 : page == LayoutPage ? 1 : 2);
    // The titles are indexed by the Page value, so they must follow the order NamePage,
    // LayoutPage, GridPage, FreePage.
    const QString titles[] = {msg::page1Title(), msg::page2Title(), msg::gridPageTitle(),
                              msg::freePageTitle()};
    setWindowTitle(titles[page]);
    back_->setEnabled(page != NamePage);
    // Next works on the first two pages. Finish works everywhere except the layout choice,
    // including page 1, which can finish without touching the faces.
    next_->setEnabled(page == NamePage || page == LayoutPage);
    finish_->setEnabled(page != LayoutPage);
    if (page == GridPage || page == FreePage) {
        const bool grid = page == GridPage;
        // setRowVisible hides each field together with its label; the free-only widgets sit in
        // rows of their own and are hidden directly.
        for (QWidget* w : gridOnly_) faceForm_->setRowVisible(w, grid);
        for (QWidget* w : freeOnly_) w->setVisible(!grid);
        widthLabel_->setText(grid ? msg::gridFaceWidthField() : msg::freeFaceWidthField());
        heightLabel_->setText(grid ? msg::gridFaceHeightField() : msg::freeFaceHeightField());
        previews_->setCurrentIndex(grid ? 0 : 1);
        faceForm_->invalidate();
    }
    // Cancels any drag on the free site whenever it is not the page shown, so no edit goes on out
    // of sight.
    if (page != FreePage) freeSite_->Site().CancelMode();
}

void TPaperEditorDialog::loadPage1() {
    loading_ = true;
    name_->setText(model_.Name);
    group_->setCurrentText(model_.Group);
    maker_->setCurrentText(model_.Maker);
    setLength(paperWidth_, model_.Width);
    setLength(paperHeight_, model_.Height);
    sheet_->setCurrentIndex(model_.SheetIndex());
    readOnly_->setChecked(model_.ReadOnly);
    purposeText_->setCurrentText(model_.PurposeText);
    setLength(leftMargin_, model_.LeftMargin);
    canReverse_->setChecked(model_.CanReverse);
    memo_->setText(model_.PaperMemo);
    fullPaint_->setChecked(model_.FullPaint);
    loading_ = false;
}

void TPaperEditorDialog::goNext() {
    if (page_ == NamePage) {
        model_.Name = name_->text();
        model_.Group = group_->currentText();
        model_.Maker = maker_->currentText();
        model_.ReadOnly = readOnly_->isChecked();
        model_.PurposeText = purposeText_->currentText();
        // The left margin may be zero; unreadable text keeps the model's value.
        model_.LeftMargin = lengthOr(leftMargin_, 0, paperfield::kMaxLength, model_.LeftMargin);
        model_.CanReverse = canReverse_->isChecked();
        model_.PaperMemo = memo_->text();
        model_.FullPaint = fullPaint_->isChecked();
        try {
            // The model checks page 1 here. On error the message is shown and the wizard stays on
            // page 1, which is what finish() detects.
            model_.AcceptPage1();
        } catch (const EPaperError& e) {
            AppMessageBox(e.message(), {mbOK});
            return;
        }
        (model_.Layout() == TPaperLayout::Grid ? gridChoice_ : freeChoice_)->setChecked(true);
        showPage(LayoutPage);
    } else if (page_ == LayoutPage) {
        model_.SetLayout(gridChoice_->isChecked() ? TPaperLayout::Grid : TPaperLayout::Free);
        // EnterPage3 comes after SetLayout, so page 3 starts from the layout just chosen. The
        // header lines below then show the accepted name, sheet and purpose.
        model_.EnterPage3();
        nameLine_->setText(format(msg::paperNameLine(), model_.Name));
        sheetLine_->setText(format(msg::sheetLine(), sheet_->currentText()));
        purposeLine_->setText(format(msg::purposeLine(), model_.PurposeText));
        loading_ = true;
        // A photo size that is not in the list gives index -1 and an empty selection.
        photoSize_->setCurrentIndex(model_.PhotoSizeChoices().indexOf(model_.PhotoSize));
        labelFixed_->setChecked(model_.LabelFixed);
        loading_ = false;
        const bool grid = model_.Layout() == TPaperLayout::Grid;
        showPage(grid ? GridPage : FreePage);
        // The free site is filled only after showPage has shown it. loadPage3Fields runs last, so
        // the fields show the face the model has picked.
        if (!grid) rebuildFreeFaces();
        loadPage3Fields();
    }
}

void TPaperEditorDialog::goBack() {
    if (page_ == LayoutPage)
        showPage(NamePage);
    else if (page_ == GridPage || page_ == FreePage)
        showPage(LayoutPage);
}

void TPaperEditorDialog::finish() {
    if (page_ == NamePage) {
        // Page 1's own "完了": the faces stay as they were.
        const Page keep = page_;
        goNext();
        // The page is unchanged only when AcceptPage1 refused, and then the dialog stays open.
        if (page_ == keep) return;  // refused
        accept();
        return;
    }
    // Page 3 must pass its check, or be confirmed by the user, before the model takes the faces.
    if (!finishPage3()) return;
    model_.FinishPage3();
    accept();
}

bool TPaperEditorDialog::finishPage3() {
    const TFaceCheck check = model_.CheckPage3();
    if (check.kind == TFaceCheck::Passed) return true;
    // On the free page the offending face is picked in both the model and the site, and its values
    // are loaded, so the user sees which face the message means.
    if (page_ == FreePage) {
        model_.PickFace(check.face);
        PickFace(freeSite_->Site(), check.face);
        loadPage3Fields();
    }
    // A face outside the paper blocks Finish. Other failed checks only ask, and Yes lets Finish go
    // on.
    if (check.kind == TFaceCheck::Outside) {
        AppMessageBox(check.message, {mbOK});
        return false;
    }
    return AppMessageBox(check.message, {mbYes, mbNo}) == mbYes;
}

void TPaperEditorDialog::fillShapes() {
    const int purpose = model_.PurposeIndexOf(model_.PageFace().FacePurpose);
    const QStringList names = FaceShapeNames();
    shape_->clear();
    // Each item carries its TFaceShape as data; a shape with no name gets an empty caption.
    for (TFaceShape s : model_.ShapesFor(purpose)) shape_->addItem(names.value(s), int(s));
    // A shape not offered for this purpose gives findData -1, and the list then shows no
    // selection.
    shape_->setCurrentIndex(shape_->findData(int(model_.PageFace().FaceShape)));
}

void TPaperEditorDialog::loadPage3Fields() {
    loading_ = true;
    const TFaceInfo face = model_.PageFace();
    if (model_.Layout() == TPaperLayout::Grid) {
        const TMatrixPaperInfo& g = model_.GridPage();
        // Counts are clamped into the spin boxes' range, so a stored count of 0 shows as 1 instead
        // of being cut silently by the box.
        columns_->setValue(std::clamp(g.FaceCountX, 1, paperfield::kMaxFaceCount));
        rows_->setValue(std::clamp(g.FaceCountY, 1, paperfield::kMaxFaceCount));
        // On a grid page the column and row gaps are stored in RightMargin and BottomMargin.
        setLength(columnGap_, g.RightMargin);
        setLength(rowGap_, g.BottomMargin);
    }
    setLength(faceWidth_, face.FaceRect.Width());
    setLength(faceHeight_, face.FaceRect.Height());
    setLength(left_, face.FaceRect.Left);
    setLength(top_, face.FaceRect.Top);
    setLength(bleed_, face.FaceMargin);
    setLength(hole_, face.CutCenterWidth);
    setLength(corner_, face.RoundSize);
    purpose_->setCurrentIndex(model_.PurposeIndexOf(face.FacePurpose));
    fillShapes();
    loading_ = false;
    // Runs after loading_ is cleared; it only shows or hides rows and repaints, and writes nothing
    // to the model.
    updateFieldVisibility();
    refreshPreview();
}

void TPaperEditorDialog::updateFieldVisibility() {
    const TFaceInfo face = model_.PageFace();
    faceForm_->setRowVisible(holeRow_, face.HasHole());
    faceForm_->setRowVisible(cornerRow_, face.IsRounded());
}

void TPaperEditorDialog::applyFaceFields() {
    // Ignores signals fired while fields are being loaded, and edits made while page 1 or 2 is
    // shown.
    if (loading_ || (page_ != GridPage && page_ != FreePage)) return;
    TFaceInfo face = model_.PageFace();
    TRect& r = face.FaceRect;
    const int width =
        lengthOr(faceWidth_, paperfield::kMinFaceSize, paperfield::kMaxLength, r.Width());
    const int height =
        lengthOr(faceHeight_, paperfield::kMinFaceSize, paperfield::kMaxLength, r.Height());
    const int left = lengthOr(left_, 0, paperfield::kMaxLength, r.Left);
    const int top = lengthOr(top_, 0, paperfield::kMaxLength, r.Top);
    // The rectangle is rebuilt from its corner and size. For example, left 100, top 50, width 900
    // and height 600 give {100, 50, 1000, 650}.
    r = {left, top, left + width, top + height};
    face.FaceMargin = lengthOr(bleed_, 0, paperfield::kMaxLength, face.FaceMargin);
    if (shape_->currentIndex() >= 0) face.FaceShape = TFaceShape(shape_->currentData().toInt());
    face.SetSquareHole(
        lengthOr(hole_, paperfield::kMinHole, paperfield::kMaxHole, face.CutCenterWidth));
    face.RoundSize = lengthOr(corner_, 0, paperfield::kMaxRound, face.RoundSize);
    // On a grid the same values go into the grid paper's own fields, which define every face; the
    // picked face is updated as well.
    if (page_ == GridPage) {
        TMatrixPaperInfo& g = model_.GridPage();
        g.FaceCountX = columns_->value();
        g.FaceCountY = rows_->value();
        g.FaceWidth = width;
        g.FaceHeight = height;
        g.LeftOffset = left;
        g.TopOffset = top;
        g.RightMargin = lengthOr(columnGap_, 0, paperfield::kMaxLength, g.RightMargin);
        g.BottomMargin = lengthOr(rowGap_, 0, paperfield::kMaxLength, g.BottomMargin);
        model_.SetPickedFace(face);
    } else {
        model_.SetPickedFace(face);
        // On the free page the site's object for the picked face is updated too, so it moves at
        // once without a rebuild.
        if (TLOFace* object = FaceAt(freeSite_->Site(), model_.PickedFace()))
            object->SetFaceInfo(model_.PageFace());
    }
    updateFieldVisibility();
    refreshPreview();
}

void TPaperEditorDialog::rebuildFreeFaces() {
    TDrawSite& site = freeSite_->Site();
    // The old face objects are thrown away; a mode left running would still point at them.
    site.CancelMode();
    site.DestroyOwnedComponents();
    const TFreePaperInfo& paper = model_.FreePage();
    site.SetLogSize(paper.Width(), paper.Height());
    if (QWidget* viewport = freeSite_->parentWidget()) {
        // Before the window is laid out the viewport has no size of its own yet.
        const QSize area = viewport->size().expandedTo(QSize(300, 360)) - QSize(4, 4);
        const int scale =
            site.ComputeFitScale(site.Canvas(), {0, 0, area.width(), area.height()}, true, true);
        // The scale that fits the paper into the viewport is at least 1, even for a tiny or empty
        // area.
        site.Scaler().SetScale(std::max(scale, 1));
        site.Rescale();
    }
    for (int i = 0; i < paper.GetFaceCount(); ++i) {
        TFaceInfo info;
        paper.GetFaceInfo(i, info);
        auto face = std::make_unique<TLOFace>();
        face->SetEditable(true);
        face->SetSinglePick(true);
        face->SetFaceInfo(info);
        // Picking a face on the site makes it the model's face being edited and loads its values
        // into the fields.
        face->OnPick = [this](TLOFace* f) {
            model_.PickFace(f->FaceIndex());
            loadPage3Fields();
        };
        site.InsertObject(std::move(face));
    }
    // Picks on the new site the face the model had picked, so the selection outlasts the rebuild.
    PickFace(site, model_.PickedFace());
}

void TPaperEditorDialog::freeSiteReleased() {
    // A face moved or resized with the mouse: take every face's place back into the page.
    TDrawSite& site = freeSite_->Site();
    const int picked = model_.PickedFace();
    for (int i = 0, n = FaceCount(site); i < n; ++i) {
        // The model writes only to its picked face, so each index is picked in turn; the first
        // step saved the user's pick so it can be put back.
        model_.PickFace(i);
        model_.SetPickedFace(FaceAt(site, i)->FaceInfo());
    }
    // The face picked on the site wins. If none is picked, the face picked before the loop is
    // restored.
    if (TLOFace* f = FirstPickedFace(site))
        model_.PickFace(f->FaceIndex());
    else
        model_.PickFace(picked);
    loadPage3Fields();
}

void TPaperEditorDialog::refreshPreview() {
    preview_->update();
    freeSite_->update();
}

// Lists the current printer's forms with name, ID and size. A missing forms object gives an empty
// list too.
TPrinterPaperList CurrentPrinterPapers() {
    TPrinterPaperList list;
    try {
        const IPrinterFormsPtr forms = CurrentPrinterConfiguration()->Forms();
        for (int i = 0, n = forms ? forms->List().Count() : 0; i < n; ++i) {
            const auto form = forms->Item(i);
            list.push_back({form->Name(), form->ID(), form->Size()});
        }
    } catch (const std::exception&) {
        // No printer: the list stays empty and every size shows "その他".
    }
    return list;
}

QString RunPaperEditor(QWidget* parent, const TPaperEditorContext& context,
                       const QString& paperName) {
    try {
        if (!context.Catalogue) throw EPaperError(msg::papersNotOpen());
        TPapersV2& catalogue = *context.Catalogue;
        // An empty name means a new paper, modelled on the context's model paper. Editing a name
        // the catalogue lacks is an error.
        const bool newPaper = paperName.isEmpty();
        int index = catalogue.IndexOfPaper(newPaper ? context.ModelPaperName : paperName);
        if (index < 0 && !newPaper) throw EPaperError(msg::badPaperName());
        // A new paper whose model is missing starts from the first paper; with an empty catalogue
        // it starts from a blank grid paper.
        if (index < 0 && catalogue.Count() > 0) index = 0;
        TMatrixPaperInfo blank;
        blank.SetPortraitSize(2100, 2970);
        const TPaperInfo& model = index >= 0 ? *catalogue.Papers(index) : blank;
        TPaperEditorModel editor(catalogue, model, newPaper, context.Maintenance,
                                 context.PrinterPapers);
        TAlbumImport import = context.ImportAlbum;
        // Without a caller's importer, patterns are read by ImportFromAlbum.
        if (!import)
            import = [](TImagePaperInfo & extra, const QString& file) {
                ImportFromAlbum(extra, file);
    };
    TPaperEditorDialog dialog(editor, std::move(import), parent);
    // Cancel returns an empty name and leaves the catalogue as it was.
    if (dialog.exec() != QDialog::Accepted) return {};
    editor.Store(catalogue);
    // The caller's Save is used when given; otherwise the catalogue saves itself.
    if (context.Save)
        context.Save(catalogue);
    else
        catalogue.Save();
    return editor.ResultPaper().PaperName();
}
catch (const Exception& e) {
    // Any Exception, including the two thrown above, is shown to the user, and an empty name is
    // returned.
    AppMessageBox(e.message(), {mbOK});
    return {};
}
}
