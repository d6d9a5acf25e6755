/*
 * Supplies the image library's user-visible texts as functions that return fixed Japanese strings.
 * The texts that take arguments are filled in through platform::format, whose %s markers take the
 * QString arguments in order.
 */
#include "library/Messages.h"

#include "imaging/Messages.h"
#include "platform/Format.h"

using platform::format;

namespace msg {

QString cacheItemDamaged() {
    return QStringLiteral("イメージキャッシュの項目が壊れています");
}
QString cacheSetAside(const QString& file, const QString& aside) {
    return format(
        QStringLiteral("イメージキャッシュ「%s」が壊れていたため「%s」に移し、作り直しました"),
        file, aside);
}
QString cacheInUse(const QString& file) {
    return format(QStringLiteral("イメージキャッシュ「%s」は他で使用中のため使いません"), file);
}

QString columnName() {
    return QStringLiteral("名前");
}
QString columnSize() {
    return QStringLiteral("サイズ");
}
QString columnType() {
    return QStringLiteral("種類");
}
QString columnModified() {
    // Returns the caption from imaging's modifiedDateTime() rather than a text of its own, so this
    // column and that message always read the same.
    return modifiedDateTime();
}

QString notAnInteger(const QString& text) {
    return format(QStringLiteral("「%s」は整数ではありません"), text);
}
QString imageIDNotFound(const QString& id) {
    return format(QStringLiteral("「%s」は見つかりませんでした"), id);
}
QString contentMissing(const QString& what) {
    // Only %s is filled here; the $(CRLF) and $(AppName) markers are not expanded by this function
    // and stay in the returned text.
    return format(
        QStringLiteral("%sが見つかりません。$(CRLF)$(AppName)をインストールしなおしてください。"),
        what);
}
QString figureData() {
    return QStringLiteral("図形データ");
}
QString frameData() {
    return QStringLiteral("フレームデータ");
}
QString backgroundData() {
    return QStringLiteral("用紙柄データ");
}
QString illustData() {
    return QStringLiteral("イラストデータ");
}
QString coverData() {
    return QStringLiteral("表紙デザインデータ");
}
QString softEdge() {
    return QStringLiteral("フチをぼかす");
}
QString previewSize() {
    return QStringLiteral("プレビューサイズ");
}
QString idSearch() {
    return QStringLiteral("ID検索");
}
QString idSearchButton() {
    return QStringLiteral("検索");
}
QString genreCaption() {
    return QStringLiteral("ジャンル");
}
QString subGenreCaption() {
    return QStringLiteral("サブジャンル");
}
// Each entry is a caption, a comma, then a folder path whose backslashes are doubled only because
// this is a C++ literal.
QStringList illustGenres() {
    return {QStringLiteral("イラスト,Data\\Illust\\OnePoint"),
            QStringLiteral("パネル,Data\\Illust\\Panel")};
}

}  // namespace msg
