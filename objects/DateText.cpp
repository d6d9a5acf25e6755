/*
 * Turns a stored date-time into display text. DateText cuts the format to kMaxDateFormat and
 * expands the month macros from MonthMacros for the date's month. It passes the result to
 * Formatter, which walks the format left to right, copying quoted text and replacing runs of code
 * letters with date and time parts. The c, ddddd, t and tt codes recurse into built-in formats, at
 * most two levels deep, so they cannot recurse without end.
 */
#include "objects/DateText.h"

#include "app/frame/MacroString.h"
#include "platform/DateTime.h"

#include <array>
#include <exception>

namespace {

constexpr std::array<const char*, 12> kMonths{"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Sunday"};
// These built-in formats are written in this module's own letters, so mm here means month and nn
// means minutes.
const QString kShortDate = QStringLiteral("yyyy/mm/dd");
const QString kLongTime = QStringLiteral("h:nn:ss");

QString number(int v, int digits) {
    // Pads v with zeros to at least digits characters and never cuts it, so number(123, 2) gives
    // "123".
    return QStringLiteral("%1").arg(v, digits, 10, QLatin1Char('0'));
}

// Counts how often `c` repeats at `i` (case-insensitive).
int runOf(const QString& f, qsizetype i, char c) {
    int n = 0;
    while (i + n < f.size() && f[i + n].toLower() == QLatin1Char(c)) ++n;
    return n;
}

bool startsAt(const QString& f, qsizetype i, const char* word) {
    // Near the end of f, mid returns a shorter string, which never matches word.
    return f.mid(i, qsizetype(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) ==
           0;
}

class Formatter {
public:
    explicit Formatter(const QDateTime& when) : date_(when.date()), time_(when.time()) {}

    QString run(const QString& f, int depth = 0) {
        QString out;
        // Set after an h run and cleared by any other letter (':' keeps it), so the m in h:mm
        // means minutes.
        bool afterHour = false;
        for (qsizetype i = 0; i < f.size();) {
            const QChar c = f[i];
            const char lc = char(c.toLower().toLatin1());
            if (c == u'"' || c == u'\'') {
                // A quote with no closing partner copies the rest of the format.
                const qsizetype end = f.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? f.size() : end;
                out += f.mid(i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            // Only one c is consumed per step, so cc gives the date-time twice; at depth 2, c is
            // copied as a plain letter.
            if (depth < 2 && lc == 'c' && runOf(f, i, 'c') >= 1) {
                out += run(kShortDate, depth + 1);
                // The time is added only when the time of day is not exactly midnight.
                if (time_.msecsSinceStartOfDay() != 0) out += u' ' + run(kLongTime, depth + 1);
                i += 1;
                continue;
            }
            // am/pm and a/p are matched before letter runs, so their a, m and p are not read as
            // codes.
            if (startsAt(f, i, "am/pm")) {
                out += time_.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                i += 5;
                continue;
            }
            if (startsAt(f, i, "a/p")) {
                out += time_.hour() < 12 ? u'a' : u'p';
                i += 3;
                continue;
            }
            // n is the length of the run of this letter; the whole run is consumed at the end of
            // the step.
            const int n = runOf(f, i, lc);
            switch (lc) {
                case 'y':
                    // One or two y give the two-digit year; three or more give four digits.
                    out += n <= 2 ? number(date_.year() % 100, 2) : number(date_.year(), 4);
                    break;
                case 'm':
                    if (afterHour && n <= 2) {
                        out += number(time_.minute(), n);
                    } else if (n <= 2) {
                        out += number(date_.month(), n);
                    } else {
                        // mmm gives the first three letters of the month name; four or more give
                        // the whole name.
                        const QString name = QLatin1String(kMonths.at(size_t(date_.month() - 1)));
                        out += n == 3 ? name.left(3) : name;
                    }
                    break;
                case 'd':
                    if (n <= 2) {
                        out += number(date_.day(), n);
                    } else if (n <= 4) {
                        // dayOfWeek runs from 1 for Monday to 7, matching the order of kDays.
                        const QString name = QLatin1String(kDays.at(size_t(date_.dayOfWeek() - 1)));
                        out += n == 3 ? name.left(3) : name;
                    } else if (depth < 2) {
                        out += run(kShortDate, depth + 1);
                    }
                    break;
                case 'h': {
                    // The hour uses 12-hour form when am/pm or a/p appears anywhere from here on,
                    // so hour 0 shows as 12 and hour 13 as 1.
                    const bool twelve =
                        f.indexOf(QLatin1String("am/pm"), i, Qt::CaseInsensitive) >= 0 ||
                        f.indexOf(QLatin1String("a/p"), i, Qt::CaseInsensitive) >= 0;
                    int h = time_.hour();
                    if (twelve) h = h % 12 == 0 ? 12 : h % 12;
                    out += number(h, std::min(n, 2));
                    break;
                }
                case 'n':
                    out += number(time_.minute(), std::min(n, 2));
                    break;
                case 's':
                    out += number(time_.second(), std::min(n, 2));
                    break;
                case 'z':
                    // z pads to one digit, so 7 ms gives "7", while zzz gives "007".
                    out += number(time_.msec(), n >= 3 ? 3 : 1);
                    break;
                case 't':
                    // Beyond depth 2, t and tt produce nothing.
                    if (depth < 2)
                        out += run(n >= 2 ? kLongTime : QStringLiteral("h:nn"), depth + 1);
                    break;
                case '/':
                    out += u'/';
                    break;
                case ':':
                    out += u':';
                    break;
                default:
                    // Any other character is copied once per run, so "xx" gives a single x.
                    out += c;
                    break;
            }
            if (lc == 'h')
                afterHour = true;
            else if (QChar(lc).isLetter())
                afterHour = false;
            i += std::max(n, 1);
        }
        return out;
    }

private:
    QDate date_;
    QTime time_;
};

}  // namespace

QStringList MonthMacros(int month) {
    // Out-of-range months are clamped, so 0 gives January and 13 gives December.
    const QString name = QLatin1String(kMonths.at(size_t(std::clamp(month, 1, 12) - 1)));
    const QString shortName = name.left(3);
    const auto entry = [](const char* key, const QString& value) {
        return QLatin1String(key) + QStringLiteral("=\"") + value + u'"';
    };
    return {entry("LongMonthA", name),
            entry("LongMonthB", name.toLower()),
            entry("LongMonthC", name.toUpper()),
            entry("ShortMonthA", shortName),
            entry("ShortMonthB", shortName.toLower()),
            entry("ShortMonthC", shortName.toUpper())};
}

QString FormatDateTimeText(const QString& format, const QDateTime& when) {
    return Formatter(when).run(format);
}

QString DateText(const QString& wholeFormat, double storedDate) {
    const QString format = wholeFormat.left(kMaxDateFormat);
    const QDateTime when = platform::fromStoredDateTime(storedDate);
    QString expanded = format;
    try {
        TMacroString macros;
        // Quotes are kept so the month names reach Formatter as quoted text; otherwise the c in
        // "March" would be read as a date code.
        macros.SetStripQuotes(false);
        macros.Assign(MonthMacros(when.date().month()));
        expanded = macros.Expand(format);
    } catch (const std::exception&) {
        // This catch also covers a failure while assigning the macros.
        expanded = format;  // a broken macro reference is shown as written
    }
    if (expanded.isEmpty()) {
        QString text = FormatDateTimeText(kShortDate, when);
        if (when.time().msecsSinceStartOfDay() != 0)
            text += u' ' + FormatDateTimeText(kLongTime, when);
        return text;
    }
    return FormatDateTimeText(expanded, when);
}
