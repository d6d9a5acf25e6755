/*
 * Builds the property dialogs on a shared TPropertyDialog frame, which holds the OK/Cancel box and
 * an apply callback. Each subclass copies an object into its model and fills its widgets from that
 * model. It then connects widget signals that write back into the model and re-check whether OK
 * may be enabled. On OK, accept() runs the apply callback against the object given to the
 * constructor and closes only when nothing is thrown. Nested colour and file pickers also go
 * through RunPropertyDialog, so an installed hook can answer them instead of exec().
 */
#include "editor/PropertyDialogs.h"

#include "app/frame/AppFrame.h"
#include "app/frame/DialogButtons.h"
#include "app/frame/Messages.h"
#include "editor/Messages.h"
#include "objects/AlbumPhoto.h"
#include "objects/ImageObject.h"
#include "objects/LODate.h"
#include "objects/LOText.h"
#include "platform/MessageOf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The hook is a function-local static, so it exists from first use and stays set until reassigned.
// An empty function means no hook.
std::function<int(QDialog&)>& PropertyDialogHook() {
    static std::function<int(QDialog&)> hook;
    return hook;
}

int RunPropertyDialog(QDialog& dialog) {
    // A set hook takes the place of exec(). The dialog is never shown, and the hook's return value
    // becomes the result.
    if (auto& hook = PropertyDialogHook()) return hook(dialog);
    return dialog.exec();
}

namespace {

// A file field with its browse button in one row.
QWidget* fileRow(QLineEdit*& edit, QPushButton*& browse) {
    // The row is made without a parent and gets one when a layout of the dialog takes it. The edit
    // and button become children of the row through its layout.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new QLineEdit;
    // The object names let findChild locate the field and button by name.
    edit->setObjectName(QStringLiteral("file"));
    edit->setMinimumWidth(280);
    browse = new QPushButton(msg::browseButton());
    browse->setObjectName(QStringLiteral("browse"));
    layout->addWidget(edit, 1);
    layout->addWidget(browse);
    return row;
}

QIcon swatch(TColor colour) {
    QPixmap pixmap(28, 14);
    pixmap.fill(QColor::fromRgb(platform::colorToRgb(colour)));
    return QIcon(pixmap);
}

}  // namespace

// ------------------------------------------------------------------------------ frame

TPropertyDialog::TPropertyDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    // Created here, and each subclass places buttons_ below its form in its own layout.
    buttons_ = OkCancelButtons(this);
}

QPushButton* TPropertyDialog::OkButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

void TPropertyDialog::setAcceptable(bool on) {
    OkButton()->setEnabled(on);
}

void TPropertyDialog::accept() {
    // Refuses to close while OK is disabled, even when accept() is called directly rather than
    // through the button.
    if (!OkButton()->isEnabled()) return;
    try {
        if (apply_) apply_();
    } catch (const std::exception& e) {
        // When apply throws, the message is shown and QDialog::accept is skipped, so the dialog
        // stays open with the user's input.
        AppMessageBox(MessageOf(e), {mbOK});
        return;
    }
    QDialog::accept();
}

// ------------------------------------------------------------------------------- text

