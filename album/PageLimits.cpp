/*
 * Decides how many pages an album paper allows from its group and paper names, and guards page
 * insertion and deletion by the current sheet's paper and role. PageLimitMessage supplies the
 * refusal text, and CanInsertPage adds the cover and sheet-role rules. CheckPageInsert and AddPage
 * raise the limit message before anything changes.
 */
#include "album/PageLimits.h"

#include "album/LabelData.h"
#include "album/Messages.h"
#include "album/SheetRoles.h"
#include "paper/PaperInfo.h"
#include "platform/Exception.h"

bool IsAlbumPaper(const TPaperInfo& paper) {
    return paper.GroupName().contains(QStringLiteral("フォトアルバム"));
}

bool IsCoverPaper(const TPaperInfo& paper) {
    return paper.PaperName().contains(QStringLiteral("表紙"));
}

int PageLimit(const TPaperInfo& paper) {
    if (!IsAlbumPaper(paper)) return 0;
    if (IsCoverPaper(paper)) return 1;
    return paper.PaperName().contains(QStringLiteral("見開")) ? 6 : 12;
}

int PageCount(const TLabelData& data) {
    return data.SheetCount() - kFirstPageSheet;
}

std::optional<QString> PageLimitMessage(const TLabelData& data) {
    const int limit = PageLimit(data.SheetPaper());
    // With a limit of 12 and 14 sheets, 12 pages already exist, so the 13th is refused.
    if (limit > 0 && PageCount(data) >= limit) return msg::pageLimitExceeded(limit);
    return std::nullopt;
}

bool CanInsertPage(const TLabelData& data) {
    const TPaperInfo& paper = data.SheetPaper();
    // A spread paper allows 8 sheets, other album papers 14: the covers and the page limit.
    if (IsAlbumPaper(paper)) return !IsCoverPaper(paper) && PageCount(data) < PageLimit(paper);
    // Outside the album group, insertion is allowed only while a page (sheet 2 or later) is
    // current, never on a cover.
    return sheetRole(data.CurrentSheet()) == SheetRole::Page;
}

bool CanDeletePage(const TLabelData& data) {
    const TPaperInfo& paper = data.SheetPaper();
    if (IsAlbumPaper(paper) && IsCoverPaper(paper)) return false;
    switch (sheetRole(data.CurrentSheet())) {
        case SheetRole::FrontCover:
            return data.FrontCover;
        case SheetRole::BackCover:
            return data.BackCover;
        case SheetRole::Page:
            // Keeps at least one page: with sheets 0, 1 and 2 only, page 1 cannot go.
            return data.SheetCount() > 3;
    }
    return false;
}

void CheckPageInsert(const TLabelData& data) {
    if (const auto message = PageLimitMessage(data)) throw Exception(*message);
    // The limit message is tested first, so it wins over the general refusal.
    if (!CanInsertPage(data)) throw Exception(msg::pageInsertRefused());
}

void AddPage(TLabelData& data, int after) {
    if (const auto message = PageLimitMessage(data)) throw Exception(*message);
    // With current sheet 3, the new page belongs at 4; AddSheet appends at the end, so the sheet
    // is moved only when the end is not already that position.
    const int position = (after >= 0 ? after : data.CurrentSheet()) + 1;
    data.AddSheet();
    if (position < data.SheetCount() - 1) data.MoveSheet(position);
}
