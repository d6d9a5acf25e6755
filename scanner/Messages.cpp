/*
 * Returns the fixed user-facing texts of the scanner subsystem, each built from a string literal
 * each time it is called.
 */
#include "scanner/Messages.h"

namespace msg {

QString twainDriverNotFound() {
    return QStringLiteral("TWAINドライバが見つかりません");
}
// The condition code is put in place of %1 as a decimal number.
QString twainError(int conditionCode) {
    return QStringLiteral("TWAIN ERROR : %1").arg(conditionCode);
}
QString twainProductNameSet() {
    return QStringLiteral("Product Name is already setting.");
}
QString twainCloseFailed() {
    return QStringLiteral("TWAINのクローズに失敗しました!!");
}

QString twainWindowTitle() {
    return QStringLiteral("TWAINからの取込み");
}
QString twainAcquiring() {
    // The CR-LF pair splits the text into two lines, and the second line tells the user where to
    // make the choice.
    return QStringLiteral(
        "TWAINソースから画像を取込中です。\r\nTWAIN機器のドライバ画面で画像を選択してください。");
}
QString twainStop() {
    return QStringLiteral("中止");
}

QString twainSelectTitle() {
    return QStringLiteral("ソースの選択");
}
QString twainSelectLabel() {
    return QStringLiteral("ソース:");
}
QString twainSelectButton() {
    return QStringLiteral("選択");
}
QString twainNoSources() {
    return QStringLiteral("(ソースがありません)");
}

// The device name is put in place of %1 in the window title.
QString scanOptionsTitle(const QString& device) {
    return QStringLiteral("スキャン設定 - %1").arg(device);
}
QString scanModeCaption() {
    return QStringLiteral("モード:");
}
QString scanDepthCaption() {
    return QStringLiteral("階調(ビット):");
}
QString scanResolutionCaption() {
    return QStringLiteral("解像度(dpi):");
}
QString scanSourceCaption() {
    return QStringLiteral("原稿台:");
}
QString scanModeGray() {
    return QStringLiteral("グレー");
}
QString scanModeColor() {
    return QStringLiteral("フルカラー");
}
QString scanModeLineart() {
    return QStringLiteral("白黒2値");
}
QString scanSourceFlatbed() {
    return QStringLiteral("フラットベッド");
}
QString scanSourceFeeder() {
    return QStringLiteral("自動原稿送り装置");
}
QString scanButton() {
    return QStringLiteral("スキャン");
}

}  // namespace msg
