/*
 * Parses INI text into sections kept in file order, with case-folded indexes to the first section
 * and the first entry of each name. Bytes are decoded as UTF-8 with any BOM removed; if the UTF-8
 * is invalid, the bytes are decoded as CP932 instead. addLine builds the sections one line at a
 * time. Lookups through the indexes return the first occurrence, while entries() merges every
 * section of a name. resolveIniPath maps Windows-style paths onto the file system, matching names
 * without regard to case.
 */
#include "platform/IniFile.h"

#include "platform/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace platform {

namespace {

// Case folding makes every section and key lookup case-insensitive.
QString folded(QStringView s) {
    return s.toString().toCaseFolded();
}

QString entryKey(QStringView section, QStringView key) {
    // A newline cannot occur inside a line, so the pairs "A","BC" and "AB","C" produce different
    // keys.
    return folded(section) + QChar(u'\n') + folded(key);
}

}  // namespace

QString IniFile::decode(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    // A decoder without state, so hasError covers the whole input. On any invalid sequence, the
    // same bytes are decoded again as CP932.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) return text;
    return fromCp932(view.constData(), view.size());
}

IniFile IniFile::fromText(const QString& text) {
    IniFile ini;
    qsizetype start = 0;
    const QStringView all(text);
    // The "<=" processes a final piece after the last line break. A trailing empty piece is
    // dropped by addLine.
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r') ++end;
        ini.addLine(all.sliced(start, end - start));
        // "\r\n" counts as one line break; a lone "\r" or "\n" also ends a line.
        if (end < all.size() && all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return ini;
}

IniFile IniFile::fromLines(const QStringList& lines) {
    IniFile ini;
    for (const QString& line : lines) ini.addLine(line);
    return ini;
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
    return fromText(decode(bytes));
}

IniFile IniFile::load(const QString& path, bool* ok) {
    if (ok) *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    // A file larger than maxFileSize gives an empty IniFile with *ok false.
    if (size < 0 || size > maxFileSize) return {};
    const QByteArray bytes = file.read(size);
    // A short read is treated as failure.
    if (bytes.size() != size) return {};
    // Success depends only on reading the file; decoding always produces some text.
    if (ok) *ok = true;
    return fromBytes(bytes);
}

void IniFile::addLine(QStringView line) {
    line = line.trimmed();
    // Blank lines and lines starting with ';' are skipped.
    if (line.isEmpty() || line.front() == u';') return;
    if (line.front() == u'[') {
        const qsizetype close = line.indexOf(u']');
        // A missing ']' takes the rest of the line as the name, so "[Fonts" gives "Fonts". Text
        // after ']' is ignored.
        const QStringView name = (close < 0 ? line.sliced(1) : line.sliced(1, close - 1)).trimmed();
        // A repeated section name adds a new section; the index keeps pointing at the first one.
        sections_.push_back(IniSection{name.toString(), {}});
        const QString key = folded(name);
        if (!firstSection_.contains(key)) firstSection_.insert(key, sections_.size() - 1);
        return;
    }
    // Entries before the first section header are dropped.
    if (sections_.empty()) return;
    IniSection& section = sections_.back();
    IniEntry entry;
    const qsizetype eq = line.indexOf(u'=');
    // A line without '=' is kept as a name with hasValue false and an empty value.
    if (eq < 0) {
        entry.name = line.toString();
        entry.hasValue = false;
    } else {
        entry.name = line.first(eq).trimmed().toString();
        entry.value = line.sliced(eq + 1).trimmed().toString();
    }
    // Entries are indexed by section name, not position: with "[A] x=1" followed later by "[A]
    // x=2", value("A","x") gives "1".
    const QString key = entryKey(section.name, entry.name);
    if (!firstEntry_.contains(key))
        firstEntry_.insert(key, Location{sections_.size() - 1, section.entries.size()});
    section.entries.push_back(std::move(entry));
}

bool IniFile::hasSection(const QString& name) const {
    return section(name) != nullptr;
}

const IniSection* IniFile::section(const QString& name) const {
    const auto it = firstSection_.constFind(folded(name));
    // The pointer refers to stored sections, so a later addLine can make it invalid.
    return it == firstSection_.cend() ? nullptr : &sections_[*it];
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const auto it = firstEntry_.constFind(entryKey(section, key));
    if (it == firstEntry_.cend()) return std::nullopt;
    return sections_[it->section].entries[it->entry].value;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

int IniFile::intValue(const QString& section, const QString& key, int fallback) const {
    const std::optional<QString> text = value(section, key);
    if (!text) return fallback;
    bool ok = false;
    // The value is trimmed and read in base 10; an empty value or "12abc" gives the fallback.
    const int n = text->trimmed().toInt(&ok, 10);
    return ok ? n : fallback;
}

std::vector<IniEntry> IniFile::entries(const QString& name) const {
    std::vector<IniEntry> all;
    // Unlike value(), this gathers the entries of every section with the name, in file order.
    for (const IniSection& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            all.insert(all.end(), s.entries.begin(), s.entries.end());
    return all;
}

QStringList IniFile::keys(const QString& name) const {
    QStringList names;
    for (const IniEntry& e : entries(name)) names.append(e.name);
    return names;
}

QStringList IniFile::sectionNames() const {
    QStringList names;
    for (const IniSection& s : sections_) names.append(s.name);
    return names;
}

QString resolveIniPath(const QString& value, const QString& baseFolder) {
    QString path = value.trimmed();
    path.replace(u'\\', u'/');
    bool absolute = path.startsWith(u'/');
    // A drive prefix is dropped and the path becomes rooted: "C:\Data\a.ini" becomes
    // "/Data/a.ini".
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) {
        path = path.sliced(2);
        absolute = true;
    }
    // A relative path is resolved against baseFolder, or against "." when that is empty.
    QString current = absolute ? QStringLiteral("/") : QDir::cleanPath(baseFolder);
    if (current.isEmpty()) current = QStringLiteral(".");
    bool exists = QFileInfo(current).isDir();
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        QString name = part;
        // "." and ".." are appended unchanged, without any lookup.
        if (exists && part != u"." && part != u"..") {
            const QDir dir(current);
            // An exact match is kept. Otherwise the directory is searched for a match that ignores
            // case, and if none is found the part is used as written.
            if (!dir.exists(part)) {
                // Of several that match, the first in code-unit order: the same pick each time.
                bool found = false;
                for (const QString& candidate : dir.entryList(QDir::AllEntries | QDir::Hidden |
                                                              QDir::System | QDir::NoDotAndDotDot))
                    if (candidate.compare(part, Qt::CaseInsensitive) == 0 &&
                        (!found || candidate < name)) {
                        name = candidate;
                        found = true;
                    }
            }
        }
        current = current.endsWith(u'/') ? current + name : current + u'/' + name;
        // Once a component is not an existing directory, later parts are appended as written, with
        // no lookup.
        exists = exists && QFileInfo(current).isDir();
    }
    // The result is not cleaned, so "." and ".." parts stay in it.
    return current;
}

}  // namespace platform
