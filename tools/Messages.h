/*
 * Builds the user-facing Japanese texts of the command-line tools. Texts without arguments are
 * returned as fixed literals. The others go through platform::format, which fills their %s and %d
 * placeholders in order with the QString and int arguments. All the functions are inline, so
 * including this header in several tools defines no symbols twice.
 */
#pragma once
// Message texts the command-line tools share. Each text is written once, here; texts
// shared with the program's folders live in their catalogues (document/Messages.h, ...),
// all in namespace msg.

#include "platform/Format.h"

#include <QString>

namespace msg {

inline QString paperNotFound(const QString& name) {
    return platform::format(QStringLiteral("用紙 %s が見つかりません"), name);
}

inline QString noSuchGenre(const QString& genre) {
    return platform::format(QStringLiteral("ジャンル %s はありません"), genre);
}
inline QString notContent(const QString& file) {
    return platform::format(QStringLiteral("%s はこの素材集の素材ではありません"), file);
}
inline QString noImageID(const QString& file) {
    return platform::format(QStringLiteral("%s にはイメージIDがありません"), file);
}

inline QString driverExtensionUnavailable(const QString& printer) {
    return platform::format(QStringLiteral("プリンタ %s ではドライバ拡張を使えません"), printer);
}
inline QString driverExtensionRefused(const QString& what) {
    return platform::format(QStringLiteral("ドライバ拡張が設定を受け付けません: %s"), what);
}

// Width and height are in tenths of a millimetre, as the text itself says, and are shown
// unconverted.
inline QString paperSizeNotApplied(const QString& printer, int width, int height) {
    return platform::format(
        QStringLiteral("プリンタ %s に用紙サイズ %d x %d (0.1mm) を設定できません"), printer, width,
        height);
}

inline QString cannotWriteFile(const QString& path, const QString& reason) {
    return platform::format(QStringLiteral("ファイル %s を書き込めません: %s"), path, reason);
}

// The two-argument form adds the reason after a colon. The one-argument form further down gives
// only the file.
inline QString thumbnailFailed(const QString& file, const QString& reason) {
    return platform::format(QStringLiteral("ファイル %s のサムネイルを作れません: %s"), file,
                            reason);
}
// The 60 seconds are part of the text; no timer value is read here.
inline QString thumbnailTimedOut() {
    return QStringLiteral("読み込みが 60 秒以内に終わりませんでした");
}
inline QString pictureNotLoaded() {
    return QStringLiteral("画像として読み込めませんでした");
}

inline QString emptyPicture() {
    return QStringLiteral("イメージが空です");
}

inline QString kvrLibraryMissing(const QString& path) {
    return platform::format(QStringLiteral("色合わせライブラリ %s を読み込めません"), path);
}

inline QString kvrEngineMissing(const QString& path) {
    return platform::format(QStringLiteral("色合わせエンジン %s を読み込めません"), path);
}

// The result code is printed as a plain decimal number.
inline QString kvrCorrectionFailed(int code) {
    return platform::format(QStringLiteral("色合わせ補正に失敗しました (結果 %d)"), code);
}

inline QString kvrConversionFailed(int code) {
    return platform::format(QStringLiteral("プリンタ色変換に失敗しました (結果 %d)"), code);
}

inline QString folderNotFound(const QString& path) {
    return platform::format(QStringLiteral("フォルダ %s が見つかりません"), path);
}
inline QString noGlyph(const QString& character) {
    return platform::format(QStringLiteral("「%s」の飾り文字がありません"), character);
}
inline QString thumbnailFailed(const QString& file) {
    return platform::format(QStringLiteral("%s のサムネイルを作れません"), file);
}

// Sheet and face numbers are printed as passed, with no offset applied.
inline QString noStoredPreview(int sheet, int face) {
    return platform::format(QStringLiteral("シート %d の面 %d にはプレビューがありません"), sheet,
                            face);
}

// The context of the error of product database entry `index` that could not be read.
inline QString unreadableProductEntry(int index) {
    return platform::format(QStringLiteral("製品情報 %d を読み込めません"), index);
}

}  // namespace msg
