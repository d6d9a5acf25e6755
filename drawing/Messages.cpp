/*
 * Returns the drawing engine's fixed texts, one function per text. Each is built from a literal or
 * from another function here, so a text shared by a step and a caption is written once.
 */
#include "drawing/Messages.h"

namespace msg {

QString groupLevelInvalid() {
    return QStringLiteral("group level is invalid");
}
QString invalidCast() {
    return QStringLiteral("無効なクラス型キャスト");
}

// The (&U) style suffix marks the menu access key, following Qt's ampersand convention.
QString undoCaption() {
    return QStringLiteral("取り消し(&U)");
}
QString redoCaption() {
    return QStringLiteral("やり直し(&R)");
}
// arg places the step name in front of the fixed undo text, as in undoCaptionOf(stepCut()).
QString undoCaptionOf(const QString& step) {
    return QStringLiteral("%1の取り消し(&U)").arg(step);
}
QString redoCaptionOf(const QString& step) {
    return QStringLiteral("%1のやり直し(&R)").arg(step);
}
// These are the plain forms, without an access key.
QString undoPlain() {
    return QStringLiteral("取り消し");
}
QString redoPlain() {
    return QStringLiteral("やり直し");
}

// Step names carry no access key and fit the %1 of undoCaptionOf and redoCaptionOf.
QString stepCut() {
    return QStringLiteral("切り取り");
}
QString stepPaste() {
    return QStringLiteral("貼り付け");
}
QString stepClear() {
    return QStringLiteral("クリア");
}
QString stepToFront() {
    return QStringLiteral("最前面");
}
QString stepToBack() {
    return QStringLiteral("最背面");
}
QString stepLock() {
    return QStringLiteral("オブジェクト固定");
}
QString stepUnlock() {
    return QStringLiteral("オブジェクト固定解除");
}
QString stepSettings() {
    return QStringLiteral("設定変更");
}
QString stepAdd() {
    return QStringLiteral("追加");
}
QString stepGroup() {
    return QStringLiteral("グループ化");
}
QString stepUngroup() {
    return QStringLiteral("グループ化解除");
}
QString stepSplitText() {
    return QStringLiteral("文字列の分割");
}

QString captionCut() {
    return QStringLiteral("切り取り(&T)");
}
QString captionCopy() {
    return QStringLiteral("コピー(&C)");
}
QString captionPaste() {
    return QStringLiteral("貼り付け(&P)");
}
QString captionClear() {
    // This is the same text as the step name, so this caption has no access key.
    return stepClear();
}
QString captionSelectAll() {
    return QStringLiteral("すべて選択(&A)");
}
QString captionToFront() {
    return QStringLiteral("前面に移動(&W)");
}
QString captionToBack() {
    return QStringLiteral("背面に移動(&K)");
}
QString hintToFront() {
    return QStringLiteral("選択されているオブジェクトを最前面に移動します");
}
QString hintToBack() {
    return QStringLiteral("選択されているオブジェクトを最背面に移動します");
}
QString captionLock() {
    return QStringLiteral("固定する(&O)");
}
QString captionUnlock() {
    return QStringLiteral("固定しない(&U)");
}
QString captionDoPrint() {
    return QStringLiteral("印刷禁止にしない(&I)");
}
QString captionDontPrint() {
    return QStringLiteral("印刷禁止にする(&N)");
}
QString captionProperty() {
    return QStringLiteral("プロパティ(&O)");
}
QString captionVertText() {
    return QStringLiteral("縦書き(&V)");
}
QString captionHorzText() {
    return QStringLiteral("横書き(&H)");
}
QString captionRight90() {
    return QStringLiteral("右に90ﾟ(&I)");
}
QString caption180() {
    return QStringLiteral("180ﾟ(&O)");
}
QString captionLeft90() {
    return QStringLiteral("左に90ﾟ(&E)");
}
QString captionPhotoAuto() {
    return QStringLiteral("枠に合わせて自動回転(&A)");
}
QString captionPhotoNone() {
    return QStringLiteral("回転しない(&Z)");
}
QString captionPhotoRight90() {
    return QStringLiteral("右に90ﾟ回転(&I)");
}
QString captionPhoto180() {
    return QStringLiteral("180ﾟ回転(&O)");
}
QString captionPhotoLeft90() {
    return QStringLiteral("左に90ﾟ回転(&E)");
}
QString captionGroup() {
    // The group and split captions reuse the step names in the same way.
    return stepGroup();
}
QString captionUngroup() {
    return stepUngroup();
}
QString captionSplitText() {
    return stepSplitText();
}
QString commandCategory() {
    return QStringLiteral("オブジェクト");
}

QString fixedPhotoDelete() {
    return QStringLiteral("写真枠は固定されています。削除しても良いですか？");
}

// Interactive steps: TMoveGhost records plain moves as stepMove and Ctrl copies as stepDragCopy,
// and TLineGhost uses stepMoveResize.
QString stepMove() {
    return QStringLiteral("移動");
}

QString stepResize() {
    return QStringLiteral("サイズ変更");
}

QString stepRotate() {
    return QStringLiteral("回転");
}

QString stepMoveResize() {
    return QStringLiteral("移動・サイズ変更");
}

QString stepDragCopy() {
    return QStringLiteral("ドラッグコピー");
}

}  // namespace msg
