#pragma once
// The object property dialogs the creator opens before it places an object, and that a
// double click opens on a placed one: text, date field, image or illustration, album
// photo. Each shows a model of PropertyModels.h; OK applies the model to the object and
// stays open with the error shown when that fails (an unreadable picture file).

#include "editor/PropertyModels.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TLOAlbumPhoto;
class TLODate;
class TLOImage;
class TLOText;

// Runs a dialog modally and answers its result. When the hook is set (tests), the hook
// gets the dialog instead and answers the result; nothing is shown.
std::function<int(QDialog&)>& PropertyDialogHook();
int RunPropertyDialog(QDialog& dialog);

// The common frame: a form, then OK and Cancel. OK is enabled while the model can be
// accepted; pressing it calls `apply`, whose error is reported through the application
// frame's message box.
class TPropertyDialog : public QDialog {
public:
    TPropertyDialog(const QString& title, QWidget* parent);

    QPushButton* OkButton() const;
    void accept() override;

protected:
    void setApply(std::function<void()> apply) { apply_ = std::move(apply); }
    void setAcceptable(bool on);
    QDialogButtonBox* buttons_;

private:
    std::function<void()> apply_;
};

class TTextPropertyDialog : public TPropertyDialog {
public:
    TTextPropertyDialog(TLOText& text, QWidget* parent = nullptr);
    TTextPropertyModel& Model() { return model_; }

private:
    void refresh();
    void chooseColour();

    TTextPropertyModel model_;
    QPlainTextEdit* text_;
    QComboBox* font_;
    QSpinBox* size_;
    QPushButton* colour_;
    QCheckBox* vertical_;
};

class TDatePropertyDialog : public TPropertyDialog {
public:
    TDatePropertyDialog(TLODate& date, QWidget* parent = nullptr);
    TDatePropertyModel& Model() { return model_; }

private:
    TDatePropertyModel model_;
    QComboBox* format_;
    QLabel* preview_;
    QComboBox* update_;
};

// Chooses a picture file with the picture formats' filter; empty when cancelled.
QString ChoosePictureFile(QWidget* parent, const QString& current);

class TImagePropertyDialog : public TPropertyDialog {
public:
    TImagePropertyDialog(TLOImage& image, bool illustration, QWidget* parent = nullptr);
    TImagePropertyModel& Model() { return model_; }

private:
    TImagePropertyModel model_;
    QLineEdit* file_;
};

class TPhotoPropertyDialog : public TPropertyDialog {
public:
    TPhotoPropertyDialog(TLOAlbumPhoto& photo, QWidget* parent = nullptr);
    TPhotoPropertyModel& Model() { return model_; }

private:
    void refresh();

    TPhotoPropertyModel model_;
    QRadioButton* fromFile_;
    QRadioButton* empty_;
    QLineEdit* file_;
    QPushButton* browse_;
};
