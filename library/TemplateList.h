#pragma once
// Cover templates: album documents (".vld", ".vlt") whose faces fit the face being
// filled. TTemplateGroup reads the genre catalogue ("Cover.dat": one section per face
// purpose with the genre names and their folders); TTemplateList scans a folder.

#include "imaging/FaceInfo.h"
#include "platform/IniFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TPaperInfo;

struct TTemplateInfo {
    QString fileName;
    int sheet = 0;
    int face = 0;
    bool placeholder = false;  // a file with no fitting face, listed to be opened anyway
};

class TTemplateGroup {
public:
    // False (and no catalogue) when the file cannot be read.
    bool Open(const QString& fileName);
    bool IsOpen() const { return open_; }
    const QString& FileName() const { return fileName_; }
    // The section used: the purpose of the face a template is wanted for.
    void SetSection(const QString& purpose) { section_ = purpose; }
    const QString& Section() const { return section_; }
    QStringList GenreNames() const;
    // Genre `index`'s real folder (relative to the catalogue's folder); empty when out of
    // range.
    QString GenreFolder(int index) const;

private:
    QStringList field(const QString& key) const;
    platform::IniFile ini_;
    QString fileName_;
    QString section_;
    bool open_ = false;
};

// The aspect class of a rectangle of width w and height h: square when w/h in whole
// percent lies between 90 and 110 (both excluded).
enum class TAspectClass { Square, Landscape, Portrait };
TAspectClass AspectClass(int width, int height);

// Whether face `face` of `paper` fits the filter (purpose, then aspect class).
bool FaceFits(const TPaperInfo& paper, int face, const TFaceInfo& filter);

class TTemplateList {
public:
    // Tells whether a printer can print a paper; set when the list is limited to what
    // the chosen printer takes.
    using PrinterFilter = std::function<bool(const TPaperInfo& paper)>;

    bool namesOnly = false;
    bool firstOnly = false;
    void SetPrinterFilter(PrinterFilter filter) { printer_ = std::move(filter); }

    // Lists `folderOrMask` (a folder, or a folder with a wildcard name) and scans each
    // template file in name order; a file that cannot be read is skipped.
    void Scan(const QString& folderOrMask, const std::optional<TFaceInfo>& filter);
    // Scans one file, adding its fitting faces; raises what reading the file raises.
    void ScanFile(const QString& fileName, const std::optional<TFaceInfo>& filter);

    int Count() const { return int(items_.size()); }
    const TTemplateInfo& Item(int index) const { return items_.at(size_t(index)); }
    void Sort(const std::function<bool(const TTemplateInfo&, const TTemplateInfo&)>& less);
    void Clear() { items_.clear(); }

    static bool IsTemplateFile(const QString& fileName);

private:
    std::vector<TTemplateInfo> items_;
    PrinterFilter printer_;
};
