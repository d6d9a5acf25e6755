/*
 * Holds the paper editor's state between its pages and the catalogue. The constructor copies the
 * model paper into one of two layouts, grid or free, chosen once, and loads the paper's three
 * extras. gatherPage1 writes the public page 1 fields into both layouts and the extras. EnterPage3
 * makes working copies of the current layout and the image extra, which the face edits change and
 * CheckPage3 validates. FinishPage3 copies them back, and Store writes the result paper and
 * extras, so the calls must run in that order.
 */
#include "paper/PaperEditorModel.h"

#include "paper/Messages.h"
#include "paper/PaperErrors.h"
#include "paper/PapersV2.h"
#include "platform/ShiftJis.h"

#include <algorithm>
#include <cmath>

// Reads millimetres and returns tenths of a millimetre, rounded to the nearest: 12.34 gives 123
// and 12.36 gives 124. The bounds are in tenths too. Text that is not a number, or is infinite or
// NaN, gives nothing.
std::optional<int> ParseMillimetres(const QString& text, int minimum, int maximum) {
    bool ok = false;
    const double mm = text.trimmed().toDouble(&ok);
    // Values beyond 1e8 mm are refused before scaling, so mm × 10 converts into an int.
    if (!ok || !std::isfinite(mm) || std::abs(mm) > 1e8) return std::nullopt;
    const int tenths = int(std::lround(mm * 10));
    if (tenths < minimum || tenths > maximum) return std::nullopt;
    return tenths;
}

// Converts tenths back to text with one decimal: 123 gives "12.3" and 5 gives "0.5".
QString FormatMillimetres(int tenths) {
    return QString::number(tenths / 10.0, 'f', 1);
}

QString ProposePaperName(const TPapers& papers) {
    // The catalogue holds finitely many papers, so the loop ends. With the names for 1 and 2
    // taken, it returns the one for 3.
    for (int n = 1;; ++n) {
        const QString name = msg::userPaperName(n);
        if (papers.IndexOfPaper(name) < 0) return name;
    }
}

namespace {

TFaceInfo faceInfoOf(const TRect& rect, const FaceSettings& s) {
    TFaceInfo f;
    f.FaceRect = rect;
    f.FaceShape = s.shape;
    f.FacePurpose = s.purpose;
    f.FaceMargin = s.margin;
    f.RoundSize = s.roundSize;
    f.CenterShape = s.centerShape;
    f.CutCenterWidth = s.cutCenterWidth;
    f.CutCenterHeight = s.cutCenterHeight;
    return f;
}

FaceSettings settingsOf(const TFaceInfo& f) {
    FaceSettings s;
    s.shape = f.FaceShape;
    s.purpose = f.FacePurpose;
    s.margin = f.FaceMargin;
    s.roundSize = f.RoundSize;
    s.centerShape = f.CenterShape;
    s.cutCenterWidth = f.CutCenterWidth;
    s.cutCenterHeight = f.CutCenterHeight;
    return s;
}

template <class Extra>
std::unique_ptr<Extra> loadExtra(const TPapersV2& catalogue, const QString& store,
                                 const QString& paperName) {
    std::unique_ptr<Extra> result;
    // A loaded extra of another type is destroyed with loaded. Otherwise ownership moves to result
    // through release and reset. Both a wrong-typed and a missing extra become a default one,
    // named after the paper so that Store can write it.
    if (auto loaded = catalogue.LoadPaperExtra(store, paperName))
        if (auto* typed = dynamic_cast<Extra*>(loaded.get())) {
            loaded.release();
            result.reset(typed);
        }
    if (!result) result = std::make_unique<Extra>();
    result->SetPaperName(paperName);
    return result;
}

void appendOnce(QStringList& list, const QString& text) {
    if (!text.isEmpty() && !list.contains(text)) list << text;
}

}  // namespace

