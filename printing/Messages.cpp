/*
 * Returns each user-visible Japanese text of the printing subsystem from its own function, so
 * callers hold no literals. Most functions return a fixed literal. Those with arguments fill them
 * in through platform::format with printf-style %d and %s markers, or through QString::arg with
 * %1.
 */
#include "printing/Messages.h"

#include "platform/Format.h"

namespace msg {

// Texts for refused string list operations: a list that forbids duplicates, and an operation not
// allowed on a sorted list.
QString listDuplicates() {
    return QStringLiteral("文字列リストは重複を許しません");
}
QString sortedListOperation() {
    return QStringLiteral("ソートされる文字列リストに対しては許されない動作です");
}

// Values 1, 2 and 3 name fine, standard and fast; any other value, 0 and negatives included, falls
// to custom. QualityLabels builds its fallback labels from values 1 and 3.
QString qualityName(int value) {
    switch (value) {
        case 1:
            return QStringLiteral("きれい");
        case 2:
            return QStringLiteral("標準");
        case 3:
            return QStringLiteral("はやい");
        default:
            return QStringLiteral("カスタム");
    }
}

// The mode fills %d of platform::format, so it appears in decimal.
QString colourModeRefused(int mode) {
    return platform::format(QStringLiteral("プリンタドライバがカラーモード %d を受け付けません"),
                            mode);
}

// The device name fills %s ahead of the fixed suffix for properties.
QString printerPropertiesTitle(const QString& device) {
    return platform::format(QStringLiteral("%s のプロパティ"), device);
}
QString paperCaption() {
    return QStringLiteral("用紙");
}
QString orientationCaption() {
    return QStringLiteral("印刷の向き");
}
QString portraitCaption() {
    return QStringLiteral("縦");
}
QString landscapeCaption() {
    return QStringLiteral("横");
}
QString paperSourceCaption() {
    return QStringLiteral("給紙方法");
}
QString mediaTypeCaption() {
    return QStringLiteral("用紙種類:");
}
QString printQualityCaption() {
    return QStringLiteral("印字品質:");
}
QString colourCaption() {
    return QStringLiteral("色");
}
QString colourValue() {
    return QStringLiteral("カラー");
}
QString monochromeValue() {
    return QStringLiteral("モノクロ");
}

// The list text is placed after the colon through QString::arg.
QString sheetListInvalid(const QString& list) {
    return QStringLiteral("印刷するシートの指定が正しくありません: %1").arg(list);
}
// Like several texts here, it ends in full-width periods that the dialog shows as written.
QString waitPrintJobText() {
    return QStringLiteral("スプールされたページの印刷完了を待っています．．．");
}
QString spoolAllCaption() {
    return QStringLiteral("残りページをすべてスプール");
}
QString abortPrintCaption() {
    return QStringLiteral("印刷中止");
}
QString printingProgressCaption() {
    return QStringLiteral("印刷中です。少しお待ちください．．．");
}

QString bothCoversItem() {
    return QStringLiteral("表表紙+裏表紙");
}
QString frontCoverOnlyItem() {
    return QStringLiteral("表表紙のみ");
}
QString backCoverOnlyItem() {
    return QStringLiteral("裏表紙のみ");
}

QString printDialogTitle() {
    return QStringLiteral("印刷");
}
QString pageSelectionGroup() {
    return QStringLiteral("印刷ページ選択");
}
QString allPagesChoice() {
    return QStringLiteral("すべてのページ");
}
QString pageRangeChoice() {
    return QStringLiteral("指定ページ");
}
QString firstPageCaption() {
    return QStringLiteral("最初のページ");
}
QString lastPageCaption() {
    return QStringLiteral("最後のページ");
}
QString coversChoice() {
    return QStringLiteral("表表紙・裏表紙");
}
QString frontCoverName() {
    return QStringLiteral("表表紙");
}
QString backCoverName() {
    return QStringLiteral("裏表紙");
}
// The number goes before the page word, so page 3 reads "3ページ".
QString pageName(int page) {
    return QStringLiteral("%1ページ").arg(page);
}
QString printOffsetGroup() {
    return QStringLiteral("印刷位置微調整");
}
QString fromTopCaption() {
    return QStringLiteral("上から");
}
QString fromLeftCaption() {
    return QStringLiteral("左から");
}
QString printerCaption() {
    return QStringLiteral("プリンタ");
}
QString copiesCaption() {
    return QStringLiteral("部数");
}
QString printerSetupCaption() {
    return QStringLiteral("プリンタ設定");
}
QString startPrintCaption() {
    return QStringLiteral("印刷開始");
}
QString selectMediaType() {
    return QStringLiteral("用紙種類を選択してください");
}
// The \r\n pairs are line breaks in the message box; the question asks whether to print anyway
// when the printer's paper size differs from the album data's.
QString paperSizeDiffersQuestion() {
    return QStringLiteral(
        "プリンタ設定とアルバムデータの用紙サイズが異なります。\r\nこのまま印刷しますか？");
}
QString noPagesToPrint() {
    return QStringLiteral("印刷するページがありません。印刷ページを正しく選択してください。");
}
// Tells the user the print goes on a 12-sheet photo album paper and asks them to check that it is
// loaded correctly.
QString albumSheetPaperNotice() {
    return QStringLiteral(
        "12枚つづりのフォトアルバム用紙に印刷します。\r\n\r\n用紙が正しくセットされていることを確認してください");
}
// Asks whether to drop the photo correction set for the pictures and go on printing, because the
// current printer setting would not give the best result.
QString printWithoutKvrQuestion() {
    return QStringLiteral(
        "写真の補整方法に「Kivrana」が設定されていますが、\r\n現在のプリンタ設定では最適な印刷結果が得られません。\r\n\r\n「Kivrana」補整を解除して印刷を続行しますか？");
}

QString printerSettingsTitle() {
    return QStringLiteral("プリンタの設定");
}
QString locationCaption() {
    return QStringLiteral("場所:");
}
QString propertiesButtonCaption() {
    return QStringLiteral("プロパティ...");
}
QString printSettingsGroup() {
    return QStringLiteral("ミレット印刷設定");
}
// Shown when the printer cannot use the print settings group; it points the user to the properties
// button.
QString noPrintSettingsText() {
    return QStringLiteral(
        "このプリンタではミレット印刷設定をご使用になれません。プロパティボタンを押して設定変更をしてください。");
}
QString orvexFrameCaption() {
    return QStringLiteral("ベリオンかんたんプリント設定");
}
QString cartridgeCaption() {
    return QStringLiteral("カートリッジ:");
}
QString noRecommendedSettingsText() {
    return QStringLiteral("この用紙種類には選択できる推奨設定がありません");
}
QString detailedSettingsText() {
    return QStringLiteral("詳細設定されています。プロパティボタンを押して設定変更してください。");
}
QString borderlessCaption() {
    return QStringLiteral("フチなし印刷");
}
// Warns that borderless printing enlarges the result by a few millimetres on every side and refers
// to the printer's manual.
QString borderlessNotice() {
    return QStringLiteral(
        "フチなし印刷を指定すると、上下左右に数mm程度\r\n拡大された印刷結果になります。\r\n\r\n"
        "詳しくはご使用のプリンタに付属のマニュアルをご覧ください");
}
// Width and height fill the two %s in order, so "100" and "150" give "ユーザー定義(100 x 150mm)".
QString userDefinedFormItem(const QString& width, const QString& height) {
    return platform::format(QStringLiteral("ユーザー定義(%s x %smm)"), width, height);
}

QString printPanelTitle() {
    return QStringLiteral("ラベルシートの印刷");
}
// Sizes 0 to 2 give the smallest, small and medium hints; any other value, negatives included,
// gets the large hint.
QString previewSizeHint(int size) {
    switch (size) {
        case 0:
            return QStringLiteral("プレビューサイズ極小");
        case 1:
            return QStringLiteral("プレビューサイズ小");
        case 2:
            return QStringLiteral("プレビューサイズ中");
        default:
            return QStringLiteral("プレビューサイズ大");
    }
}
QString printPanelPrint() {
    return QStringLiteral("印刷...");
}

}  // namespace msg