TTextPropertyDialog::TTextPropertyDialog(TLOText& text, QWidget* parent)
    : TPropertyDialog(msg::textPropertiesTitle(), parent), model_(text) {
    // Widgets are filled from the model before any signal is connected, so these initial values
    // neither write back into the model nor call refresh().
    text_ = new QPlainTextEdit(model_.Text);
    text_->setObjectName(QStringLiteral("text"));
    text_->setMinimumSize(320, 100);
    font_ = new QComboBox;
    font_->setObjectName(QStringLiteral("font"));
    font_->setEditable(true);
    font_->addItems(QFontDatabase::families());
    font_->setEditText(model_.FontName);  // a face this machine lacks stays as stored
    size_ = new QSpinBox;
    size_->setObjectName(QStringLiteral("size"));
    // The box's range equals the model's limits, so the box alone can never produce a size that
    // CanAccept rejects.
    size_->setRange(TTextPropertyModel::kMinFontSize, TTextPropertyModel::kMaxFontSize);
    size_->setValue(model_.FontSize);
    colour_ = new QPushButton(msg::chooseColourButton());
    colour_->setObjectName(QStringLiteral("colour"));
    vertical_ = new QCheckBox(msg::labelVertical());
    vertical_->setObjectName(QStringLiteral("vertical"));
    vertical_->setChecked(model_.Vertical);

    auto* form = new QFormLayout;
    form->addRow(msg::labelText(), text_);
    form->addRow(msg::labelFont(), font_);
    form->addRow(msg::labelFontSize(), size_);
    form->addRow(msg::labelTextColour(), colour_);
    form->addRow(QString(), vertical_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);

    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        model_.Text = text_->toPlainText();
        refresh();
    });
    connect(font_, &QComboBox::editTextChanged, this, [this](const QString& name) {
        model_.FontName = name;
        refresh();
    });
    connect(size_, &QSpinBox::valueChanged, this, [this](int value) {
        model_.FontSize = value;
        refresh();
    });
    connect(colour_, &QPushButton::clicked, this, [this] { chooseColour(); });
    // Direction affects neither acceptance nor the swatch, so this handler does not call
    // refresh().
    connect(vertical_, &QCheckBox::toggled, this, [this](bool on) { model_.Vertical = on; });
    // The lambda captures the object by reference, so the object must outlive the dialog until
    // accept() runs.
    setApply([this, &text] { model_.Apply(text); });
    // One explicit refresh sets the swatch and the OK state for the loaded values.
    refresh();
}

void TTextPropertyDialog::refresh() {
    colour_->setIcon(swatch(model_.Colour));
    setAcceptable(model_.CanAccept());
}

void TTextPropertyDialog::chooseColour() {
    QColorDialog dialog(QColor::fromRgb(platform::colorToRgb(model_.Colour)), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // A cancel leaves the model's colour unchanged. An accept converts the chosen RGB back to a
    // TColor and refreshes the swatch.
    if (RunPropertyDialog(dialog) != QDialog::Accepted) return;
    model_.Colour = platform::rgbToColor(dialog.currentColor().rgb());
    refresh();
}

// ------------------------------------------------------------------------------- date

TDatePropertyDialog::TDatePropertyDialog(TLODate& date, QWidget* parent)
    : TPropertyDialog(msg::datePropertiesTitle(), parent), model_(date) {
    format_ = new QComboBox;
    format_->setObjectName(QStringLiteral("format"));
    format_->setEditable(true);
    format_->addItems(TDatePropertyModel::PresetFormats());
    format_->setEditText(model_.Format);
    format_->setMinimumWidth(240);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("preview"));
    update_ = new QComboBox;
    update_->setObjectName(QStringLiteral("update"));
    // Each kind's flag is stored as int item data, and the row matching the object's flag becomes
    // current. If no row matches, the first row added stays current.
    for (const auto& [flag, caption] : TDatePropertyModel::UpdateKinds()) {
        update_->addItem(caption, int(flag));
        if (flag == model_.Update) update_->setCurrentIndex(update_->count() - 1);
    }

    auto* form = new QFormLayout;
    form->addRow(msg::labelDateFormat(), format_);
    form->addRow(msg::labelDatePreview(), preview_);
    form->addRow(msg::labelDateUpdate(), update_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);

    // One helper serves both the constructor and the format signal, so the preview always follows
    // the typed format.
    const auto show = [this] { preview_->setText(model_.Preview()); };
    connect(format_, &QComboBox::editTextChanged, this, [this, show](const QString& format) {
        model_.Format = format;
        show();
    });
    // The flag is read back from the item data rather than the index, so the mapping holds
    // whatever order UpdateKinds returns.
    connect(update_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.Update = TDateUpdateFlag(update_->itemData(index).toInt());
    });
    setApply([this, &date] { model_.Apply(date); });
    show();
    // CanAccept is constant for dates, so OK is set once and never re-checked.
    setAcceptable(model_.CanAccept());
}

