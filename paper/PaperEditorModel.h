#pragma once
// TPaperEditorModel: the state and rules of the paper editor, a wizard of three pages that
// registers a new paper modelled on an existing one or changes a paper of a catalogue.
// Page 1 names the paper and sets its group, sheet size and maker; page 2 chooses a grid
// of equal faces or freely placed faces; page 3 edits them. Nothing reaches the catalogue
// before Store. The printer's paper list and the album import come from higher layers and
// are passed in.
//
// Lengths are tenths of a millimetre; fields show and take millimetres with one decimal.

#include "paper/ExtraPaperInfo.h"
#include "paper/FreePaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TPapers;
class TPapersV2;

// One paper the printer driver reports: its name, its paper code and its size.
struct TPrinterPaper {
    QString Name;
    int ID = 0;
    QSize Size;
};
using TPrinterPaperList = std::vector<TPrinterPaper>;

// Reads a paper pattern from an album document into an image extra (raises on failure).
using TAlbumImport = std::function<void(TImagePaperInfo& extra, const QString& fileName)>;

enum class TPaperLayout { Grid, Free };

// Field ranges in tenths of a millimetre.
namespace paperfield {
constexpr int kMinPaperSize = 500, kMaxPaperSize = 10000;
constexpr int kMinFaceSize = 30, kMaxLength = 10000;
constexpr int kMinHole = 100, kMaxHole = 1000;
constexpr int kMaxRound = 1000;
constexpr int kMaxFaceCount = 99;
}  // namespace paperfield

// "12.3" millimetres as 123 tenths (the typed number times 10, rounded); nothing when the
// text is empty, not a number or the result lies outside minimum .. maximum.
std::optional<int> ParseMillimetres(const QString& text, int minimum, int maximum);
// 123 tenths as "12.3".
QString FormatMillimetres(int tenths);

// The first "ユーザー用紙%d" (1, 2, ...) that names no paper of `papers`.
QString ProposePaperName(const TPapers& papers);

// The outcome of the last page's checks.
struct TFaceCheck {
    enum Kind { Passed, Outside, Overlap } kind = Passed;
    int face = -1;  // the face found
    QString message;
};

class TPaperEditorModel {
public:
    // `model`: the paper to change, or the one a new paper is modelled on (`newPaper`).
    TPaperEditorModel(const TPapersV2& catalogue, const TPaperInfo& model, bool newPaper,
                      bool maintenance, TPrinterPaperList printerPapers = {});
    ~TPaperEditorModel();

    bool NewPaper() const { return newPaper_; }
    bool Maintenance() const { return maintenance_; }
    const QString& ModelName() const { return modelName_; }
    const TPrinterPaperList& PrinterPapers() const { return printerPapers_; }

    // --- page 1 fields (kept as set until GatherPage1) ---
    QString Name;
    QString Group;
    QString Maker;
    int Width = 0;
    int Height = 0;
    bool ReadOnly = false;
    QString PurposeText;  // maintenance only
    int LeftMargin = 0;
    bool CanReverse = false;
    QString PaperMemo;
    bool FullPaint = false;

    // The catalogue's group list, and the makers and purposes the catalogue knows.
    QStringList GroupChoices() const;
    QStringList MakerChoices() const;
    QStringList PurposeChoices() const;
    // The printer paper names followed by "その他".
    QStringList SheetChoices() const;
    // The entry of SheetChoices that the current size shows: the first printer paper of
    // exactly that width and height, else the last entry ("その他").
    int SheetIndex() const;
    QString SheetText() const;
    // Choosing a printer paper sets the size to its size; "その他" changes nothing.
    void ChooseSheet(int index);

    // Copies page 1 into the working papers and extras, then validates it: raises
    // EPaperError with the message of the first failure.
    void AcceptPage1();
    // The first failure of page 1's values, or empty.
    QString Page1Error() const;

    // --- page 2 ---
    TPaperLayout Layout() const { return layout_; }
    void SetLayout(TPaperLayout layout) { layout_ = layout; }

    // --- page 3 ---
    // Starts page 3 of the current layout on a copy of that layout's working paper in
    // portrait orientation, with a first layout when it has no faces.
    void EnterPage3();
    TMatrixPaperInfo& GridPage() { return *gridPage_; }
    TFreePaperInfo& FreePage() { return *freePage_; }
    const TPaperInfo& Page3Paper() const;
    TPaperInfo& Page3Paper();

    // The catalogue's purposes, their display names and the shapes one of them allows
    // (all six when its mask is empty, else those of the mask, in shape order).
    const TPurposeList& Purposes() const { return purposes_; }
    QStringList PurposeNames() const;
    int PurposeIndexOf(const QString& id) const;
    std::vector<TFaceShape> ShapesFor(int purposeIndex) const;
    // The shape kept after the purpose changed: `previous` when still offered, else the
    // first one offered.
    TFaceShape ShapeAfterPurpose(int purposeIndex, TFaceShape previous) const;

    // The face settings page 3 shows: the grid's, or the picked free face's.
    TFaceInfo PageFace() const;
    // Applies the purpose (by index) to the page's face, keeping or replacing its shape.
    void SetPagePurpose(int purposeIndex);
    // Free page: the face's description replaces the picked face.
    void SetPickedFace(const TFaceInfo& face);
    int PickedFace() const { return picked_; }
    void PickFace(int index);
    // Adds a face at the first layout's rectangle and picks it.
    void AddFace();
    // Removes the picked face when at least two are left; the last face is picked when the
    // index ran past the end. False when nothing was removed.
    bool DeleteFace();

    // Album extra fields of page 3.
    QStringList PhotoSizeChoices() const { return photoSizes_; }
    QString PhotoSize;
    bool LabelFixed = false;

    // Paper pattern (maintenance only).
    void ImportPattern(const TAlbumImport& import, const QString& fileName);
    void ClearPattern();
    const TImagePaperInfo& PatternPage() const { return *imagePage_; }

    // The checks of "完了": the first face outside the paper, then overlapping faces.
    TFaceCheck CheckPage3() const;
    // Takes page 3 into the working paper and the extras (after the checks passed or the
    // overlap was accepted).
    void FinishPage3();

    // --- result ---
    TMatrixPaperInfo& GridPaper() { return *grid_; }
    TFreePaperInfo& FreePaper() { return *free_; }
    const TPaperInfo& ResultPaper() const;
    const TExPaperInfo& PaperExtra() const { return *paperExtra_; }
    const TImagePaperInfo& ImageExtra() const { return *imageExtra_; }
    const TExAlbumInfo& AlbumExtra() const { return *albumExtra_; }
    // Stores the result paper and its three extras (an empty extra removes a stored one).
    void Store(TPapersV2& catalogue) const;

private:
    void gatherPage1();
    void defaultGrid(TMatrixPaperInfo& paper) const;
    TRect defaultFreeRect() const;
    int clampedHole(int width, int height) const;

    const TPapersV2& catalogue_;
    bool newPaper_;
    bool maintenance_;
    QString modelName_;
    QString originalPurpose_;
    TPrinterPaperList printerPapers_;
    TPaperLayout layout_;
    std::unique_ptr<TMatrixPaperInfo> grid_, gridPage_;
    std::unique_ptr<TFreePaperInfo> free_, freePage_;
    std::unique_ptr<TExPaperInfo> paperExtra_;
    std::unique_ptr<TImagePaperInfo> imageExtra_, imagePage_;
    std::unique_ptr<TExAlbumInfo> albumExtra_;
    TPurposeList purposes_;
    QStringList photoSizes_;
    int picked_ = 0;
};