TPaperEditorModel::TPaperEditorModel(const TPapersV2& catalogue, const TPaperInfo& model,
                                     bool newPaper, bool maintenance,
                                     TPrinterPaperList printerPapers)
    : catalogue_(catalogue),
      newPaper_(newPaper),
      maintenance_(maintenance),
      modelName_(model.PaperName()),
      printerPapers_(std::move(printerPapers)),
      grid_(std::make_unique<TMatrixPaperInfo>()),
      gridPage_(std::make_unique<TMatrixPaperInfo>()),
      free_(std::make_unique<TFreePaperInfo>()),
      freePage_(std::make_unique<TFreePaperInfo>()),
      imagePage_(std::make_unique<TImagePaperInfo>()) {
    // A free-layout model edits as Free, and any other as Grid. The other layout's object starts
    // empty; gatherPage1 fills its page 1 values.
    layout_ = dynamic_cast<const TFreePaperInfo*>(&model) ? TPaperLayout::Free : TPaperLayout::Grid;
    if (layout_ == TPaperLayout::Grid)
        grid_->Assign(model);
    else
        free_->Assign(model);
    paperExtra_ = loadExtra<TExPaperInfo>(catalogue, TPapersV2::ExtraInfos, modelName_);
    imageExtra_ = loadExtra<TImagePaperInfo>(catalogue, TPapersV2::PaperImages, modelName_);
    albumExtra_ = loadExtra<TExAlbumInfo>(catalogue, TPapersV2::ExtraAlbumInfo, modelName_);

    purposes_.Assign(catalogue.PurposeList());
    catalogue.ReadGlobalText(TPapersV2::PhotoSizeInfo, photoSizes_);
    photoSizes_.removeAll(QString());

    Name = newPaper ? ProposePaperName(catalogue) : model.PaperName();
    Group = model.GroupName();
    Width = model.Width();
    Height = model.Height();
    // A paper with no stored company shows the unset text, so the maker check in Page1Error does
    // not fire merely because the extra is empty.
    Maker = paperExtra_->Company.isEmpty() ? msg::unsetCompany() : paperExtra_->Company;
    ReadOnly = maintenance;
    originalPurpose_ = paperExtra_->Purpose;
    PurposeText = originalPurpose_;
    LeftMargin = albumExtra_->LeftMargin();
    CanReverse = albumExtra_->CanReverse;
    PaperMemo = albumExtra_->PaperMemo;
    FullPaint = albumExtra_->FullPaint;
    PhotoSize = albumExtra_->PhotoSize;
    LabelFixed = albumExtra_->LabelFixed;
}

TPaperEditorModel::~TPaperEditorModel() = default;

QStringList TPaperEditorModel::GroupChoices() const {
    // Each paper's own group is added once, so groups that papers use but the catalogue's list
    // lacks are offered too.
    QStringList groups = catalogue_.GroupList();
    for (int i = 0; i < catalogue_.Count(); ++i)
        appendOnce(groups, catalogue_.Papers(i)->GroupName());
    return groups;
}

QStringList TPaperEditorModel::MakerChoices() const {
    QStringList companies, purposes;
    // Both lists are always collected; MakerChoices keeps the companies and PurposeChoices the
    // purposes.
    catalogue_.CollectCompaniesAndPurposes(companies, purposes);
    return companies;
}

QStringList TPaperEditorModel::PurposeChoices() const {
    QStringList companies, purposes;
    catalogue_.CollectCompaniesAndPurposes(companies, purposes);
    return purposes;
}

QStringList TPaperEditorModel::SheetChoices() const {
    QStringList names;
    for (const TPrinterPaper& p : printerPapers_) names << p.Name;
    names << msg::otherSheet();
    return names;
}

int TPaperEditorModel::SheetIndex() const {
    // The first printer paper whose size equals Width × Height wins. With none, the printer-paper
    // count is returned, which is the index of the trailing "other" entry in SheetChoices.
    for (size_t i = 0; i < printerPapers_.size(); ++i)
        if (printerPapers_[i].Size == QSize(Width, Height)) return int(i);
    return int(printerPapers_.size());
}

QString TPaperEditorModel::SheetText() const {
    return SheetChoices().value(SheetIndex());
}

void TPaperEditorModel::ChooseSheet(int index) {
    // The "other" entry and any index out of range leave the size unchanged.
    if (index < 0 || size_t(index) >= printerPapers_.size()) return;
    Width = printerPapers_[size_t(index)].Size.width();
    Height = printerPapers_[size_t(index)].Size.height();
}

