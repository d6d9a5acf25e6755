#pragma once
// Albums made from catalogue papers, and settings made over all of an album's photos.

class TLabelData;
class TPaperInfo;
class TPapersV2;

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
