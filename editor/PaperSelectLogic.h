#pragma once
// The paper selection without widgets: the catalogue's papers narrowed by the printer's
// answers, a paper group and a photo size into the layout list; the chosen layout in the
// chosen orientation with its details; and the paper applied to a document's first page.
// The panel (TfrmPaperSelect) shows these lists and forwards the user's choices here.

#include "album/DataInfo.h"
#include "paper/PaperSizeNames.h"
#include "printing/PrinterUtil.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class TExAlbumInfo;
class TImagePaperInfo;
class TLabelData;
class TPaperInfo;
class TPapersV2;

// One catalogue paper as the lists see it.
struct TPaperEntry {
    int Index = -1;  // in the catalogue
    QString Name, Group, Company, Purpose, PhotoSize, Memo;
    bool User = false;  // not read-only
    QSize Sides;        // short and long side
    bool PhotoAlbum = false;
};

// The settings the panel keeps for the whole process: the page reversal given with
// "標準の用紙にする" (-1 until then, else a TFaceSides value) and whether no paper has been
// applied yet.
struct TPaperSelectDefaults {
    int DefaultReversal = -1;
    bool FirstUse = true;
};
TPaperSelectDefaults& ProcessPaperSelectDefaults();

enum TPaperSelectRefresh : int {
    psPrinter = 1,     // asks the printer again
    psGroups = 2,      // the group list
    psPhotoSizes = 4,  // the photo size list
    psLayouts = 8,     // the layout list, reselecting the selected paper
};

enum class TLayoutColumn { Name = 0, PhotoSize = 1 };

class TPaperSelectLogic {
public:
    // `catalogue` may be null (no lists). `printer` answers for the printer in use; it is
    // asked on a refresh with psPrinter and may raise, which leaves the lists as they were.
    // Without it every paper is accepted.
    using PrinterQuery = std::function<TPrinterPaperAnswers()>;
    TPaperSelectLogic(TPapersV2* catalogue, PrinterQuery printer,
                      TPaperSelectDefaults& defaults = ProcessPaperSelectDefaults());
    ~TPaperSelectLogic();

    TPapersV2* Catalogue() const { return catalogue_; }
    // Reads the catalogue's papers again (after papers were added, changed or deleted).
    void RebuildEntries();
    const std::vector<TPaperEntry>& Entries() const { return entries_; }
    // A combination of TPaperSelectRefresh flags.
    void Refresh(int flags);
    const TPrinterPaperAnswers& PrinterAnswers() const { return printer_; }

    // The group list ("用紙サイズ") and the chosen group (-1: none).
    const QStringList& Groups() const { return groups_; }
    int GroupIndex() const { return int(groups_.indexOf(group_)); }
    QString Group() const { return group_; }
    void ChooseGroup(int index);  // then refreshes the photo sizes and the layouts

    // "すべての写真サイズ" followed by the photo sizes offered; the chosen one (-1: none).
    const QStringList& PhotoSizes() const { return photoSizes_; }
    int PhotoSizeIndex() const;
    void ChoosePhotoSize(int index);  // then refreshes the groups and the layouts
    // Chooses the entry of that text; false when the list lacks it.
    bool ChoosePhotoSize(const QString& size);
    bool ChooseGroup(const QString& group);

    // The layouts that pass every filter (entry indices), and the selected row (-1: none).
    const std::vector<int>& Layouts() const { return layouts_; }
    int LayoutRow() const { return layoutRow_; }
    const TPaperEntry* SelectedEntry() const;
    void SelectLayout(int row);
    // Chooses the group and photo size that offer `name` and selects it; false when the
    // printer or the catalogue does not offer it.
    bool SelectPaper(const QString& name);
    const QString& SelectedName() const { return selectedName_; }
    // A column header click: sorts by the column; the same column again sorts descending
    // and forgets the column.
    void ClickColumn(TLayoutColumn column);
    std::optional<TLayoutColumn> SortColumn() const { return sortColumn_; }

    // The chosen layout's paper in the chosen orientation (null when none is selected).
    const TPaperInfo* Paper() const { return paper_.get(); }
    // The paper's size label ("A4", "はがき", ...).
    QString SizeLabel() const;
    bool Landscape() const { return landscape_; }
    void SetLandscape(bool landscape);
    // The page reversal: fsFront "しない", fsBoth "偶数ページのみ反転", fsBack "する".
    TFaceSides Reversal() const { return reversal_; }
    void SetReversal(TFaceSides reversal);
    bool ReversalEnabled(TFaceSides choice) const;
    // The reversal applied: the choice, or fsFront while no choice is enabled.
    TFaceSides EffectiveReversal() const;
    // Whether the preview shows a back side (page 2 printed mirrored).
    bool PreviewMirrored() const;
    bool MakeDefault = false;
    // The details lines of the chosen paper.
    QStringList Details() const;

    // The maintenance switch: editing and deleting also system papers.
    bool Maintenance = false;
    bool CanAdd() const { return SelectedEntry() != nullptr; }
    bool CanEdit() const;
    bool CanDelete() const { return CanEdit(); }
    // Removes the selected paper from the catalogue; the next layout becomes selected.
    void DeleteSelected();

    // Takes the paper of the document's current sheet as the one to show: its catalogue
    // counterpart (a paper the catalogue lacks is added as a user paper), the orientation
    // and reversal it suggests, and its group.
    void ShowDocumentPaper(const TLabelData& document);
    // Makes the chosen paper the paper of the document's first page with its extras,
    // design flag and page reversal, and writes the default settings when asked. False
    // when no layout is selected.
    bool Apply(TLabelData& document);
    bool DesignFlag() const { return designFlag_; }

private:
    bool passesPhotoSize(const TPaperEntry& e) const;
    bool passesGroup(const TPaperEntry& e) const;
    bool printable(const TPaperEntry& e) const;
    void rebuildGroups();
    void rebuildPhotoSizes();
    void rebuildLayouts();
    void sortLayouts(bool descending);
    void updatePaper();

    TPapersV2* catalogue_;
    PrinterQuery query_;
    TPaperSelectDefaults& defaults_;
    TPaperSizeDB sizes_ = TPaperSizeDB::Standard();
    std::vector<TPaperEntry> entries_;
    TPrinterPaperAnswers printer_;
    QStringList groups_;
    QString group_;  // empty: none chosen
    QStringList photoSizes_;
    QStringList offeredSizes_;      // the sizes offered, empty ones included
    std::optional<QString> photo_;  // the chosen entry's text
    std::vector<int> layouts_;
    int layoutRow_ = -1;
    QString selectedName_;
    std::optional<TLayoutColumn> sortColumn_;
    std::unique_ptr<TPaperInfo> paper_;
    std::unique_ptr<TExAlbumInfo> album_;
    bool landscape_ = false;
    TFaceSides reversal_ = fsFront;
    bool designFlag_ = false;
};

// The picture name of a paper group ("A4定形" is drawn with "A4"); empty when the group
// has none.
QString GroupPictureName(const QString& group);

// The preview of `paper`: its faces on a paper site with the image extra's design objects
// (mirrored for a back side), fitted into `size` pixels on white.
QImage RenderPaperPreview(const TPaperInfo& paper, const TImagePaperInfo* design, bool mirrored,
                          QSize size);

// The preview paper's orientation: the paper turned so that its first face (the paper
// itself without faces) is wider than high when `landscape`, higher than wide otherwise.
void OrientPaper(TPaperInfo& paper, bool landscape);
