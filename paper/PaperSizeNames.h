#pragma once
// Names of sizes, in 0.1 mm: the standard sheet and photo paper sizes that label a paper
// in the paper selection ("A4", "はがき", "L判"), and the standard photo sizes of
// "AlbumPht.Dat" offered for a picture's size.

#include <QString>
#include <QStringList>
#include <vector>

class TPaperInfo;

namespace platform {
class IniFile;
}

struct TSizeData {
    QString Name;
    int Width = 0;
    int Height = 0;
};

class TPaperSizeDB {
public:
    // The built-in table of twenty sizes.
    static TPaperSizeDB Standard();

    // Adds one line "name,width,height"; a line with fewer than three fields, an empty
    // name, or a size that is not a number above 0 is ignored. Answers whether it was added.
    bool AddLine(const QString& line);
    void AddLines(const QStringList& lines);
    const std::vector<TSizeData>& Sizes() const { return sizes_; }

    // The name of the first entry of the paper's size in either orientation, cut before its
    // first blank; the photo-album label for photo-album papers; empty when none matches.
    QString SizeLabel(const TPaperInfo& paper) const;
    QString SizeLabel(const QString& paperName, int width, int height) const;

private:
    std::vector<TSizeData> sizes_;
};

struct TPhotoSize {
    QString Name;
    int Width = 0;
    int Height = 0;
};

class TPhotoSizeInfo {
public:
    // "AlbumPht.Dat" found beside the program (or on the installation media); empty when
    // it is not found.
    static TPhotoSizeInfo LoadProgramFile();
    // Section "Photo Size" of `file`: one key per size, the value "width,height".
    static TPhotoSizeInfo Load(const QString& file);
    static TPhotoSizeInfo FromIni(const platform::IniFile& ini);

    const QStringList& Names() const { return names_; }
    const std::vector<TPhotoSize>& Sizes() const { return sizes_; }
    // Whether any size was read.
    bool Loaded() const { return !sizes_.empty(); }
    // The size named `name`; null when there is none.
    const TPhotoSize* Find(const QString& name) const;

private:
    QStringList names_;
    std::vector<TPhotoSize> sizes_;
};
