/*
 * Gives the update download's message texts; the file name goes into the last one through
 * platform::format's %s.
 */
#include "paper/UpdateMessages.h"

#include "platform/Format.h"

namespace msg {

QString badUpdateDescription() {
    return QStringLiteral("更新情報の内容が正しくありません");
}
QString updateFileNotCompressed() {
    return QStringLiteral("更新ファイルが圧縮形式ではありません");
}
QString cannotReadUpdateFile(const QString& fileName) {
    return platform::format(QStringLiteral("更新ファイル「%s」を読み込めません"), fileName);
}

}  // namespace msg
