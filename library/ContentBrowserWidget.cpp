/*
 * Builds the browsing panel for one content kind over a TContentBrowserModel. It shows a warning
 * page when the model's content is not available, and otherwise a page of genre choices, options
 * and a TfrmImageBrowser list. Widget signals feed the model, and the widgets are then refreshed
 * from it. fillGenres refreshes both genre boxes when the model may have moved to another genre,
 * and showList refreshes the sub-genres, the soft-edge box, the captions and the selection. The
 * filling_ flag keeps the index signals that the combo boxes raise while being refilled from
 * reaching the model.
 */
#include "library/ContentBrowserWidget.h"

#include "app/frame/AppFrame.h"
#include "library/ImageBrowserFrame.h"
#include "library/Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString expanded(const QString& text) {
    // Without a current application frame the text is shown unexpanded.
    TAppFrame* frame = TAppFrame::Current();
    return frame ? frame->ExpandOrKeep(text) : text;
}

}  // namespace

TfrmContentBrowser::TfrmContentBrowser(TContentKind kind, TContentLocator locator, QWidget* parent)
    : QWidget(parent), model_(kind, std::move(locator)) {
    stack_ = new QStackedWidget;
    // Windows line breaks in the warning text become plain newlines for the label.
    warning_ = new QLabel(
        expanded(model_.WarningText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    warning_->setAlignment(Qt::AlignCenter);
    warning_->setWordWrap(true);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(msg::genreCaption()));
    genres_ = new QComboBox;
    top->addWidget(genres_, 1);
    subGenres_ = new QComboBox;
    // Sub-genres are shown only for backgrounds, the soft-edge box only for figures and the
    // preview sizes only for covers; sizes_ exists only for covers.
    subGenres_->setVisible(kind == TContentKind::Background);
    top->addWidget(subGenres_, 1);
    column->addLayout(top);

    auto* options = new QHBoxLayout;
    softEdge_ = new QCheckBox(msg::softEdge());
    softEdge_->setVisible(kind == TContentKind::Figure);
    options->addWidget(softEdge_);
    if (kind == TContentKind::Cover) {
        options->addWidget(new QLabel(msg::previewSize()));
        sizes_ = new QButtonGroup(this);
        // Button ids 0 to 3 map to TContentBrowserModel::PreviewSize; id 1 is checked by default,
        // matching the list's initial cell size for covers below.
        for (int i = 0; i < 4; ++i) {
            auto* radio = new QRadioButton(QString::number(TContentBrowserModel::PreviewSize(i)));
            sizes_->addButton(radio, i);
            options->addWidget(radio);
        }
        sizes_->button(1)->setChecked(true);
        connect(sizes_, &QButtonGroup::idClicked, this,
                [this](int id) { list_->SetCellSize(TContentBrowserModel::PreviewSize(id)); });
    }
    options->addStretch(1);
    idField_ = new QLineEdit;
    idField_->setPlaceholderText(msg::idSearch());
    idField_->setMaxLength(8);
    idField_->setFixedWidth(90);
    idButton_ = new QPushButton(msg::idSearchButton());
    idButton_->setEnabled(false);
    // The ID search is shown only when the model has an ID table, and the button stays disabled
    // until IDSearchEnabled accepts the typed text.
    const bool hasIDs = model_.IDs() != nullptr;
    idField_->setVisible(hasIDs);
    idButton_->setVisible(hasIDs);
    options->addWidget(idField_);
    options->addWidget(idButton_);
    column->addLayout(options);

    list_ = new TfrmImageBrowser;
    list_->SetCellSize(kind == TContentKind::Cover ? TContentBrowserModel::PreviewSize(1) : 100);
    column->addWidget(list_, 1);

    stack_->addWidget(warning_);
    stack_->addWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    // clear() and addItems() emit currentIndexChanged; filling_ keeps those signals from changing
    // the model's genre.
    connect(genres_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_) return;
        model_.SelectGenre(index);
        showList();
    });
    connect(subGenres_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_) return;
        model_.SelectSubGenre(index);
        showList();
    });
    connect(softEdge_, &QCheckBox::toggled, this, [this](bool on) { model_.SetSoftEdge(on); });
    connect(idField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        idButton_->setEnabled(TContentBrowserModel::IDSearchEnabled(text));
    });
    connect(idButton_, &QPushButton::clicked, this, [this] { SearchID(); });
    // The model's selection is updated before OnSelect or OnPlace runs, so handlers see the new
    // selection.
    list_->OnClick = [this](int index) {
        model_.Select(index);
        if (OnSelect) OnSelect(index);
    };
    list_->OnDoubleClick = [this](int index) {
        model_.Select(index);
        if (OnPlace) OnPlace(index);
    };

    // Page 1 is the browsing page and page 0 the warning.
    stack_->setCurrentIndex(model_.Available() ? 1 : 0);
    fillGenres();
    // Without available content the list gets no pack to read.
    list_->SetSourcePack(model_.Available() ? &model_.Pack() : nullptr);
    showList();
}

// Members such as model_ are destroyed after this body but before QWidget deletes its children, so
// without the explicit delete the list would outlive the model.
TfrmContentBrowser::~TfrmContentBrowser() {
    // The list's loader reads the model's packs: it stops before the model goes.
    delete list_;
}

bool TfrmContentBrowser::ShowsWarning() const {
    return stack_->currentWidget() == warning_;
}

void TfrmContentBrowser::fillGenres() {
    filling_ = true;
    genres_->clear();
    genres_->addItems(model_.Genres());
    genres_->setCurrentIndex(model_.Genre());
    subGenres_->clear();
    subGenres_->addItems(model_.SubGenres());
    subGenres_->setCurrentIndex(model_.SubGenre());
    subGenres_->setEnabled(subGenres_->count() > 0);
    filling_ = false;
}

void TfrmContentBrowser::showList() {
    filling_ = true;
    // The sub-genre list depends on the chosen genre, so it is refilled here as well as in
    // fillGenres.
    subGenres_->clear();
    subGenres_->addItems(model_.SubGenres());
    subGenres_->setCurrentIndex(model_.SubGenre());
    subGenres_->setEnabled(subGenres_->count() > 0);
    filling_ = false;
    softEdge_->setEnabled(model_.SoftEdgeEnabled());
    softEdge_->setChecked(model_.SoftEdge());
    list_->SetCaptions(model_.Captions());
    selectInList();
}

void TfrmContentBrowser::selectInList() {
    list_->SelectImage(model_.Selected());
}

bool TfrmContentBrowser::ShowFile(const QString& file) {
    // When the model cannot find the file, nothing in the widget changes.
    if (!model_.SelectFile(file)) return false;
    fillGenres();
    showList();
    return true;
}

void TfrmContentBrowser::SearchID() {
    QString error;
    // A failed search shows the model's message and leaves the widgets as they were.
    if (!model_.FindID(idField_->text(), &error)) {
        Inform(error);
        return;
    }
    fillGenres();
    showList();
}

void TfrmContentBrowser::SetFaceFilter(const std::optional<TFaceInfo>& filter) {
    // After the filter changes, both genre boxes and the list are refilled from the model, as
    // ShowFile and SearchID do.
    model_.SetFaceFilter(filter);
    fillGenres();
    showList();
}
