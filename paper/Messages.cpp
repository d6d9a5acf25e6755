/*
 * Builds the paper catalogue's message texts as QString values, one function per message. All but
 * badPaperName are Japanese. The functions that take a stream name, file name, reason, paper name
 * or number pass it to platform::format, which fills the %s or %d marks in order.
 */
#include "paper/Messages.h"

#include "platform/Format.h"

namespace msg {

// Unlike every other text here, this one is English.
QString badPaperName() {
    return QStringLiteral("Bad paper name");
}
QString papersNotOpen() {
    return QStringLiteral("用紙情報が開かれていません");
}
QString faceOutsidePaper() {
    return QStringLiteral("写真枠が用紙からはみ出しています");
}
QString facesOverlap() {
    return QStringLiteral("写真枠が重なっています。よろしいですか？");
}
QString damagedPaperStream(const QString& streamName, const QString& reason) {
    return platform::format(QStringLiteral("用紙ストリーム %s を読み込めません: %s"), streamName,
                            reason);
}
QString damagedPapersIn(const QString& fileName) {
    return platform::format(
        QStringLiteral("用紙情報 %s の次の用紙は読み込めません (ファイルにはそのまま残ります)"),
        fileName);
}
QString paperInfoUpdateError(const QString& paperName) {
    return platform::format(QStringLiteral("用紙情報更新エラー(%s)"), paperName);
}
QString badFaceListStream(const QString& streamName) {
    return platform::format(QStringLiteral("画像情報のストリーム %s は写真枠の番号ではありません"),
                            streamName);
}
QString unsetCompany() {
    return QStringLiteral("未設定");
}
// Number 3 fills %d with 3. ProposePaperName calls this with 1, 2, 3 and so on until the name is
// unused.
QString userPaperName(int number) {
    return platform::format(QStringLiteral("ユーザー用紙%d"), number);
}
QString otherSheet() {
    return QStringLiteral("その他");
}
QString enterPaperName() {
    return QStringLiteral("用紙名を入力してください");
}
QString enterMakerName() {
    return QStringLiteral("メーカー名を入力してください");
}
QString enterPaperGroup() {
    return QStringLiteral("用紙の用途を入力してください");
}
QString paperNameExists() {
    return QStringLiteral("この用紙名は、すでに登録されています");
}
QString paperNameNotStorable() {
    return QStringLiteral("用紙名に登録できない文字が含まれています");
}

}  // namespace msg
