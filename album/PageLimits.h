#pragma once
// How many pages (the sheets after the two covers, album/SheetRoles.h) an album paper allows.

#include <QString>
#include <optional>

class TLabelData;
class TPaperInfo;

// Papers of the photo-album group, and among them the covers.
bool IsAlbumPaper(const TPaperInfo& paper);
bool IsCoverPaper(const TPaperInfo& paper);
// 1 for an album cover paper, 6 for a two-page spread paper, 12 for other album papers;
// 0 (no limit) for papers outside the photo-album group.
int PageLimit(const TPaperInfo& paper);
// The document's pages: sheets minus the two covers.
int PageCount(const TLabelData& data);
// Null when another page may be added to the document with the current sheet's paper,
// else the message that refuses it.
std::optional<QString> PageLimitMessage(const TLabelData& data);
// Whether a page may be inserted after the current sheet: never on a cover paper; on a
// two-page spread paper while there are fewer than 8 sheets, on other album papers fewer
// than 14; on papers outside the album group only after a page.
bool CanInsertPage(const TLabelData& data);
// Whether the current sheet may be deleted: not on a cover paper; a page while there are
// more than 3 sheets, or a cover that has been designed.
bool CanDeletePage(const TLabelData& data);
// Raises the page limit message, or the refusal when CanInsertPage says no.
void CheckPageInsert(const TLabelData& data);
// Adds a page directly after the current sheet (or after `after` when given) and makes it
// current, as the layout window does; refused with the limit message (raised).
void AddPage(TLabelData& data, int after = -1);
