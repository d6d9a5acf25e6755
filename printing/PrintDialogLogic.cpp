/*
 * Implements the dialog's decisions as plain functions of the sheet count and the two cover flags:
 * the cover list, the clamping of a remembered state, the sheets each page choice selects, and the
 * start and paper-size tests.
 */
#include "printing/PrintDialogLogic.h"

#include "printing/Messages.h"

TPrintDialogLogic::TPrintDialogLogic(int sheetCount, bool frontCover, bool backCover)
    : sheetCount_(sheetCount), front_(frontCover), back_(backCover) {}

QStringList TPrintDialogLogic::CoverItems() const {
    QStringList items;
    if (front_ && back_) items << msg::bothCoversItem();
    if (front_) items << msg::frontCoverOnlyItem();
    if (back_) items << msg::backCoverOnlyItem();
    return items;
}

// For example, with 5 pages a remembered range of 0..8 becomes 1..5; with no pages both ends
// become 1.
void TPrintDialogLogic::Clamp(TPrintDialogState& s) const {
    const int last = std::max(PageCount(), 1);
    s.FirstPage = std::clamp(s.FirstPage, 1, last);
    s.LastPage = std::clamp(s.LastPage, 1, last);
    s.Offset = {std::clamp(s.Offset.x(), -999, 999), std::clamp(s.Offset.y(), -999, 999)};
}

void TPrintDialogLogic::Apply(const TPrintDialogState& s, TPrintSpec& spec) const {
    spec.SheetFlags.clear();
    spec.PrintOffset = s.Offset;
    switch (s.Choice) {
        case TPageChoice::AllPages:
            for (int i = kFirstPageSheet; i < sheetCount_; ++i) spec.SetSheetFlag(i, true);
            break;
        case TPageChoice::Range:
            // A first page after the last selects nothing, so CanStart is false.
            for (int p = std::max(s.FirstPage, 1); p <= std::min(s.LastPage, PageCount()); ++p)
                spec.SetSheetFlag(sheetOfPage(p), true);
            break;
        case TPageChoice::Covers: {
            // The chosen entry is matched by its text, so an index means whatever CoverItems lists
            // for these covers: with only a back cover, index 0 selects the back cover sheet.
            const QStringList items = CoverItems();
            if (s.CoverItem < 0 || s.CoverItem >= items.size()) break;
            const QString& item = items[s.CoverItem];
            if (item == msg::bothCoversItem() || item == msg::frontCoverOnlyItem())
                spec.SetSheetFlag(kFrontCoverSheet, true);
            if (item == msg::bothCoversItem() || item == msg::backCoverOnlyItem())
                spec.SetSheetFlag(kBackCoverSheet, true);
            break;
        }
    }
}

bool TPrintDialogLogic::CanStart(const TPrintDialogState& s) const {
    TPrintSpec spec;
    Apply(s, spec);
    return spec.SelectedSheetCount() > 0;
}

bool MediaTypeCounts(bool photoAlbumPaper, double lastPrint, double opened, bool picked) {
    return photoAlbumPaper || lastPrint > opened || picked;
}

// For example, in tenths, 2100 against 2115 is within tolerance, while 2100 against 2120 differs.
bool PaperSizeDiffers(QSize printerPage, QSize paper) {
    return std::abs(printerPage.width() - paper.width()) >= 20 ||
           std::abs(printerPage.height() - paper.height()) >= 20;
}
