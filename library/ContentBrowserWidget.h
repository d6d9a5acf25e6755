#pragma once
// TfrmContentBrowser: one widget for the five content browsers over the thumbnail list.
// It shows what its model (TContentBrowserModel) decides: the genre combo, the sub-genre
// combo of backgrounds, the soft-edge box of figures, the preview size of cover
// templates, the ID search where the content has IDs, and the warning panel instead of
// the list when the catalogue is missing.

#include "library/ContentBrowsers.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TfrmImageBrowser;

class TfrmContentBrowser : public QWidget {
public:
    TfrmContentBrowser(TContentKind kind, TContentLocator locator, QWidget* parent = nullptr);
    ~TfrmContentBrowser() override;

    TContentBrowserModel& Model() { return model_; }
    TfrmImageBrowser& List() { return *list_; }
    QComboBox* GenreCombo() const { return genres_; }
    QComboBox* SubGenreCombo() const { return subGenres_; }
    QCheckBox* SoftEdgeBox() const { return softEdge_; }
    QLineEdit* IDField() const { return idField_; }
    QPushButton* IDButton() const { return idButton_; }
    QLabel* WarningPanel() const { return warning_; }
    bool ShowsWarning() const;

    // Opens on a file already on the page (selects its genre and item).
    bool ShowFile(const QString& file);
    // Runs the ID search with the field's text; a miss is told through the message box.
    void SearchID();
    // Cover templates: the face to fit.
    void SetFaceFilter(const std::optional<TFaceInfo>& filter);

    std::function<void(int index)> OnSelect;
    std::function<void(int index)> OnPlace;  // double click

private:
    void fillGenres();
    void showList();
    void selectInList();

    TContentBrowserModel model_;
    QStackedWidget* stack_ = nullptr;
    QLabel* warning_ = nullptr;
    QComboBox* genres_ = nullptr;
    QComboBox* subGenres_ = nullptr;
    QCheckBox* softEdge_ = nullptr;
    QButtonGroup* sizes_ = nullptr;
    QLineEdit* idField_ = nullptr;
    QPushButton* idButton_ = nullptr;
    TfrmImageBrowser* list_ = nullptr;
    bool filling_ = false;
};
