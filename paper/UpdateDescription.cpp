#include "paper/UpdateDescription.h"

#include "platform/DateTime.h"
#include "platform/ShiftJis.h"

#include <QDate>

namespace {

constexpr char kSignature[] = "TOLVARINX VERSION UP FILE";
constexpr char kPasswordKey[] = "Pzorlandeqitum";

// A byte in these ranges starts a two-byte CP932 character, so the tokeniser keeps it together
// with the following byte.
bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Lines as a string list takes them from text: split at CR LF, CR or LF, where a line
// break at the very end adds no empty line.
QList<QByteArray> splitLines(QByteArrayView text) {
    QList<QByteArray> lines;
    qsizetype start = 0, i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines << text.sliced(start, i - start).toByteArray();
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines << text.sliced(start).toByteArray();
    return lines;
}

// `position` counts from 1. A missing token, a non-number or a signed number gives 0; with text
// "Y/M/D h:m:s" the tokens are Y,/,M,/,D,h,:,m,:,s, so month is token 3 and hour token 6.
int tokenNumber(const QList<QByteArray>& tokens, int position) {
    const QByteArray t = tokens.value(position - 1);
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && !t.startsWith('-') && !t.startsWith('+') ? v : 0;
}

}  // namespace

QList<QByteArray> TokeniseDateText(QByteArrayView text) {
    QList<QByteArray> tokens;
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(text[i]); };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Spaces and control bytes only separate tokens; the byte pair 0x81 0x40 is the full-width
        // blank.
        if (byte(i) <= 32) {
            ++i;
            continue;
        }
        if (byte(i) == 0x81 && i + 1 < n && byte(i + 1) == 0x40) {
            i += 2;
            continue;
        }
        qsizetype end = i + 1;
        if (byte(i) >= '0' && byte(i) <= '9') {
            while (end < n && byte(end) >= '0' && byte(end) <= '9') ++end;
        } else if (isLeadByte(byte(i)) && i + 1 < n) {
            end = i + 2;
        }
        tokens << text.sliced(i, end - i).toByteArray();
        i = end;
    }
    return tokens;
}

double ParseUpdateDate(QByteArrayView text) {
    const QList<QByteArray> tokens = TokeniseDateText(text);
    const int year = tokenNumber(tokens, 1), month = tokenNumber(tokens, 3),
              day = tokenNumber(tokens, 5), hour = tokenNumber(tokens, 6),
              minute = tokenNumber(tokens, 8), second = tokenNumber(tokens, 10);
    // A missing month or day reads 0, which makes the QDate invalid, so incomplete text also gives
    // 0.
    if (year < 1 || year > 9999) return 0;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return 0;
    return platform::toStoredDateTime(QDateTime(date, time));
}

bool IsBareFileName(const QString& name) {
    // ".." anywhere is rejected, "a..b" included.
    if (name.isEmpty() || name == u"." || name.contains(u"..")) return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

std::optional<TUpdateDescription> ParseUpdateDescription(QByteArrayView text) {
    const QList<QByteArray> lines = splitLines(text);
    // A break at the very end adds no line, but a blank line does, and then the count is no longer
    // 3.
    if (lines.size() != 3) return std::nullopt;
    if (QByteArrayView(lines[0]).compare(kSignature, Qt::CaseInsensitive) != 0) return std::nullopt;
    TUpdateDescription d;
    const QByteArray& second = lines[1];
    const qsizetype comma = second.indexOf(',');
    bool ok = false;
    // Without a comma, the whole line is the number and the date stays 0; surrounding blanks are
    // trimmed.
    d.number = (comma < 0 ? second : second.left(comma)).trimmed().toInt(&ok);
    if (!ok) d.number = 0;
    if (comma >= 0) d.date = ParseUpdateDate(QByteArrayView(second).sliced(comma + 1));
    // Decoded before the check, so IsBareFileName sees characters rather than bytes.
    d.fileName = platform::fromCp932(lines[2]);
    if (!IsBareFileName(d.fileName)) return std::nullopt;
    return d;
}

namespace {
// Byte i XOR key byte i; a 0 result is replaced by the key byte. The same turns the stored
// form back.
QByteArray scramble(const QByteArray& bytes) {
    QByteArray out(bytes.size(), '\0');
    // The terminating NUL is excluded, so the key repeats every keyLength bytes.
    const qsizetype keyLength = qsizetype(sizeof kPasswordKey) - 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char k = kPasswordKey[i % keyLength];
        const char r = char(bytes[i] ^ k);
        out[i] = r == 0 ? k : r;
    }
    return out;
}
}  // namespace

QString ScrambleProxyPassword(const QString& text) {
    // Bytes map to characters one to one (Latin-1), so the stored form survives the
    // settings file unchanged.
    return QString::fromLatin1(scramble(platform::toCp932(text)));
}

QString UnscrambleProxyPassword(const QString& stored) {
    return platform::fromCp932(scramble(stored.toLatin1()));
}
