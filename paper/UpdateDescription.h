#pragma once
// What an update server says about an update: the description's three lines (the
// signature, "number,date", and the update file's name, which must be a bare file name),
// its date text, and the stored form of the proxy password. Only bytes in, values out.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// Caps on what a server may send.
constexpr std::int64_t kMaxDescriptionBytes = 64 * 1024;
constexpr std::int64_t kMaxUpdateFileBytes = 64 * 1024 * 1024;
constexpr std::int64_t kMaxUnpackedCatalogueBytes = 256 * 1024 * 1024;

// The update description, as read from its three lines.
struct TUpdateDescription {
    int number = 0;    // 0 when line 2 does not start with a number
    double date = 0;   // a stored date-time; 0 when the date text is not a valid date
    QString fileName;  // line 3
};

// Reads the description bytes (CP932 text). None when there are not exactly three lines,
// the signature is wrong or the file name is not a bare file name.
std::optional<TUpdateDescription> ParseUpdateDescription(QByteArrayView text);
// The date text of line 2: year, month, day, hour, minute, second as the 1st, 3rd, 5th,
// 6th, 8th and 10th token; 0 when the date or the time is not valid.
double ParseUpdateDate(QByteArrayView text);
// Splits CP932 text into tokens: runs of digits, one double-byte character, or one single
// character; blanks (bytes up to 32) and the full-width blank are skipped.
QList<QByteArray> TokeniseDateText(QByteArrayView text);
// A name without "/", "\", "..", ":" or control characters, and not empty.
bool IsBareFileName(const QString& name);

// The stored form of the proxy password and back (the same operation both ways), on the
// password's CP932 bytes; the stored form keeps one character per byte.
QString ScrambleProxyPassword(const QString& text);
QString UnscrambleProxyPassword(const QString& stored);
