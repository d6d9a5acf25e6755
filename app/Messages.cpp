/*
 * Returns each fixed message, caption, file filter and command text as a new QString built from a
 * literal. Most take no argument and leave their placeholders (%s, %d, $(AppName)) for the caller
 * to fill, while noSuchInfoItem fills in its own number. Line breaks inside messages are written
 * as "\r\n", and "&N"-style markers set menu accelerators.
 */
#include "app/Messages.h"

namespace msg {

QString askSaveChanges() {
    return QStringLiteral("データが修正されています\r\n保存しますか？");
}
QString paperNotPrintable() {
    return QStringLiteral("このアルバムの用紙サイズは、お使いのプリンタでは扱えません");
}
QString notAnAlbumFile() {
    return QStringLiteral("このファイルは「%s」のファイルでないか、\r\nファイルが壊れています");
}
QString askReplaceFile() {
    return QStringLiteral("ファイル「%s」は既に存在しています。\r\n置き換えますか？");
}
QString saveFailed() {
    return QStringLiteral("データの保存に失敗しました\r\n\r\n%s");
}
QString saveFailedPlain() {
    return QStringLiteral("データの保存に失敗しました");
}
QString historyKeyMissing() {
    return QStringLiteral("History用のキーがセットされていません");
}
QString albumKitReminder() {
    return QStringLiteral("フォトアルバムキット用のデータは%dページ分を作成してください");
}
QString untitledDocument() {
    return QStringLiteral("新規作成");
}
QString clearHistoryCaption() {
    return QStringLiteral("履歴の消去");
}
QString userPapersImported() {
    return QStringLiteral("ユーザー用紙情報を取り込みました");
}
QString userPapersSaved() {
    return QStringLiteral("ユーザー用紙情報を保存しました");
}
QString userPaperFilter() {
    // Filters are written as description|pattern pairs joined by "|", so this one holds two pairs.
    return QStringLiteral("用紙情報のバックアップ(*.ppb)|*.ppb|すべてのファイル(*.*)|*.*");
}
QString pictureFilter() {
    return QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEG イメージファイル (*.jpg)|*.jpg");
}
QString importUserPapersTitle() {
    return QStringLiteral("ユーザー用紙情報の選択");
}
QString exportUserPapersTitle() {
    return QStringLiteral("ユーザー用紙情報の保存");
}
QString sampleChooserTitle() {
    return QStringLiteral("テンプレートから作成");
}
QString offerWorkingCopy() {
    return QStringLiteral(
        "前回正しく終了しなかったときの編集中のデータがあります（%s）。\r\n開きますか？\r\n\r\n「いいえ」を選ぶとこのデータは削除されます。");
}
QString newCommand() {
    return QStringLiteral("新規作成(&N)...");
}
QString openCommand() {
    return QStringLiteral("開く(&O)...");
}
QString sampleCommand() {
    return QStringLiteral("テンプレートから作成(&M)...");
}
QString printCommand() {
    return QStringLiteral("印刷(&P)...");
}
QString exportPictureCommand() {
    return QStringLiteral("他形式保存(&H)...");
}
QString exitCommand() {
    // "$(AppName)" is not replaced here; the start menu replaces it with the application name.
    return QStringLiteral("$(AppName)の終了(&X)");
}
QString documentInfoCommand() {
    return QStringLiteral("製品・作成者情報(&B)...");
}
QString documentInfoTitle() {
    return QStringLiteral("製品・作成者情報");
}
// Any record other than 0 or 1, including a negative one, gets the English creator tab.
QString documentInfoTab(int record) {
    switch (record) {
        case 0:
            return QStringLiteral("製品情報");
        case 1:
            return QStringLiteral("作成者情報（日本語）");
        default:
            return QStringLiteral("作成者情報（英語）");
    }
}
QString noSuchInfoItem(int item) {
    // Unlike the %s texts above, the number is filled in here through arg.
    return QStringLiteral("項目%1はありません").arg(item);
}
QString paperMaintenanceCommand() {
    return QStringLiteral("用紙選択機能の拡張");
}
QString updaterUrlCommand() {
    return QStringLiteral("用紙更新情報のURL変更...");
}
QString updaterUrlLabel() {
    return QStringLiteral("用紙更新情報のURL:");
}

}  // namespace msg