QString TPaperEditorModel::Page1Error() const {
    // Only the first failing check is reported. The duplicate check applies only to new papers, so
    // an edited paper may keep its own name.
    if (Name.isEmpty()) return msg::enterPaperName();
    // A name the catalogue's character set cannot hold would be stored with "?" in place
    // of those characters and could then equal another paper's name.
    if (!platform::isCp932Representable(Name)) return msg::paperNameNotStorable();
    if (Maker.isEmpty()) return msg::enterMakerName();
    if (Group.isEmpty()) return msg::enterPaperGroup();
    if (newPaper_ && catalogue_.IndexOfPaper(Name) >= 0) return msg::paperNameExists();
    return {};
}

void TPaperEditorModel::gatherPage1() {
    // Both layouts get the page 1 values, so a later switch of layout keeps the name, group, size
    // and read-only state. The other layout also takes the current one's orientation.
    TPaperInfo& current = layout_ == TPaperLayout::Grid ? static_cast<TPaperInfo&>(*grid_)
                                                        : static_cast<TPaperInfo&>(*free_);
    TPaperInfo& other = layout_ == TPaperLayout::Grid ? static_cast<TPaperInfo&>(*free_)
                                                      : static_cast<TPaperInfo&>(*grid_);
    current.SetPaperName(Name);
    current.SetGroupName(Group);
    current.SetWidth(Width);
    current.SetHeight(Height);
    current.SetReadOnly(ReadOnly);
    other.SetReadOnly(current.ReadOnly());
    other.SetLandscape(current.Landscape());
    other.SetPaperName(Name);
    other.SetGroupName(Group);
    other.SetWidth(Width);
    other.SetHeight(Height);

    paperExtra_->SetPaperName(Name);
    paperExtra_->Company = Maker;
    // The purpose stays as it was unless the purpose field (offered with the maintenance
    // switch) was changed.
    paperExtra_->Purpose =
        maintenance_ && PurposeText != originalPurpose_ ? PurposeText : originalPurpose_;
    imageExtra_->SetPaperName(Name);
    albumExtra_->SetPaperName(Name);
    albumExtra_->SetLeftMargin(LeftMargin);
    albumExtra_->CanReverse = CanReverse;
    // The memo is taken only with the maintenance switch; otherwise the loaded memo stays.
    if (maintenance_) albumExtra_->PaperMemo = PaperMemo;
    albumExtra_->FullPaint = FullPaint;
}

void TPaperEditorModel::AcceptPage1() {
    // The fields are gathered before the check, so the model holds the edits even when EPaperError
    // is thrown.
    gatherPage1();
    const QString error = Page1Error();
    if (!error.isEmpty()) throw EPaperError(error);
}

// A face 5 wide, when kDefaultCutCenter is larger, gets a hole of 5. A face with width 0 still
// gets 1.
int TPaperEditorModel::clampedHole(int width, int height) const {
    // The usual hole, but never larger than the face it is cut from.
    return std::max(1, std::min({FaceSettings::kDefaultCutCenter, width, height}));
}

void TPaperEditorModel::defaultGrid(TMatrixPaperInfo& p) const {
    // Proposes a 2 × 3 grid. For a 2100 × 2970 paper, faces are 700 × 742, top offset and bottom
    // margin are 148, and left offset and right margin are 233.
    const int w = p.Width(), h = p.Height();
    p.FaceCountX = 2;
    p.FaceCountY = 3;
    p.FaceWidth = w / 3;
    p.FaceHeight = h / 4;
    p.TopOffset = p.BottomMargin = (h / 4) / 5;
    p.LeftOffset = p.RightMargin = w / 9;
    const int hole = clampedHole(p.FaceWidth, p.FaceHeight);
    p.Face.cutCenterWidth = p.Face.cutCenterHeight = hole;
}

TRect TPaperEditorModel::defaultFreeRect() const {
    // Half the width and a quarter of the height, centred. On 2100 × 2970 this gives left 525, top
    // 1114, right 1575, bottom 1856. The size is freePage_'s, which EnterPage3 copies from the
    // free layout.
    const int w = freePage_->Width(), h = freePage_->Height();
    const int fw = w / 2, fh = h / 4;
    const int left = w / 2 - fw / 2, top = h / 2 - fh / 2;
    return {left, top, left + fw, top + fh};
}

