#pragma once
// Captions and texts of the paper selection panel and the photo size dialog. Each text is
// written once, here; texts shared with lower folders live in their catalogues, all in
// namespace msg.

#include <QString>

namespace msg {

QString paperSelectCaption();  // "用紙の選択"
QString paperGroupCaption();
QString allPhotoSizes();
QString layoutNameColumn();
QString photoSizeColumn();
QString landscapeChoice();
QString portraitChoice();
QString reversalNone();
QString reversalEvenPages();
QString reversalAll();
QString makeDefaultPaper();
QString nextButton();
QString newPaperButton();
QString editPaperButton();
QString deletePaperButton();
QString paperOrientationCaption();
QString reversalCaption();
QString selectPrinterCaption();
QString detailsCaption();
// With the layout name.
QString deletePaperQuestion();

// Details lines: "面数: " with "%dx%d" or a count and "面"; "写真サイズ: %s%s" with the
// photo size and ": %sx%s" (millimetres with one decimal); "用紙種類: " with the memo.
QString faceCountLine();
QString gridFaces();
QString facesSuffix();
QString photoSizeLine();
QString faceSizeMillimetres();
QString paperMemoLine();

// The photo size dialog.
QString photoSizeDialogCaption();
QString swapSidesCheck();
// "-%s×%s" after the object's own size entry, and one length "%s%d.%dmm".
QString ownSizeSuffix();
QString millimetreLength();

}  // namespace msg

namespace msg {
// The group pictures: "group=picture" pairs separated by '|'.
QString groupPictureMap();
}  // namespace msg
