#pragma once
// Albums made from catalogue papers, and settings made over all of an album's photos.

#include <QString>
#include <memory>
#include <optional>

class TLabelData;
class TPaperInfo;
class TPapersV2;

// The paper of a new document: a copy of the catalogue's paper named `name` (the first
// paper when there is no such paper; null for an empty catalogue) in the orientation
// `landscape`. Without one, the orientation in which its first face (the paper itself
// when it has none) is wider than high.
std::unique_ptr<TPaperInfo> NewDocumentPaper(const TPapersV2& catalogue, const QString& name,
                                             std::optional<bool> landscape);
// Whether sheets of `paper` are designed separately: always for a free paper, else
// `designSetting`.
bool NewDocumentSeparatelyDesign(const TPaperInfo& paper, bool designSetting);

// Turns a document fresh from its constructor into the program's new document: both
// covers marked as laid out, page 1 on `paper` with its extras and not yet laid out, page 1
// current and the document unmodified.
void SetUpNewDocument(TLabelData& data, const TPapersV2& catalogue, const TPaperInfo& paper,
                      bool separatelyDesign);

// Makes `paper` the current sheet's paper, with the extras (paper, image and album extra)
// the catalogue keeps for it; extras the catalogue lacks are emptied.
void SetSheetPaperFromCatalogue(TLabelData& data, const TPapersV2& catalogue,
                                const TPaperInfo& paper);

// Turns a document fresh from its constructor into a new album: both covers on `cover`
// (the default paper when null) and marked as laid out, page 1 on `page` and laid out when
// it is first shown; the front cover is current and the document unmodified.
void SetUpNewAlbum(TLabelData& data, const TPapersV2& catalogue, const TPaperInfo& page,
                   const TPaperInfo* cover);

// Gives every album photo of one sheet (every sheet when `sheet` is negative) the automatic
// correction `filter`; only sheets where a photo changed are written. Answers how many.
// The last sheet looked at is left current.
int SetPhotoCorrection(TLabelData& data, int filter, int sheet = -1);
