/*
 * Puts library content on the layout editor's face: figures as new alpha-mask objects, backgrounds
 * as tiled patterns on the face's background objects, and covers built from a sheet of another
 * album file. Figures and new backgrounds are inserted through editor.InsertNew, while changes to
 * existing backgrounds are recorded per object inside one history group. ApplyCoverDesign reads
 * the whole design before it touches the album. It then clears the edit history, selects the cover
 * sheet, copies paper settings onto it when the sheet has no face, scales the design's objects
 * from the design face to the cover face and saves them as the cover sheet's face.
 */
#include "editor/ContentPlacement.h"

#include "album/AlbumSequenceContext.h"
#include "album/CoverScaling.h"
#include "album/LabelData.h"
#include "album/Messages.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "drawing/ActionList.h"
#include "drawing/DOGroup.h"
#include "drawing/DrawSite.h"
#include "drawing/ObjectSetUtils.h"
#include "editor/ContentMessages.h"
#include "editor/LayoutEditor.h"
#include "imaging/color/ColorFill.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/PictureLoader.h"
#include "objects/AlphaMaskObject.h"
#include "objects/BackImage.h"
#include "objects/ImageObjectClasses.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"

#include <QImage>
#include <QScopeGuard>
#include <memory>

namespace {

// Collects the site's background images that are outside the design layer group; these are the
// ones a background change repaints.
std::vector<TLOBackImage*> faceBackgrounds(TDrawSite& site) {
    std::vector<TLOBackImage*> list;
    for (int i = 0; i < site.ControlCount(); ++i)
        if (auto* b = dynamic_cast<TLOBackImage*>(site.Controls(i));
            b && b->LayerGroup() != kDesignLayerGroup)
            list.push_back(b);
    return list;
}

void setPattern(TLOBackImage& back, const TPictureEx& picture) {
    back.Image()->Assign(picture);  // makes the fill a bitmap fill
    // The pattern is tiled, without a shift between rows.
    back.FillColor()->SetTile(true);
    back.FillColor()->SetTileShift(false);
}

// Moves a rectangle to the origin and keeps its size, so the design face and the cover face are
// compared by size only. A face at (100, 50) sized 400 by 300 becomes (0, 0, 400, 300).
TRect atOrigin(const TRect& r) {
    return {0, 0, r.Width(), r.Height()};
}

}  // namespace

std::optional<QColor> FigureColour(const QString& previewFile) {
    // A file that cannot be read gives a null image of zero size. The loops then do not run, n
    // stays 0 and the result is nothing.
    const QImage image = QImage(previewFile).convertToFormat(QImage::Format_RGB32);
    qint64 r = 0, g = 0, b = 0, n = 0;
    // Every second pixel in each direction is sampled, a quarter of the image: a 100 by 100
    // preview gives 2,500 samples.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            // A pixel whose channel sum is at least 705 counts as near white and is skipped. For
            // example, 240, 230, 235 sums to 705 and is skipped.
            if (qRed(p) + qGreen(p) + qBlue(p) >= 3 * 235) continue;
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    if (n == 0) return std::nullopt;
    // Integer division truncates each average: a red sum of 301 over 2 samples gives 150.
    return QColor(int(r / n), int(g / n), int(b / n));
}

TDrawObject* PlaceFigure(TLayoutEditor& editor, const QString& file, std::optional<QColor> fill) {
    TPictureEx picture;
    LoadPicture(picture, file);
    auto figure = std::make_unique<TLOAlphaMask>();
    figure->SetPicture(&picture);
    if (fill) {
        TColorSpec colour;
        colour.SetKind(cskSolid);
        // Red goes in the low byte, green in the next and blue in the third, so pure red 255, 0, 0
        // becomes 0x0000FF.
        colour.SetColor(TColor(fill->red() | fill->green() << 8 | fill->blue() << 16));
        figure->SetFillColor(&colour);
    }
    // The object takes its picture's size before it is inserted and fitted to the site.
    figure->FitToPicture();
    TDrawSite& site = editor.Site();
    TDrawObject* placed = editor.InsertNew(std::move(figure));
    FitNewObject(*placed, site);
    site.UpdateObjectBounds(*placed);
    site.UpdateHandles();
    return placed;
}

