/*
 * Builds the platform layer's message texts, each returned as a new QString. Texts with a number
 * go through platform::format with a printf-style "%d", and texts with strings use QString::arg
 * with "%1" and "%2". The media type names come from one fixed table of numeric IDs.
 */
#include "platform/Messages.h"

#include "platform/Format.h"

namespace msg {

QString fileTooShort() {
    return QStringLiteral("ファイルが短すぎます");
}
QString sectorSizeInvalid() {
    return QStringLiteral("セクタサイズが正しくありません");
}
QString directoryEntryTypeInvalid(quint32 index) {
    // The quint32 index fills the "%d" placeholder through platform::format.
    return platform::format(QStringLiteral("ディレクトリ項目 %d の種類が正しくありません"), index);
}
QString storageNestingTooDeep() {
    return QStringLiteral("ストレージの入れ子が深すぎます");
}
QString streamTooLarge() {
    return QStringLiteral("ストリームが大きすぎます");
}
QString compoundFileTooLarge() {
    return QStringLiteral("複合ファイルの大きさが上限を超えます");
}

QString cannotCreateTemporaryFile(const QString& folder, const QString& reason) {
    // arg(folder, reason) fills "%1" and then "%2" in that order, so the folder comes first and
    // the system's reason second.
    return QStringLiteral("フォルダ %1 に一時ファイルを作成できません: %2").arg(folder, reason);
}
QString cannotWriteTemporaryFile(const QString& path, const QString& reason) {
    return QStringLiteral("一時ファイル %1 に書き込めません: %2").arg(path, reason);
}
QString cannotReplaceFile(const QString& path, const QString& reason) {
    return QStringLiteral("ファイル %1 を保存できません: %2").arg(path, reason);
}

QString invalidPrinterName() {
    return QStringLiteral("プリンタ名が無効です。");
}
QString printJobFailed(const QString& reason) {
    return QStringLiteral("印刷ジョブを送れません: %1").arg(reason);
}
QString pdfPrinterName() {
    return QStringLiteral("PDFファイル");
}
QString devModeInvalid() {
    return QStringLiteral("デバイスモードが正しくありません");
}
QString borderlessBin(const QString& source) {
    return QStringLiteral("%1 (フチなし)").arg(source);
}
QString albumSheetBin() {
    return QStringLiteral("アルバム用紙");
}
QString userDefinedForm() {
    return QStringLiteral("ユーザー定義サイズ");
}
// A linear scan of a small table; the order of the rows does not matter because each ID occurs
// once. An ID with no row gives an empty string, and callers can then fall back to
// unknownMediaType().
QString mediaTypeName(int id) {
    // The table is static, so it is built once and shared by every call.
    static const struct {
        int id;
        const char16_t* name;
    } table[] = {
        {1, u"普通紙"},
        {257, u"ﾌｧｲﾝ紙"},
        {260, u"高品位専用紙"},
        {258, u"ﾌｫﾄ用紙(専用光沢紙)"},
        {259, u"専用光沢ﾌｨﾙﾑ"},
        {2, u"専用OHPｼｰﾄ"},
        {261, u"ﾊﾞｯｸﾗｲﾄﾌｨﾙﾑ"},
        {262, u"ｷｬﾝﾊﾞｽｸﾛｽ"},
        {266, u"ｱｲﾛﾝﾌﾟﾘﾝﾄﾍﾟｰﾊﾟｰ"},
        {267, u"ﾏｯﾄ紙"},
        {268, u"半光沢ﾌｫﾄ紙"},
        {280, u"光沢ﾌｨﾙﾑ"},
        {283, u"CD-R ﾚｰﾍﾞﾙ"},
        {285, u"ﾏｯﾄﾎﾞｰﾄﾞ紙"},
        {271, u"ﾍﾞﾘｵﾝ写真用紙<光沢>"},
        {272, u"ﾍﾞﾘｵﾝ写真用紙<絹目調>"},
        {273, u"ﾍﾞﾘｵﾝﾏｯﾄ紙<厚手>"},
        {274, u"ﾍﾞﾘｵﾝ光沢紙<厚手>"},
        {275, u"ﾍﾞﾘｵﾝｱｰﾄ紙"},
        {276, u"ﾍﾞﾘｵﾝ合成紙"},
        {277, u"ﾍﾞﾘｵﾝﾊﾞｯｸﾗｲﾄﾌｨﾙﾑ"},
        {278, u"ﾍﾞﾘｵﾝｸﾛｽ"},
        {279, u"ﾍﾞﾘｵﾝ写真用紙<半光沢>"},
        {281, u"ﾍﾞﾘｵﾝ写真用紙<微光沢>"},
        {282, u"ﾍﾞﾘｵﾝﾏｯﾄ紙<両面>"},
        {286, u"ﾍﾞﾘｵﾝｱｰﾄ紙<厚手>"},
        {287, u"ﾍﾞﾘｵﾝ合成紙<粘着>"},
        {288, u"ﾍﾞﾘｵﾝｸﾛｽ<厚手>"},
        {337, u"ｱﾙﾊﾞﾑ用紙"},
        {326, u"ｱﾙﾊﾞﾑ表紙"},
    };
    // The first row whose ID matches gives the name, copied from the null-terminated UTF-16
    // literal.
    for (const auto& row : table)
        if (row.id == id) return QString::fromUtf16(row.name);
    return {};
}
QString unknownMediaType(int id) {
    // The ID is shown in decimal in place of "%d", so a table miss still names the number that was
    // asked for.
    return platform::format(QStringLiteral("不明な用紙種類(%d)"), id);
}

}  // namespace msg
