/*
 * Builds the user-facing Japanese messages for download failures: a reason text is put in through
 * platform::format and "%s", and byte counts through QString::arg.
 */
#include "platform/DownloadMessages.h"

#include "platform/Format.h"

namespace msg {

QString cannotConnect(const QString& reason) {
    return platform::format(QStringLiteral("サーバーに接続できません: %s"), reason);
}
QString transferFailed(const QString& reason) {
    return platform::format(QStringLiteral("通信エラーが発生しました: %s"), reason);
}
QString httpStatusRefused(long status) {
    // The status is passed as int to match "%d".
    return platform::format(QStringLiteral("サーバーがエラーを返しました (HTTP %d)"), int(status));
}
QString bodyCutShort(std::int64_t received, std::int64_t declared) {
    // The first arg fills %1 and the second fills %2, so the received count comes before the
    // declared length.
    return QStringLiteral("受信したデータが途中で終わっています (%1 / %2 バイト)")
        .arg(received)
        .arg(declared);
}
QString bodyTooLarge(std::int64_t declared, std::int64_t cap) {
    return QStringLiteral("受信するデータが大きすぎます (%1 バイト、上限 %2 バイト)")
        .arg(declared)
        .arg(cap);
}
QString bodyLengthMissing() {
    return QStringLiteral("サーバーがデータの長さを知らせませんでした");
}
QString transferAborted() {
    return QStringLiteral("通信を中断しました");
}
QString cannotStoreDownload(const QString& reason) {
    return platform::format(QStringLiteral("受信したデータを書き込めません: %s"), reason);
}

}  // namespace msg
