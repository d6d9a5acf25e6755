#pragma once
// The entries of the sample chooser: the album documents and templates (".vld", ".vlt") of
// the samples folder, one entry for every face whose objects are not empty and whose paper
// the current printer takes, or one blank entry for a file without such faces; sorted by
// file name without regard to case, titled from "Album.dat" (section "title", key = file
// name; the file name when missing).

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class TPaperInfo;

struct TSampleEntry {
    QString file;    // full path
    QString title;   // from Album.dat, else the file name
    int sheet = -1;  // -1: the blank entry of a file without usable faces
    int face = -1;
    QImage preview;  // the face's preview (null for a blank entry or when none was stored)
};

// `printable` answers whether the current printer takes a paper (all when not given).
// Files that cannot be read are skipped.
std::vector<TSampleEntry> ListSamples(const QString& folder,
                                      const std::function<bool(const TPaperInfo&)>& printable = {});

// The thumbnail sizes the chooser offers, in pixels.
inline constexpr int kSampleThumbnailSizes[] = {50, 100, 150, 200};
