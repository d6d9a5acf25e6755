/*
 * Each function returns one fixed text of the paper selection panel or its photo size dialog as a
 * QStringLiteral, so the text is built at compile time and a call does no conversion. None of the
 * functions take arguments. The texts that carry %s or %d markers are format patterns that the
 * caller fills in, and the second msg block holds the table that links paper groups to their
 * pictures.
 */
#include "editor/PaperSelectMessages.h"

namespace msg {

QString paperSelectCaption() {
    return QStringLiteral("用紙の選択");
}
QString paperGroupCaption() {
    return QStringLiteral("用紙サイズ");
}
QString allPhotoSizes() {
    return QStringLiteral("すべての写真サイズ");
}
QString layoutNameColumn() {
    return QStringLiteral("レイアウト名");
}
QString photoSizeColumn() {
    return QStringLiteral("写真サイズ");
}
QString landscapeChoice() {
    return QStringLiteral("横長");
}
QString portraitChoice() {
    return QStringLiteral("縦長");
}
QString reversalNone() {
    return QStringLiteral("しない");
}
QString reversalEvenPages() {
    return QStringLiteral("偶数ページのみ反転");
}
QString reversalAll() {
    return QStringLiteral("する");
}
QString makeDefaultPaper() {
    return QStringLiteral("標準の用紙にする(&S)");
}
QString nextButton() {
    return QStringLiteral("次へ >>");
}
QString newPaperButton() {
    return QStringLiteral("新規登録");
}
QString editPaperButton() {
    return QStringLiteral("用紙編集");
}
QString deletePaperButton() {
    return QStringLiteral("用紙削除");
}
QString paperOrientationCaption() {
    return QStringLiteral("用紙の向き");
}
QString reversalCaption() {
    return QStringLiteral("ページの左右反転");
}
QString selectPrinterCaption() {
    return QStringLiteral("使用するプリンタ:");
}
QString detailsCaption() {
    return QStringLiteral("用紙の説明");
}
// The %s is filled in by the caller with the name of the layout being deleted; the panel does this
// through platform::format before asking.
QString deletePaperQuestion() {
    return QStringLiteral("「%s」を削除します。よろしいですか？");
}
QString faceCountLine() {
    return QStringLiteral("面数: ");
}
QString gridFaces() {
    return QStringLiteral("%dx%d");
}
QString facesSuffix() {
    return QStringLiteral("面");
}
QString photoSizeLine() {
    return QStringLiteral("写真サイズ: %s%s");
}
// Both %s receive lengths already formatted as text, with one decimal each, so the pattern itself
// does no number formatting.
QString faceSizeMillimetres() {
    return QStringLiteral(": %sx%s");
}
QString paperMemoLine() {
    return QStringLiteral("用紙種類: ");
}
QString photoSizeDialogCaption() {
    return QStringLiteral("写真サイズの設定");
}
QString swapSidesCheck() {
    return QStringLiteral("縦横を入れ替えて適用");
}
QString ownSizeSuffix() {
    return QStringLiteral("-%s×%s");
}
QString millimetreLength() {
    return QStringLiteral("%s%d.%dmm");
}

}  // namespace msg

namespace msg {
// The picture names on the right can contain a space, as the photo album entries do, so any file
// name built from them keeps that space.
QString groupPictureMap() {
    return QStringLiteral(
        "A4定形=A4|はがき定形=はがき|L判=L判|2L判=2L判|フォトアルバムL判=フォトアルバム L判|"
        "フォトアルバムA5判=フォトアルバム A5|A3定形=A3|A3ノビ定形=A3ノビ");
}
}  // namespace msg
