#pragma once
// The content catalogues: small INI files under "Data" that group the shipped figures,
// frames and backgrounds into genres for the browsers and give items short image IDs.
//
// Content paths are written the Windows way ("Data\Figure\Basic") and resolved through a
// content locator, which the program builds on the interface thread from the program's
// folder (and a disc folder already known); readers never search by themselves.

#include "document/stream/StreamErrors.h"
#include "platform/IniFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Finds a content file or folder by its relative name ("Data\Figure\Figure.dat"): the
// real path, or empty when it is not there. Never asks for a disc.
using TContentLocator = std::function<QString(const QString& relativeName)>;

// A locator over content roots, tried in order; names are matched without regard to case
// against the names that exist.
TContentLocator MakeContentLocator(const QStringList& roots);

// Whether `file` (a real path) is the same content item as a file of `candidateFolder`
// (a real folder): the part of the file's folder from its last "/data/" on, compared
// without regard to case, must end the candidate folder, and the candidate folder must
// hold a file of the same name (any case). False when the path has no "/data/".
bool ContentFileInFolder(const QString& file, const QString& candidateFolder);

// A content file of `folder` whose name, without regard to case, is `name`; a name ending
// in ".*" matches any extension (the first match in name order). Empty when none.
QString FindContentFile(const QString& folder, const QString& name);

// --- figures and frames ---

struct TShadeFile {
    QString preview;
    QString plain;
    QString soft;
    // The file placed for this record: soft-edge or plain, falling back to the preview.
    QString PlacedFile(bool softEdge) const;
    bool Names(const QString& fileName) const;  // any of the three, without regard to case
};

struct TShadeInfo {
    QString genre;   // the section name
    QString folder;  // relative content folder
    bool alphaFrame = false;
    std::vector<TShadeFile> files;
};

class TShadeList {
public:
    TShadeList() = default;
    explicit TShadeList(const platform::IniFile& ini, TContentLocator locator = {});
    // Null when the locator does not find the file.
    static std::unique_ptr<TShadeList> Open(const TContentLocator& locator,
                                            const QString& relativeName);

    int GroupCount() const { return int(groups_.size()); }
    const TShadeInfo& Group(int index) const { return groups_.at(size_t(index)); }
    QStringList GenreNames() const;
    // The group holding `file`: only group `index` when it is not negative, else the first
    // of all; `index` gets the group found.
    bool FindGroup(const QString& file, int& index) const;
    // The record of group `group` naming `file`'s name; -1 when none.
    int FindRecord(int group, const QString& file) const;
    QString GroupFolder(int index) const;  // real folder, empty when not found

private:
    std::vector<TShadeInfo> groups_;
    TContentLocator locator_;
};

// --- backgrounds ---

struct TBackGroundGenre {
    QString caption;
    QString folder;
    bool flag1 = false;
    bool flag2 = false;
};

struct TBackGroundInfo {
    QStringList names;  // the section name split at ","
    QString caption;
    QString genre;  // relative content folder
    std::vector<TBackGroundGenre> subGenres;
};

class TBackGroundList {
public:
    TBackGroundList() = default;
    explicit TBackGroundList(const platform::IniFile& ini, TContentLocator locator = {});
    static std::unique_ptr<TBackGroundList> Open(const TContentLocator& locator,
                                                 const QString& relativeName);

    int GroupCount() const { return int(groups_.size()); }
    const TBackGroundInfo& Group(int index) const { return groups_.at(size_t(index)); }
    // The relative folder shown for a group and sub-genre (-1: the group's own folder).
    QString ShownFolder(int group, int subGenre) const;
    // Same index convention as TShadeList::FindGroup; `subGenre` is -1 when the group has
    // no sub-genres.
    bool FindGenre(const QString& file, int& group, int& subGenre) const;

private:
    bool inFolder(const QString& file, const QString& relative) const;
    std::vector<TBackGroundInfo> groups_;
    TContentLocator locator_;
};

// --- image IDs ---

// One section of an ID list: its content folder and the parallel, upper-cased names and
// IDs. Raises EConvertError for a "ShortStyleDefine" whose numbers do not parse.
struct TIDHolder {
    QString folder;
    QStringList names;
    QStringList ids;

    static TIDHolder Build(const platform::IniSection& section);
    // At most this many IDs come from one "ShortStyleDefine", each number at most this
    // many digits wide.
    static constexpr int kMaxRange = 10000;
    static constexpr int kMaxDigits = 9;
};

struct TTemplateInfo;

class TImageIDList {
public:
    TImageIDList() = default;
    explicit TImageIDList(platform::IniFile ini);
    static std::unique_ptr<TImageIDList> Open(const TContentLocator& locator,
                                              const QString& relativeName);

    QStringList SectionNames() const { return ini_.sectionNames(); }
    const TIDHolder& Holder(int index) const;
    int HolderCount() const { return int(ini_.sections().size()); }

    QString IDOfFile(const QString& file) const;
    // The relative path (section folder joined with the name) without extension; empty
    // when the ID is unknown.
    QString FileOfID(const QString& id) const;
    QString IDOfTemplate(const TTemplateInfo& info) const;

private:
    QString idOfName(const QString& file, const QString& name) const;
    platform::IniFile ini_;
    mutable std::vector<std::optional<TIDHolder>> holders_;
};

// Captions of a browser's thumbnails: each file's ID when at least one has one, else
// empty (the list then shows "No.%d").
QStringList IDCaptions(const TImageIDList* ids, const QStringList& files);
// The ID search enables its button only for exactly this many characters.
constexpr int kImageIDLength = 4;
