/*
 * Sets up the sheets of a fresh album or document from a paper catalogue, picks the starting
 * paper, and batch-sets the correction filter of album photos. SetSheetPaper, FaceInit and the
 * extras act only on the current sheet, so every function here selects each sheet before changing
 * it. Both setup functions end by clearing the modified flag, so a freshly built document is not
 * reported as changed.
 */
#include "album/NewAlbum.h"

#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "drawing/DOList.h"
#include "objects/AlbumPhoto.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/FreePaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PapersV2.h"

#include <QScopeGuard>

void SetSheetPaperFromCatalogue(TLabelData& data, const TPapersV2& catalogue,
                                const TPaperInfo& paper) {
    data.SetSheetPaper(paper);
    // Each extra is looked up by the paper's name in one catalogue store. A result of another
    // type, or a missing one, becomes null through dynamic_cast, and the setter then empties that
    // extra.
    const auto extra = [&](const QString& store) {
        return catalogue.LoadPaperExtra(store, paper.PaperName());
    };
    const auto ex = extra(TPapersV2::ExtraInfos);
    data.SetPaperExtra(dynamic_cast<const TExPaperInfo*>(ex.get()));
    const auto image = extra(TPapersV2::PaperImages);
    data.SetImageExtra(dynamic_cast<const TImagePaperInfo*>(image.get()));
    const auto album = extra(TPapersV2::ExtraAlbumInfo);
    data.SetAlbumExtra(dynamic_cast<const TExAlbumInfo*>(album.get()));
}

void SetUpNewAlbum(TLabelData& data, const TPapersV2& catalogue, const TPaperInfo& page,
                   const TPaperInfo* cover) {
    // Both cover sheets are marked FaceInit. They take the cover paper only when one is given;
    // otherwise they keep the paper they already have.
    for (const int sheet : {kFrontCoverSheet, kBackCoverSheet}) {
        data.SelectSheet(sheet);
        if (cover) SetSheetPaperFromCatalogue(data, catalogue, *cover);
        data.FaceInit = true;
    }
    data.SelectSheet(kFirstPageSheet);
    SetSheetPaperFromCatalogue(data, catalogue, page);
    data.FaceInit = false;
    // The album finishes with the front cover as the current sheet, whereas SetUpNewDocument
    // leaves the first page current.
    data.SelectSheet(kFrontCoverSheet);
    data.SetModified(false);
}

std::unique_ptr<TPaperInfo> NewDocumentPaper(const TPapersV2& catalogue, const QString& name,
                                             std::optional<bool> landscape) {
    // An empty catalogue yields null. An empty or unknown name falls back to the catalogue's first
    // paper.
    if (catalogue.Count() == 0) return nullptr;
    const int found = name.isEmpty() ? -1 : catalogue.IndexOfPaper(name);
    auto paper = catalogue.Papers(found >= 0 ? found : 0)->Clone();
    // Without a given orientation, it is taken from face 0, or from the whole paper when there are
    // no faces. For example, a face 200 wide and 100 high keeps the paper's current Landscape
    // value, while a taller face flips it.
    if (!landscape) {
        const TRect r = paper->GetFaceCount() > 0 ? paper->GetFaceBounds(0)
                                                  : TRect{0, 0, paper->Width(), paper->Height()};
        landscape = r.Width() > r.Height() ? paper->Landscape() : !paper->Landscape();
    }
    paper->SetLandscape(*landscape);
    return paper;
}

bool NewDocumentSeparatelyDesign(const TPaperInfo& paper, bool designSetting) {
    // A free paper always gets separate design; any other paper follows the setting.
    return dynamic_cast<const TFreePaperInfo*>(&paper) != nullptr || designSetting;
}

void SetUpNewDocument(TLabelData& data, const TPapersV2& catalogue, const TPaperInfo& paper,
                      bool separatelyDesign) {
    for (const int sheet : {kFrontCoverSheet, kBackCoverSheet}) {
        data.SelectSheet(sheet);
        data.FaceInit = true;
    }
    data.SelectSheet(kFirstPageSheet);
    data.FaceInit = false;
    SetSheetPaperFromCatalogue(data, catalogue, paper);
    data.SeparatelyDesign = separatelyDesign;
    data.SetModified(false);
}

int SetPhotoCorrection(TLabelData& data, int filter, int sheet) {
    // A negative sheet means every sheet. Only face 0 of each sheet is examined, and the last
    // sheet processed stays selected.
    const int first = sheet >= 0 ? sheet : 0;
    const int last = sheet >= 0 ? sheet : data.SheetCount() - 1;
    int written = 0;
    for (int s = first; s <= last; ++s) {
        data.SelectSheet(s);
        TDOList list;
        // The guard frees the loaded objects on every path, including the `continue` taken for
        // unchanged sheets.
        const auto free = qScopeGuard([&] { list.FreeAll(); });
        data.LoadFaceObjects(0, list);
        bool changed = false;
        for (TDrawObject* o : list)
            if (auto* p = dynamic_cast<TLOAlbumPhoto*>(o);
                p && p->NormalizeFilter()->FilterNo() != filter) {
                p->NormalizeFilter()->SetFilterNo(filter);
                changed = true;
            }
        if (!changed) continue;
        // LoadFaceObjects gives the objects back-most first, but SaveFaceObjects expects them
        // front-most first.
        list.Reverse();  // front-most first
        data.SaveFaceObjects(0, list);
        ++written;
    }
    return written;
}
