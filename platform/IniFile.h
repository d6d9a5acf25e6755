#pragma once
// The program's INI reader: data files beside the program, the catalogue's text tables
// and content catalogues are INI text.
//
// - Sections and their entries are kept in file order; a section name that occurs twice
//   gives two sections, both enumerated.
// - Lookup of sections and keys is case-insensitive; where a key occurs more than once
//   (in one section or in sections of the same name) the first one wins, while
//   enumeration returns every entry in file order.
// - Lines whose first non-blank character is ';' are comments; names and values are
//   trimmed; a line without '=' inside a section is an entry with that name and no value;
//   lines before the first section are ignored.
// - Bytes are UTF-8 (with or without a BOM); bytes that are not valid UTF-8 are read as
//   CP932.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

struct IniEntry {
    QString name;
    QString value;
    bool hasValue = true;  // false for a line without '='
};

struct IniSection {
    QString name;
    std::vector<IniEntry> entries;
};

class IniFile {
public:
    IniFile() = default;

    // Larger files are not INI text the program reads; load() refuses them.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

    // Parses INI text.
    static IniFile fromText(const QString& text);
    // Parses one line each, as if they were the lines of a file.
    static IniFile fromLines(const QStringList& lines);
    // Decodes (UTF-8 or CP932) and parses.
    static IniFile fromBytes(const QByteArray& bytes);
    // Reads a file. A missing, unreadable or oversized file gives an empty INI file, as an
    // absent file reads as one with no entries; `ok` tells which it was.
    static IniFile load(const QString& path, bool* ok = nullptr);

    // Text of INI bytes: UTF-8 with its BOM removed, or CP932 when not valid UTF-8.
    static QString decode(const QByteArray& bytes);

    const std::vector<IniSection>& sections() const { return sections_; }
    bool isEmpty() const { return sections_.empty(); }
    bool hasSection(const QString& section) const;
    // The first section of that name; null when there is none.
    const IniSection* section(const QString& section) const;

    // The value of the first entry `key` of the sections named `section`.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;
    // The value as a decimal integer (surrounding blanks allowed); `fallback` when the key
    // is missing or not a number.
    int intValue(const QString& section, const QString& key, int fallback) const;
    bool contains(const QString& section, const QString& key) const {
        return value(section, key).has_value();
    }

    // Every entry of every section named `section`, in file order (duplicates included).
    std::vector<IniEntry> entries(const QString& section) const;
    // The names of those entries, in file order (duplicates included).
    QStringList keys(const QString& section) const;
    // Section names in file order (duplicates included).
    QStringList sectionNames() const;

private:
    void addLine(QStringView line);
    struct Location {
        size_t section;
        size_t entry;
    };

    std::vector<IniSection> sections_;
    QHash<QString, size_t> firstSection_;  // folded section name → first section
    QHash<QString, Location> firstEntry_;  // folded "section\nkey" → first entry
};

// A path written in an INI value the Windows way, made usable here: backslashes become
// '/', a drive prefix ("C:") is dropped, and each component is matched case-insensitively
// against the names that exist (an exact match first, else the first match in code-unit
// order). Relative paths are taken from `baseFolder`. Components that match nothing are
// kept as written, so the result names where the file would be.
QString resolveIniPath(const QString& value, const QString& baseFolder);

}  // namespace platform
