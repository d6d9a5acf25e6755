/*
 * Collects the .vld and .vlt files of the folder and sorts them. Each file is loaded with
 * TLabelData, and one entry is added for every face that has objects on a sheet whose paper passes
 * `printable`. When loading throws, any entries already added for that file are removed and the
 * file gives nothing. A file that loads but yields no face gets a single blank entry.
 */
#include "app/SampleList.h"

#include "album/LabelData.h"
#include "imaging/picture/Graphic.h"
#include "paper/PaperInfo.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

std::vector<TSampleEntry> ListSamples(const QString& folder,
                                      const std::function<bool(const TPaperInfo&)>& printable) {
    std::vector<TSampleEntry> entries;
    QDir dir(folder);
    QStringList files =
        dir.entryList({QStringLiteral("*.vld"), QStringLiteral("*.vlt")}, QDir::Files);
    // Extensions in any case: the folder may come from a disc written elsewhere.
    for (const QString& f : dir.entryList(QDir::Files)) {
        const QString suffix = QFileInfo(f).suffix().toLower();
        if ((suffix == u"vld" || suffix == u"vlt") && !files.contains(f)) files << f;
    }
    // A case-insensitive sort puts "A.vlt" before "b.vld".
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    const platform::IniFile titles =
        platform::IniFile::load(dir.filePath(QStringLiteral("Album.dat")));
    for (const QString& f : files) {
        const QString path = dir.filePath(f);
        // The key is the full file name with its extension; the file name is also the fallback
        // title.
        const QString title = titles.value(QStringLiteral("title"), f, f);
        const size_t before = entries.size();
        try {
            TLabelData data;
            data.LoadFromFile(path);
            for (int s = 0; s < data.SheetCount(); ++s) {
                data.SelectSheet(s);
                // An empty `printable` accepts every paper.
                if (printable && !printable(data.SheetPaper())) continue;
                // A paper that reports zero faces is still checked for face 0.
                const int faces = std::max(1, data.SheetPaper().GetFaceCount());
                for (int face = 0; face < faces; ++face) {
                    if (!data.HasFaceObjects(face)) continue;
                    TSampleEntry e{path, title, s, face, {}};
                    if (auto preview = data.GetPreview(face)) e.preview = preview->ToImage();
                    entries.push_back(std::move(e));
                }
            }
        } catch (const std::exception&) {
            // Removes entries already added for this file, then skips the blank entry below.
            entries.resize(before);
            continue;
        }
        if (entries.size() == before) entries.push_back({path, title, -1, -1, {}});
    }
    return entries;
}
