/*
 * Defines the paper editor's captions: each function answers one fixed string built with
 * QStringLiteral, holding no state, so a caller gets a fresh QString on every call. The order
 * follows the wizard, from the window titles and buttons through page 1's fields and page 2's
 * layout choices to page 3's grid and free-face fields.
 */
#include "editor/PaperEditorMessages.h"

namespace msg {

// The four titles share one prefix and differ in the step shown; page 3 has two titles, and the
// one used depends on whether the paper has grid or free faces.
QString page1Title() {
    return QStringLiteral("用紙の編集・登録-1/3-用紙名の登録");
}
QString page2Title() {
    return QStringLiteral("用紙の編集・登録-2/3-写真枠のレイアウト");
}
QString gridPageTitle() {
    return QStringLiteral("用紙の編集・登録-3/3-情報の登録(繰り返し写真)");
}
QString freePageTitle() {
    return QStringLiteral("用紙の編集・登録-3/3-情報の登録(フリー写真)");
}
// The character after an ampersand is the keyboard mnemonic that Qt buttons and labels read, so
// "&B" makes Alt+B go back; the next button's caption carries none.
QString backButton() {
    return QStringLiteral("< 戻る(&B)");
}
QString wizardNextButton() {
    return QStringLiteral("次へ >");
}
QString finishButton() {
    return QStringLiteral("完了(&F)");
}
QString paperNameField() {
    return QStringLiteral("用紙名(&N)");
}
QString purposeField() {
    return QStringLiteral("用途(&U)");
}
QString sheetField() {
    return QStringLiteral("台紙(&P)");
}
// paperWidthField and columnsField show the same word but take different mnemonics (&W and &Z), so
// each field keeps a shortcut of its own.
QString paperWidthField() {
    return QStringLiteral("横(&W)");
}
QString paperHeightField() {
    return QStringLiteral("縦(&H)");
}
QString makerField() {
    return QStringLiteral("メーカー名(&M)");
}
QString canReverseField() {
    return QStringLiteral("裏面印刷可能");
}
QString paperMemoField() {
    return QStringLiteral("用紙詳細");
}
QString fullPaintField() {
    return QStringLiteral("全面");
}
// This caption and the three ...Line captions contain a %s placeholder, so they read correctly
// only once the caller has put a value in place of it.
QString modelPaperTitle() {
    return QStringLiteral("%s用紙");
}
QString modelForNew() {
    return QStringLiteral("元にする");
}
QString modelForEdit() {
    return QStringLiteral("編集する");
}
QString gridChoice() {
    return QStringLiteral("繰り返し写真(&M)");
}
QString freeChoice() {
    return QStringLiteral("フリー写真(&R)");
}
QString paperNameLine() {
    return QStringLiteral("用紙名：%s");
}
QString sheetLine() {
    return QStringLiteral("台紙：%s");
}
QString purposeLine() {
    return QStringLiteral("用途：%s");
}
QString labelFixedField() {
    return QStringLiteral("写真枠を固定");
}
QString addPatternButton() {
    return QStringLiteral("用紙柄の追加");
}
QString deletePatternButton() {
    return QStringLiteral("用紙柄の削除");
}
QString columnsField() {
    return QStringLiteral("横(&Z)");
}
QString rowsField() {
    return QStringLiteral("縦(&V)");
}
// Grid and free pages label the face size with separate captions, short words for the grid page
// and longer ones for free faces.
QString gridFaceWidthField() {
    return QStringLiteral("幅(&D)");
}
QString gridFaceHeightField() {
    return QStringLiteral("高(&E)");
}
QString freeFaceWidthField() {
    return QStringLiteral("写真枠の幅(&I)");
}
QString freeFaceHeightField() {
    return QStringLiteral("写真枠の高さ(&E)");
}
QString bleedField() {
    return QStringLiteral("塗足し(&Y)");
}
QString shapeField() {
    return QStringLiteral("形状(&T)");
}
QString fromLeftField() {
    return QStringLiteral("用紙の左端から(&L)");
}
QString fromTopField() {
    return QStringLiteral("用紙の上端から(&S)");
}
QString columnGapField() {
    return QStringLiteral("写真枠の左右間隔(&R)");
}
QString rowGapField() {
    return QStringLiteral("写真枠の上下間隔(&M)");
}
QString holeSizeField() {
    return QStringLiteral("内円のサイズ(&C)");
}
QString cornerSizeField() {
    return QStringLiteral("角丸のサイズ(&F)");
}
QString addFaceButton() {
    return QStringLiteral("写真枠追加(&A)");
}
QString deleteFaceButton() {
    return QStringLiteral("写真枠削除(&D)");
}
QString noMouseMoveField() {
    return QStringLiteral("マウス移動禁止");
}

}  // namespace msg