// ------------------------------------------------------------------------------ image

QString ChoosePictureFile(QWidget* parent, const QString& current) {
    // The dialog opens in the folder of the current name and preselects that file when the name is
    // not empty.
    QFileDialog dialog(parent, msg::chooseFileTitle(), QFileInfo(current).absolutePath(),
                       PictureFileFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!current.isEmpty()) dialog.selectFile(current);
    if (RunPropertyDialog(dialog) != QDialog::Accepted) return {};
    // value(0) yields an empty string when nothing was selected, which callers treat as a cancel.
    return dialog.selectedFiles().value(0);
}

TImagePropertyDialog::TImagePropertyDialog(TLOImage& image, bool illustration, QWidget* parent)
    : TPropertyDialog(
          illustration ? msg::illustrationPropertiesTitle() : msg::imagePropertiesTitle(), parent),
      model_(image) {
    QPushButton* browse = nullptr;
    QWidget* row = fileRow(file_, browse);
    // The field starts empty even for an object that holds a picture. CanAccept then accepts the
    // empty name, and Apply keeps that picture.
    if (model_.HasPicture()) file_->setPlaceholderText(msg::pictureWithoutFile());
    auto* form = new QFormLayout;
    form->addRow(msg::labelFile(), row);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);

    connect(file_, &QLineEdit::textChanged, this, [this](const QString& name) {
        model_.FileName = name;
        setAcceptable(model_.CanAccept());
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = ChoosePictureFile(this, file_->text());
        // Setting the text fires textChanged, which updates the model and the OK state. A
        // cancelled pick changes nothing.
        if (!chosen.isEmpty()) file_->setText(chosen);
    });
    setApply([this, &image] { model_.Apply(image); });
    setAcceptable(model_.CanAccept());
}

// ------------------------------------------------------------------------------ photo

TPhotoPropertyDialog::TPhotoPropertyDialog(TLOAlbumPhoto& photo, QWidget* parent)
    : TPropertyDialog(msg::photoPropertiesTitle(), parent), model_(photo) {
    fromFile_ = new QRadioButton(msg::labelPhotoFile());
    fromFile_->setObjectName(QStringLiteral("fromFile"));
    empty_ = new QRadioButton(msg::labelEmptyFrame());
    empty_->setObjectName(QStringLiteral("empty"));
    // The group makes the two radios exclusive, so only fromFile_ needs a toggled handler:
    // checking empty_ unchecks it.
    auto* group = new QButtonGroup(this);
    group->addButton(fromFile_);
    group->addButton(empty_);
    (model_.EmptyFrame ? empty_ : fromFile_)->setChecked(true);
    QWidget* row = fileRow(file_, browse_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fromFile_);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(24);
    indented->addWidget(row, 1);
    layout->addLayout(indented);
    layout->addWidget(empty_);
    layout->addWidget(buttons_);

    connect(fromFile_, &QRadioButton::toggled, this, [this](bool on) {
        model_.EmptyFrame = !on;
        refresh();
    });
    connect(file_, &QLineEdit::textChanged, this, [this](const QString& name) {
        model_.FileName = name;
        refresh();
    });
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString chosen = ChoosePictureFile(this, file_->text());
        if (!chosen.isEmpty()) file_->setText(chosen);
    });
    setApply([this, &photo] { model_.Apply(photo); });
    refresh();
}

void TPhotoPropertyDialog::refresh() {
    // For an empty frame the file row is disabled, but its text remains in the model's FileName.
    file_->setEnabled(!model_.EmptyFrame);
    browse_->setEnabled(!model_.EmptyFrame);
    setAcceptable(model_.CanAccept());
}
