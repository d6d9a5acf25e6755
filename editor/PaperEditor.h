#pragma once
// The paper editor: a wizard that registers a new paper or changes a paper of the
// catalogue, and stores the result in it. The pages are thin widgets over
// TPaperEditorModel (paper/PaperEditorModel.h).

#include "paper/PaperEditorModel.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;
class TDrawSiteWidget;
class TPapersV2;
class TFacePreview;

// What the paper editor needs from its caller.
struct TPaperEditorContext {
    // The open catalogue the paper is read from and stored in (required).
    TPapersV2* Catalogue = nullptr;
    // The current printer's papers for the "台紙" list (CurrentPrinterPapers() gives them).
    TPrinterPaperList PrinterPapers;
    // For a new paper: the catalogue paper it is modelled on; empty or unknown: the first
    // paper of the catalogue, or an A4 sheet without faces when the catalogue is empty.
    QString ModelPaperName;
    // The catalogue maintenance switch (extra fields, the paper pattern buttons).
    bool Maintenance = false;
    // Reads a paper pattern from an album document; ImportFromAlbum when empty.
    TAlbumImport ImportAlbum;
    // Writes the catalogue back after the paper was stored; TPapers::Save when empty.
    std::function<void(TPapersV2&)> Save;
};

// Runs the wizard modally. An empty `paperName` registers a new paper, otherwise that paper
// is changed. On "完了" the paper and its extras are stored in the catalogue and the
// catalogue is written back; answers the paper's name, or empty when cancelled (the
// catalogue is then unchanged). A catalogue error is shown through the frame's message box
// and answers empty.
QString RunPaperEditor(QWidget* parent, const TPaperEditorContext& context,
                       const QString& paperName);

// The papers the current printer's driver reports, in its order; empty without a printer.
TPrinterPaperList CurrentPrinterPapers();

// The wizard's window: page 1 (name), page 2 (layout kind) and page 3 (grid or free faces)
// in one window whose title follows the page. Tests drive it through its fields.
class TPaperEditorDialog : public QDialog {
public:
    enum Page { NamePage, LayoutPage, GridPage, FreePage };

    TPaperEditorDialog(TPaperEditorModel& model, TAlbumImport import, QWidget* parent = nullptr);
    ~TPaperEditorDialog() override;

    TPaperEditorModel& Model() { return model_; }
    Page CurrentPage() const { return page_; }

    // The buttons.
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* FinishButton() const { return finish_; }

    // Page 1.
    QLineEdit* NameEdit() const { return name_; }
    QComboBox* GroupBox() const { return group_; }
    QComboBox* SheetBox() const { return sheet_; }
    QLineEdit* PaperWidthEdit() const { return paperWidth_; }
    QLineEdit* PaperHeightEdit() const { return paperHeight_; }
    QComboBox* MakerBox() const { return maker_; }
    // Page 2.
    QRadioButton* GridChoice() const { return gridChoice_; }
    QRadioButton* FreeChoice() const { return freeChoice_; }
    // Page 3.
    QSpinBox* ColumnsBox() const { return columns_; }
    QSpinBox* RowsBox() const { return rows_; }
    QLineEdit* FaceWidthEdit() const { return faceWidth_; }
    QLineEdit* FaceHeightEdit() const { return faceHeight_; }
    QLineEdit* LeftEdit() const { return left_; }
    QLineEdit* TopEdit() const { return top_; }
    QLineEdit* ColumnGapEdit() const { return columnGap_; }
    QLineEdit* RowGapEdit() const { return rowGap_; }
    QComboBox* PurposeBox() const { return purpose_; }
    QComboBox* ShapeBox() const { return shape_; }
    QLineEdit* HoleEdit() const { return hole_; }
    QLineEdit* CornerEdit() const { return corner_; }
    QPushButton* AddFaceButton() const { return addFace_; }
    QPushButton* DeleteFaceButton() const { return deleteFace_; }
    TDrawSiteWidget* FreeSite() const { return freeSite_; }
    QWidget* GridPreview() const;

protected:
    // A double click on a layout choice goes on as "次へ >".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeNamePage();
    QWidget* makeLayoutPage();
    QWidget* makeFacePage();
    void showPage(Page page);
    void goNext();
    void goBack();
    void finish();
    bool finishPage3();
    void loadPage1();
    void loadPage3Fields();
    void applyFaceFields();
    void applyGridFields();
    void fillShapes();
    void rebuildFreeFaces();
    void freeSiteReleased();
    void updateFieldVisibility();
    void refreshPreview();

    TPaperEditorModel& model_;
    TAlbumImport import_;
    Page page_ = NamePage;
    bool loading_ = false;
    QStackedWidget* pages_;
    QPushButton *cancel_, *back_, *next_, *finish_;
    // page 1
    QLineEdit *name_, *paperWidth_, *paperHeight_, *leftMargin_, *memo_;
    QComboBox *group_, *sheet_, *maker_, *purposeText_;
    QCheckBox *readOnly_, *canReverse_, *fullPaint_;
    QLabel* modelLabel_;
    // page 2
    QRadioButton *gridChoice_, *freeChoice_;
    // page 3
    QLabel *nameLine_, *sheetLine_, *purposeLine_, *widthLabel_, *heightLabel_;
    QSpinBox *columns_, *rows_;
    QLineEdit *faceWidth_, *faceHeight_, *bleed_, *left_, *top_, *columnGap_, *rowGap_, *hole_,
        *corner_;
    QComboBox *purpose_, *shape_, *photoSize_;
    QCheckBox *labelFixed_, *noMouse_;
    QPushButton *addFace_, *deleteFace_, *addPattern_, *deletePattern_;
    std::vector<QWidget*> gridOnly_, freeOnly_;
    QFormLayout* faceForm_;
    QWidget *holeRow_, *cornerRow_;
    TFacePreview* preview_;
    TDrawSiteWidget* freeSite_;
    QStackedWidget* previews_;
};
