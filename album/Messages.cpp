/*
 * Returns each message text of the album document and its photo sequence as a fixed string. Only
 * pageLimitExceeded fills in a value, through platform::format. defaultSheetName keeps its %d
 * unreplaced, because the sheet name is stored as it is.
 */
#include "album/Messages.h"

#include "platform/Format.h"

namespace msg {

using platform::format;

QString defaultSheetName() {
    return QStringLiteral("新規シート%d");
}
// format puts `limit` in place of the %d, so a limit of 24 yields the text with 24 inside the
// parentheses.
QString pageLimitExceeded(int limit) {
    return format(QStringLiteral("この用紙の制限ページ数（%dページ）を超えました"), limit);
}

QString pageInsertRefused() {
    return QStringLiteral("このシートの後にはページを挿入できません");
}

QString noPhotoFramesOnPage() {
    return QStringLiteral("写真枠の無いページでは実行できません");
}

QString noPhotoFramesForFill() {
    return QStringLiteral("写真枠の無いページでは一括貼込は実行できません");
}

QString documentFieldsStep() {
    return QStringLiteral("製品・作成者情報の反映");
}

QString sequenceWaitCaption() {
    return QStringLiteral("処理中です。少しお待ちください．．．");
}

QString sequenceStop() {
    return QStringLiteral("中 断");
}

QString overwriteCoverQuestion() {
    return QStringLiteral(
        "表紙デザインの選択をすると、現在の表紙ページに上書きされます。\r\nよろしいですか？");
}

QString autoImgNormCaption() {
    return QStringLiteral("イメージの自動調整");
}
QString originalPictureHeading() {
    return QStringLiteral("元画像");
}
QString correctedPictureHeading() {
    return QStringLiteral("補整後画像");
}
QString correctionMethodName(int method) {
    // Methods 1 to 3 get their own names. Method 0 and any other number, negative or above 3, fall
    // to the default "no correction" text.
    switch (method) {
        case 1:
            return QStringLiteral("Vellumo補整");
        case 2:
            return QStringLiteral("ExifPrint補整");
        case 3:
            return QStringLiteral("Kivrana");
        default:
            return QStringLiteral("補整しない");
    }
}
QString correctionMethodButton() {
    return QStringLiteral("補整方法");
}
QString setAllMenu() {
    return QStringLiteral("一括設定");
}
QString setAllEntry(int method) {
    // The cases use the same numbering as correctionMethodName, so each "set all" entry matches
    // the per-photo name of the same method.
    switch (method) {
        case 1:
            return QStringLiteral("すべてVellumo補整");
        case 2:
            return QStringLiteral("すべてExifPrint補整");
        case 3:
            return QStringLiteral("すべてKivrana");
        default:
            return QStringLiteral("すべて補整しない");
    }
}
QString okButton() {
    return QStringLiteral("OK");
}

}  // namespace msg