void TPaperEditorModel::EnterPage3() {
    // Page 3 works on fresh copies, so nothing reaches the result before FinishPage3, and a second
    // EnterPage3 drops unfinished edits. A grid with no faces gets the default grid.
    imagePage_->Assign(*imageExtra_);
    PhotoSize = albumExtra_->PhotoSize;
    LabelFixed = albumExtra_->LabelFixed;
    if (layout_ == TPaperLayout::Grid) {
        gridPage_ = std::make_unique<TMatrixPaperInfo>();
        gridPage_->Assign(*grid_);
        gridPage_->SetLandscape(false);
        if (gridPage_->GetFaceCount() == 0) defaultGrid(*gridPage_);
    } else {
        freePage_ = std::make_unique<TFreePaperInfo>();
        freePage_->Assign(*free_);
        freePage_->SetLandscape(false);
        // A free paper with no faces gets one centred face, and the first face is picked.
        if (freePage_->GetFaceCount() == 0) {
            const TRect r = defaultFreeRect();
            FaceSettings s;
            s.cutCenterWidth = s.cutCenterHeight = clampedHole(r.Width(), r.Height());
            freePage_->AddFace(r, s);
        }
        picked_ = 0;
    }
}

const TPaperInfo& TPaperEditorModel::Page3Paper() const {
    if (layout_ == TPaperLayout::Grid) return *gridPage_;
    return *freePage_;
}

TPaperInfo& TPaperEditorModel::Page3Paper() {
    if (layout_ == TPaperLayout::Grid) return *gridPage_;
    return *freePage_;
}

QStringList TPaperEditorModel::PurposeNames() const {
    QStringList names;
    for (int i = 0; i < purposes_.Count(); ++i) names << purposes_.Items(i)->DisplayName;
    return names;
}

int TPaperEditorModel::PurposeIndexOf(const QString& id) const {
    return purposes_.IndexOfPurpose(id);
}

std::vector<TFaceShape> TPaperEditorModel::ShapesFor(int purposeIndex) const {
    // Bit s of a purpose's ShapeMask allows shape s. With bits 0 and 2 set, only shapes 0 and 2
    // are offered. A zero mask, or an index outside the list, allows every shape from fsRect to
    // fsBarrelCD.
    const TFaceShapes mask = purposeIndex >= 0 && purposeIndex < purposes_.Count()
                                 ? purposes_.Items(purposeIndex)->ShapeMask
                                 : TFaceShapes(0);
    std::vector<TFaceShape> shapes;
    for (int s = fsRect; s <= fsBarrelCD; ++s)
        if (mask == 0 || (mask & (1u << s))) shapes.push_back(TFaceShape(s));
    return shapes;
}

TFaceShape TPaperEditorModel::ShapeAfterPurpose(int purposeIndex, TFaceShape previous) const {
    const auto shapes = ShapesFor(purposeIndex);
    // The previous shape stays when the purpose allows it or the list is empty; otherwise the
    // first allowed shape replaces it.
    if (shapes.empty() || std::find(shapes.begin(), shapes.end(), previous) != shapes.end())
        return previous;
    return shapes.front();
}

TFaceInfo TPaperEditorModel::PageFace() const {
    // A grid is described by its first cell, placed at the offsets with the grid's face size. A
    // free layout uses the picked face, and an invalid pick gives a default face.
    if (layout_ == TPaperLayout::Grid) {
        const TMatrixPaperInfo& g = *gridPage_;
        return faceInfoOf(
            {g.LeftOffset, g.TopOffset, g.LeftOffset + g.FaceWidth, g.TopOffset + g.FaceHeight},
            g.Face);
    }
    if (picked_ < 0 || picked_ >= freePage_->GetFaceCount()) return {};
    const TFaceItem& item = *freePage_->Faces().Items(picked_);
    return faceInfoOf(item.Rect, item.Face);
}

void TPaperEditorModel::SetPagePurpose(int purposeIndex) {
    // The shape changes only when the new purpose does not allow the current one.
    if (purposeIndex < 0 || purposeIndex >= purposes_.Count()) return;
    TFaceInfo face = PageFace();
    face.FacePurpose = purposes_.Items(purposeIndex)->ID;
    face.FaceShape = ShapeAfterPurpose(purposeIndex, face.FaceShape);
    if (layout_ == TPaperLayout::Grid)
        gridPage_->Face = settingsOf(face);
    else
        SetPickedFace(face);
}

