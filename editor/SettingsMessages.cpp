/*
 * Supplies the fixed Japanese texts of the paper-catalogue update dialog and the environment
 * settings dialog as free functions. Each function builds its QString from a literal on every
 * call. A few splice a value in, through platform::format with a %s slot or through QString::arg.
 * Some return another function's text so that two captions always read the same. Nothing is stored
 * between calls, so callers may use them in any order.
 */
#include "editor/SettingsMessages.h"

#include "drawing/Messages.h"
#include "platform/Format.h"

namespace msg {

using platform::format;

QString updateDialogTitle() {
    return QStringLiteral("用紙情報のアップデート");
}
QString automaticUpdateTab() {
    return QStringLiteral("インターネット自動更新（推奨）");
}
QString manualUpdateTab() {
    return QStringLiteral("ファイルから手動更新");
}
QString queryConnect() {
    return QStringLiteral("インターネットに接続してよろしいですか？");
}
QString cannotConnectHere() {
    return QStringLiteral("現在の環境では、インターネットに接続できません。");
}
QString fetchingUpdateInfo() {
    return QStringLiteral("更新情報を取得中...");
}
QString updateFileFetchFailed() {
    return QStringLiteral("アップデートファイルの取得に失敗しました");
}
// The number arrives already as text and replaces the %s slot unchanged. The date and number lines
// below and the two manual-file lines follow the same pattern.
QString currentPatternNumber(const QString& number) {
    return format(QStringLiteral("現在のパターン番号：%s"), number);
}
QString lastUpdateDate(const QString& date) {
    return format(QStringLiteral("最終更新日：%s"), date);
}
QString latestPatternNumber(const QString& number) {
    return format(QStringLiteral("最新のパターン番号：%s"), number);
}
QString latestFileDate(const QString& date) {
    return format(QStringLiteral("最新のファイル日付：%s"), date);
}
QString askUpdate() {
    return QStringLiteral("更新しますか？");
}
QString noNewUpdateInfo() {
    return QStringLiteral("新しい更新情報はありません");
}
QString connectingToInternet() {
    return QStringLiteral("インターネットに接続中...");
}
QString transferStarted() {
    return QStringLiteral("接続開始");
}
QString receiving() {
    return QStringLiteral("受信中...");
}
QString transferFinished() {
    return QStringLiteral("受信終了");
}
QString mergingPapers() {
    return QStringLiteral("用紙情報更新中...");
}
QString updateFinished() {
    return QStringLiteral("更新処理を終了しました");
}
QString updateFailedHalfway() {
    return QStringLiteral("更新の途中でエラーが発生しました");
}
QString connectCaption() {
    return QStringLiteral("接続");
}
QString reconnectCaption() {
    return QStringLiteral("再接続");
}
QString updateCaption() {
    return QStringLiteral("更新");
}
QString closeCaption() {
    return QStringLiteral("閉じる");
}
// An ampersand before a letter marks that letter as the keyboard accelerator in Qt captions. This
// convention runs through the captions of both dialogs.
QString proxySettingsCaption() {
    return QStringLiteral("プロキシの設定(&P)...");
}
QString askAbortTransfer() {
    return QStringLiteral("中断しますか？");
}
QString updateSucceeded() {
    return QStringLiteral("用紙情報のアップデートが正常に終了しました。");
}
QString notUpdated() {
    return QStringLiteral("未更新");
}
// The year is padded to four digits with zeros, so 42 becomes 0042, while month and day are
// inserted as plain numbers without padding. Each arg call fills the lowest-numbered remaining %n
// slot in turn.
QString updateDateText(int year, int month, int day) {
    return QStringLiteral("%1年%2月%3日").arg(year, 4, 10, QLatin1Char('0')).arg(month).arg(day);
}
QString browseCaption() {
    return QStringLiteral("参照(&R)...");
}
QString updateFileFilter() {
    // Label and pattern pairs are joined by vertical bars: first the .ppz update files, then all
    // files. Whatever uses this text has to split it on the bars itself, since Qt's own file
    // dialogs expect double semicolons between filters.
    return QStringLiteral("用紙情報更新ファイル(*.ppz)|*.ppz|すべてのファイル(*.*)|*.*");
}
QString manualFileNumber(const QString& number) {
    return format(QStringLiteral("更新ファイルのパターン番号：%s"), number);
}
QString manualFileDate(const QString& date) {
    return format(QStringLiteral("更新ファイルのファイル日付：%s"), date);
}
QString askApplyUpdate() {
    return QStringLiteral("用紙情報を更新します。よろしいですか？");
}

QString environmentTitle() {
    return QStringLiteral("環境設定");
}
// Returns the dialog title itself, so the tab and the window title cannot drift apart; editing the
// title changes both.
QString environmentTab() {
    return environmentTitle();
}
QString internetTab() {
    return QStringLiteral("インターネット設定");
}
QString cacheTab() {
    return QStringLiteral("キャッシュ設定");
}
QString hintGroup() {
    return QStringLiteral("ヒント表示");
}
QString showHints() {
    return QStringLiteral("ヒントを表示する(&H)");
}
QString hideHints() {
    return QStringLiteral("ヒントを表示しない(&O)");
}
QString printMethodGroup() {
    return QStringLiteral("印刷方式");
}
QString fastPrint() {
    return QStringLiteral("高速印刷(&F)");
}
QString standardPrint() {
    return QStringLiteral("標準印刷(&N)");
}
QString finePrint() {
    return QStringLiteral("高精細印刷(&Q)");
}
QString fastPrintNote() {
    return QStringLiteral("プリンタへ直接描画します。印刷は速く、使うメモリも少なくなります。");
}
QString standardPrintNote() {
    return QStringLiteral("254dpi で帯ごとに描画してから印刷します。通常はこれを選んでください。");
}
QString finePrintNote() {
    return QStringLiteral("プリンタの解像度で帯ごとに描画します。きれいですが時間がかかります。");
}
QString imageLimitGroup() {
    return QStringLiteral("イメージサイズの制限");
}
QString displayImageSize() {
    return QStringLiteral("表示用イメージサイズ");
}
QString printImageSize() {
    return QStringLiteral("印刷用イメージサイズ");
}
QString noLimit() {
    return QStringLiteral("制限しない");
}
QString limitTo() {
    return QStringLiteral("制限する");
}
QString pixels() {
    return QStringLiteral("ピクセル");
}
QString programPathGroup() {
    return QStringLiteral("プログラムパス");
}
QString searchAutomatically() {
    return QStringLiteral("自動検索(&A)");
}
QString specifyFolder() {
    return QStringLiteral("指定(&S)");
}
QString proxyDirect() {
    return QStringLiteral("プロキシ サーバーを使用しない(&P)");
}
QString proxyUse() {
    return QStringLiteral("プロキシ サーバーを使用する(&X)");
}
QString proxyAddress() {
    return QStringLiteral("プロキシのアドレス(&A)");
}
QString proxyPort() {
    return QStringLiteral("ポート(&O)");
}
QString proxyUseAccount() {
    return QStringLiteral("アカウント名とパスワードを使用する(&U)");
}
QString proxyAccount() {
    return QStringLiteral("アカウント名(&C)");
}
QString proxyPassword() {
    return QStringLiteral("パスワード(&S)");
}
QString cacheGroup() {
    // Shares its text with cacheTab, so the group box and its tab always read the same.
    return cacheTab();
}
QString cacheOn() {
    return QStringLiteral("キャッシュ機能を使用する(&U)");
}
QString cacheOff() {
    return QStringLiteral("キャッシュ機能を使用しない(&N)");
}
QString cacheUnlimited() {
    return QStringLiteral("無制限(&M)");
}
QString cacheLimited() {
    return QStringLiteral("最大サイズを指定する(&L)");
}
QString megabytes() {
    return QStringLiteral("MB(&B)");
}
QString cacheClearGroup() {
    return QStringLiteral("キャッシュのクリア");
}
QString clearCaption() {
    // Depends on drawing/Messages.h, so renaming the edit step renames this button as well.
    return stepClear();  // the same word as the edit step
}
QString cacheCleared() {
    return QStringLiteral("キャッシュの内容をクリアしました");
}

}  // namespace msg