void PlaceBackground(TLayoutEditor& editor, const QString& file) {
    TPictureEx picture;
    LoadPicture(picture, file);
    TDrawSite& site = editor.Site();
    const auto backgrounds = faceBackgrounds(site);
    if (backgrounds.empty()) {
        // The program's new background: white, over the face, not selectable.
        auto made = NewImageObject(QStringLiteral("TLOBackImage"), &site);
        auto* back = dynamic_cast<TLOBackImage*>(made.get());
        // If the created object is not a TLOBackImage, nothing is inserted.
        if (!back) return;
        setPattern(*back, picture);
        TDrawObject* placed = editor.InsertNew(std::move(made));
        // The new background is made unselected before the handles are updated.
        placed->SetSelected(false);
        site.UpdateHandles();
    } else {
        // The group makes all of the following background changes a single history step.
        THistoryGroup group(msg::backgroundChangeStep());
        for (TLOBackImage* back : backgrounds) {
            // The record is taken before the pattern changes and committed after it, so it
            // brackets the change to this one object.
            auto record = std::make_unique<TDOChangeAction>(*back);
            setPattern(*back, picture);
            TDOChangeAction::Commit(std::move(record));
        }
        site.SetModified(true);
    }
    // The whole site is repainted in either branch.
    site.InvalidateRect({0, 0, site.Width(), site.Height()});
}

TFaceInfo CoverFaceFilter(const TLabelData& data, bool front) {
    TFaceInfo face;
    // Face 0 of the current sheet's paper supplies the face; only its purpose is overwritten.
    data.LayoutPaper().GetFaceInfo(0, face);
    face.FacePurpose = front ? QStringLiteral("FrontCover") : QStringLiteral("BackCover");
    return face;
}

bool ApplyCoverDesign(TLayoutEditor& editor, bool front, const TCoverChooser& choose) {
    TLabelData& data = editor.Data();
    const bool exists = front ? data.FrontCover : data.BackCover;
    // If the user declines to overwrite, the function returns before the face is stored and before
    // the chooser runs.
    if (exists && AppMessageBox(msg::overwriteCoverQuestion(), {mbYes, mbNo}) != mbYes)
        return false;
    editor.StoreFaceIfChanged();
    const TCoverChoice choice =
        choose ? choose(CoverFaceFilter(data, front), exists) : TCoverChoice{};
    if (choice.result == TCoverChoice::Result::Cancel) return false;
    // The guard is set up only after an answer that is not Cancel, so the sheet is shown on every
    // later return, including the failed sheet check.
    const auto shown = qScopeGuard([&] { editor.ShowSheet(); });
    if (choice.result == TCoverChoice::Result::Remove) {
        TActionList::Instance().Clear();
        RemoveCover(editor, front);
        return true;
    }

    // The design's objects and its face, read before anything of the album changes.
    TLabelData design;
    design.LoadFromFile(choice.file);
    // A sheet out of range returns false before the history or the album is touched.
    if (choice.sheet < 0 || choice.sheet >= design.SheetCount()) return false;
    design.SelectSheet(choice.sheet);
    const TRect from = atOrigin(design.LayoutPaper().GetFaceRect(choice.face));
    TDOList loaded;
    design.LoadFaceObjects(choice.face, loaded);
    // Ownership of the loaded objects moves into `objects`, and the list is then cleared so that
    // it holds no pointers to them.
    std::vector<std::unique_ptr<TDrawObject>> objects = loaded.TakeOwned();
    loaded.Clear();

    TActionList::Instance().Clear();
    const int start = data.CurrentSheet();
    const int cover = coverSheet(front);
    // A cover sheet without a face of its own takes the paper and extras of the sheet
    // the command started on.
    data.SelectSheet(cover);
    // Paper is copied only when the cover sheet has no face and the command started on another
    // sheet. When the editor was already on the cover sheet there is no other sheet to copy from.
    if (data.LayoutPaper().GetFaceCount() < 1 && start != cover) {
        data.SelectSheet(start);
        // The clones are taken while the start sheet is selected, because these accessors read
        // whichever sheet is selected.
        const std::unique_ptr<TPaperInfo> paper = data.SheetPaper().Clone();
        const auto extra = data.PaperExtra().Clone();
        const auto image = data.ImageExtra().Clone();
        const auto album = data.AlbumExtra().Clone();
        data.SelectSheet(cover);
        data.SetSheetPaper(*paper);
        data.SetPaperExtra(dynamic_cast<const TExPaperInfo*>(extra.get()));
        data.SetImageExtra(dynamic_cast<const TImagePaperInfo*>(image.get()));
        data.SetAlbumExtra(dynamic_cast<const TExAlbumInfo*>(album.get()));
    }
    const TRect to = atOrigin(data.LayoutPaper().GetFaceRect(0));
    std::vector<TDrawObject*> raw;
    // `raw` only borrows the objects; `objects` keeps owning them, in their loaded order.
    for (const auto& o : objects) raw.push_back(o.get());
    ScaleObjectsToFace(raw, from, to);
    for (TDrawObject* o : raw) data.PlaceBackground(*o);
    SaveSheetFace(data, cover, raw);
    data.FaceInit = true;
    editor.SetCoverDesigned(front, true);
    return true;
}