void TPaperEditorModel::SetPickedFace(const TFaceInfo& face) {
    if (layout_ == TPaperLayout::Grid) {
        gridPage_->Face = settingsOf(face);
        return;
    }
    // On a grid only the settings are kept; the rectangle is ignored, since cell places come from
    // the grid's offsets. A pick outside the list changes nothing.
    if (picked_ < 0 || picked_ >= freePage_->GetFaceCount()) return;
    TFaceItem& item = *freePage_->Faces().Items(picked_);
    item.Rect = face.FaceRect;
    item.Face = settingsOf(face);
}

void TPaperEditorModel::PickFace(int index) {
    if (index >= 0 && index < freePage_->GetFaceCount()) picked_ = index;
}

void TPaperEditorModel::AddFace() {
    // The new face is centred, gets a hole fitted to it, and becomes the picked face.
    const TRect r = defaultFreeRect();
    FaceSettings s;
    s.cutCenterWidth = s.cutCenterHeight = clampedHole(r.Width(), r.Height());
    freePage_->AddFace(r, s);
    picked_ = freePage_->GetFaceCount() - 1;
}

bool TPaperEditorModel::DeleteFace() {
    const int count = freePage_->GetFaceCount();
    // The only face cannot be deleted, so a free paper keeps at least one. Deleting the last item
    // moves the pick to the new last one.
    if (count < 2 || picked_ < 0 || picked_ >= count) return false;
    freePage_->Faces().Delete(picked_);
    if (picked_ >= freePage_->GetFaceCount()) picked_ = freePage_->GetFaceCount() - 1;
    return true;
}

void TPaperEditorModel::ImportPattern(const TAlbumImport& import, const QString& fileName) {
    // The import fills a copy, so if it throws, the page's image extra stays as it was.
    TImagePaperInfo read;
    read.Assign(*imagePage_);
    import(read, fileName);
    imagePage_->Assign(read);
}

void TPaperEditorModel::ClearPattern() {
    imagePage_->ClearFaces();
}

TFaceCheck TPaperEditorModel::CheckPage3() const {
    const TPaperInfo& paper = Page3Paper();
    // Faces outside the paper are reported before overlaps, each with the index of the first
    // offending face. A default result means both checks passed.
    if (const int i = TPapers::FindFaceOutsidePaper(paper); i >= 0)
        return {TFaceCheck::Outside, i, msg::faceOutsidePaper()};
    if (const int i = TPapers::FindOverlappingFace(paper); i >= 0)
        return {TFaceCheck::Overlap, i, msg::facesOverlap()};
    return {};
}

void TPaperEditorModel::FinishPage3() {
    TPaperInfo& target = layout_ == TPaperLayout::Grid ? static_cast<TPaperInfo&>(*grid_)
                                                       : static_cast<TPaperInfo&>(*free_);
    // The faces are edited in portrait orientation; the paper keeps its own.
    const bool landscape = target.Landscape();
    target.Assign(Page3Paper());
    target.SetLandscape(landscape);
    // The image extra takes the page copy and is named after the result paper.
    imageExtra_->Assign(*imagePage_);
    imageExtra_->SetPaperName(target.PaperName());
    albumExtra_->PhotoSize = PhotoSize;
    albumExtra_->LabelFixed = LabelFixed;
}

const TPaperInfo& TPaperEditorModel::ResultPaper() const {
    if (layout_ == TPaperLayout::Grid) return *grid_;
    return *free_;
}

void TPaperEditorModel::Store(TPapersV2& catalogue) const {
    // Only the layout chosen at construction is stored, and the paper is stored before its extras.
    const TPaperInfo& paper = ResultPaper();
    catalogue.StorePaper(paper);
    // An empty extra removes one stored before.
    catalogue.StorePaperExtra(TPapersV2::ExtraInfos, *paperExtra_);
    catalogue.StorePaperExtra(TPapersV2::PaperImages, *imageExtra_);
    catalogue.StorePaperExtra(TPapersV2::ExtraAlbumInfo, *albumExtra_);
}
