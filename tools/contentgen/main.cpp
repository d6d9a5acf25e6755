// vellumo-contentgen: builds the program's content folder ("Data") from the readable
// sources in data/content. Used by the build; the same sources give the same bytes.
//
//     vellumo-contentgen SOURCE_DIR CATALOGUE.ppr OUT_DATA_DIR
//
// Sources (one statement a line, words separated by blanks, "#" starts a comment line):
//   figures.txt      genre CAPTION FOLDER plain|soft [SHORTSTYLE]; item NAME ID|- SHAPE [N] COLOUR
//   frames.txt       genre CAPTION FOLDER plain|alpha; item NAME KIND ARGS...
//   backgrounds.txt  group KEY CAPTION FOLDER; sub CAPTION FOLDER;
//                    item NAME ID|- KIND ARGS...      (in the last sub-genre, else the group)
//   illusts.txt      folder FOLDER; item NAME
//   covers.txt       genre PURPOSE CAPTION FOLDER; cover NAME ID PAPER BACKGROUND ARGS...;
//                    title X1 Y1 X2 Y2 SIZE COLOUR TEXT; photo X1 Y1 X2 Y2
//                    (positions in thousandths of the face)
//   fonts.txt        font FOLDER STYLE FAMILY COLOUR1 COLOUR2
//   samples.txt      sample FILE PAGE_PAPER COVER_PAPER PHOTOS TITLE
//   papergroups.txt  group PICTURE WIDTH HEIGHT PATTERN [ARGS...]
//   Effect.dat, AlbumPht.Dat   copied as they are
#include "album/AlbumSequenceContext.h"
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/PhotoSequence.h"
#include "app/ProgramClasses.h"
#include "document/ProductInfo.h"
#include "drawing/DOList.h"
#include "imaging/picture/PictureEx.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/AlbumPhoto.h"
#include "objects/BackImage.h"
#include "objects/CoonsDistortion.h"
#include "objects/LOText.h"
#include "paper/FreePaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/AtomicFile.h"
#include "tools/contentgen/Drawing.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <stdexcept>

using namespace contentgen;

namespace {

// One statement of a source file, split into its words. rest(from) joins the words from index
// `from` again with single blanks, so runs of blanks in free text collapse: in "title 1 2 3 4 20
// 000000 Happy   Day", rest(7) gives "Happy Day".
struct Line {
    QStringList words;
    QString rest(int from) const { return words.mid(from).join(u' '); }
};

// Reads the file as UTF-8 and splits it on LF; trimming also drops a trailing CR, so CRLF sources
// read the same. Blank lines and "#" lines are skipped, so every returned Line has at least one
// word and the builders read words[0] unchecked. Only spaces separate words, so a tab inside a
// line stays part of a word.
std::vector<Line> readSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    std::vector<Line> lines;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        lines.push_back({line.split(u' ', Qt::SkipEmptyParts)});
    }
    return lines;
}

// Takes only whole numbers from 0 to 100000 and throws otherwise. "-3", "12px" and "200000" all
// stop the build, and the offending word appears in the message.
int number(const QString& word) {
    bool ok = false;
    const int v = word.toInt(&ok);
    if (!ok || v < 0 || v > 100000) throw std::runtime_error("bad number: " + word.toStdString());
    return v;
}

// Throws when the statement has fewer than `words` words, counting the verb. Any extra words are
// left to the caller.
void need(const Line& l, int words) {
    if (l.words.size() < words)
        throw std::runtime_error("too few words in: " + l.rest(0).toStdString());
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    // Parent folders are made first, since paths such as Data/Figure/FOLDER do not yet exist in a
    // fresh output folder.
    QDir().mkpath(QFileInfo(path).path());
    QString why;
    // The file is written atomically with mode 0644. On failure, `why` carries the reason into the
    // exception.
    if (!platform::writeFileAtomically(path, bytes, &why, 0644))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + why.toStdString());
}

void writePng(const QImage& picture, const QString& path) {
    // Every picture as 24-bit colour, which every reader of the program takes.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // The picture is encoded into memory and then handed to writeBytes. An encoding failure
    // therefore throws before anything reaches the disk, and the file is replaced in one step.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0);  // for PNG: the smallest file
    if (!writer.write(image)) throw std::runtime_error("cannot encode " + path.toStdString());
    writeBytes(path, bytes);
}

// INI text written in CRLF lines, UTF-8.
class IniWriter {
public:
    // Each section after the first is preceded by an empty line: after a section with one key,
    // section("B") appends "\r\n[B]\r\n".
    void section(const QString& name) {
        if (!text_.isEmpty()) text_ += QStringLiteral("\r\n");
        text_ += u'[' + name + QStringLiteral("]\r\n");
    }
    // Name and value go out as given, with no escaping, so a value holding "=" or a line break is
    // written verbatim.
    void key(const QString& name, const QString& value) {
        text_ += name + u'=' + value + QStringLiteral("\r\n");
    }
    void save(const QString& path) const { writeBytes(path, text_.toUtf8()); }

private:
    QString text_;
};

// Joins `a` and `b` with "/" when `b` is given, then turns every "/" into a backslash:
// winPath("Data/Figure/Round") gives "Data\Figure\Round".
QString winPath(const QString& a, const QString& b = {}) {
    QString p = b.isEmpty() ? a : a + u'/' + b;
    return p.replace(u'/', u'\\');
}

// --- figures ---

void buildFigures(const QString& sources, const QString& data) {
    // dat gets one section per genre for Figure.dat. ids gets one section per genre folder for
    // Figure.ids, holding only the items that carry an ID.
    IniWriter dat, ids;
    QString folder;
    bool soft = false;
    int fileNo = 0;
    constexpr QSize size(240, 240);
    // A 216-pixel square centred on the 240-pixel canvas, leaving a 12-pixel margin on every side.
    const QRectF box(12, 12, 216, 216);
    for (const Line& l : readSource(sources + QStringLiteral("/figures.txt"))) {
        if (l.words[0] == u"genre") {
            need(l, 4);
            folder = QStringLiteral("Data/Figure/") + l.words[2];
            soft = l.words[3] == u"soft";
            // Numbering restarts with each genre, so every section's keys run File1, File2 and so
            // on; folder and soft likewise apply to all items up to the next genre line.
            fileNo = 0;
            dat.section(l.words[1]);
            dat.key(QStringLiteral("Folder"), winPath(folder));
            dat.key(QStringLiteral("AlphaFrame"), soft ? QStringLiteral("1") : QStringLiteral("0"));
            ids.section(winPath(folder));
            // SHORTSTYLE is optional; without it the folder's section in Figure.ids holds only
            // item IDs.
            if (l.words.size() > 4) ids.key(QStringLiteral("ShortStyleDefine"), l.words[4]);
        } else if (l.words[0] == u"item") {
            need(l, 5);
            const QString name = l.words[1];
            const QString shape = l.words[3];
            // The count word is present only when the line has six or more words. "item Star5 -
            // star 5 FF0000" takes count 5 and colour word 5, while "item Ball - circle 00FF00"
            // takes count 0 and colour word 4. Words past the sixth are ignored.
            const bool counted = l.words.size() > 5;
            const int count = counted ? number(l.words[4]) : 0;
            const QColor fill = colour(l.words[counted ? 5 : 4]);
            // An unknown shape or a malformed colour throws here, which aborts the whole build.
            const QPainterPath path = figurePath(shape, count, box);
            const QString base = data + u'/' + folder + u'/' + name;
            writePng(figurePreview(path, size, fill), base + QStringLiteral(".png"));
            // The hard mask is always written, unblurred. Soft genres add a third mask, blurred by
            // 14.
            writePng(figureMask(path, size, 0), base + QStringLiteral("_m.png"));
            QString record = name + QStringLiteral(".png,") + name + QStringLiteral("_m.png");
            if (soft) {
                writePng(figureMask(path, size, 14), base + QStringLiteral("_s.png"));
                record += u',' + name + QStringLiteral("_s.png");
            }
            // The record lists preview, mask and soft mask in that order: "Ball.png,Ball_m.png",
            // or "Ball.png,Ball_m.png,Ball_s.png" for a soft genre.
            dat.key(QStringLiteral("File%1").arg(++fileNo), record);
            // An ID of "-" keeps the item out of Figure.ids, though it still appears in
            // Figure.dat.
            if (l.words[2] != u"-") ids.key(name, l.words[2]);
        } else {
            // Any other verb stops the build; every builder below keeps the same rule.
            throw std::runtime_error("unknown line: " + l.rest(0).toStdString());
        }
    }
    // Both index files are written only after every picture, so a line that throws leaves the
    // index files of an earlier run in place.
    dat.save(data + QStringLiteral("/Data/Figure/Figure.dat"));
    ids.save(data + QStringLiteral("/Data/Figure/Figure.ids"));
}

// --- frames ---

void buildFrames(const QString& sources, const QString& data) {
    IniWriter dat;
    QString folder;
    int fileNo = 0;
    constexpr QSize size(320, 240);
    for (const Line& l : readSource(sources + QStringLiteral("/frames.txt"))) {
        if (l.words[0] == u"genre") {
            need(l, 4);
            folder = QStringLiteral("Data/Frame/") + l.words[2];
            fileNo = 0;
            dat.section(l.words[1]);
            dat.key(QStringLiteral("Folder"), winPath(folder));
            // AlphaFrame is 1 only for the word "alpha"; any other fourth word gives 0.
            dat.key(QStringLiteral("AlphaFrame"),
                    l.words[3] == u"alpha" ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (l.words[0] == u"item") {
            // Only NAME and KIND are required. The kind's own arguments, from word 3 on, may be
            // empty and are checked by framePicture.
            need(l, 3);
            const QString name = l.words[1];
            const QImage frame = framePicture(l.words[2], l.words.mid(3), size);
            const QString base = data + u'/' + folder + u'/' + name;
            writePng(frame, base + QStringLiteral(".png"));
            // Beside each frame its shadow mask, for drop shadows that follow the outline.
            writePng(frameShadow(frame), base + QStringLiteral("_sh.png"));
            // The record names the frame picture twice and then its shadow mask, for example
            // "Oval.png,Oval.png,Oval_sh.png".
            dat.key(QStringLiteral("File%1").arg(++fileNo), name + QStringLiteral(".png,") + name +
                                                                QStringLiteral(".png,") + name +
                                                                QStringLiteral("_sh.png"));
        } else {
            throw std::runtime_error("unknown line: " + l.rest(0).toStdString());
        }
    }
    dat.save(data + QStringLiteral("/Data/Frame/Frame.dat"));
}

// --- backgrounds ---

void buildBackgrounds(const QString& sources, const QString& data) {
    // Groups and their sub-genres are gathered first and written only after the whole source has
    // been read. A group's section lists all its sub-genres, however many lines apart they appear.
    struct Sub {
        QString caption, folder;
    };
    struct Group {
        QString key, caption, folder;
        std::vector<Sub> subs;
    };
    std::vector<Group> groups;
    // IDs are kept per output folder. The map sorts by folder name, so folderOrder records the
    // order in which folders first got an item, and BackGrnd.ids follows the source order.
    std::map<QString, std::vector<std::pair<QString, QString>>> idsByFolder;
    std::vector<QString> folderOrder;
    constexpr QSize size(128, 128);
    for (const Line& l : readSource(sources + QStringLiteral("/backgrounds.txt"))) {
        if (l.words[0] == u"group") {
            need(l, 4);
            groups.push_back(
                {l.words[1], l.words[2], QStringLiteral("Data/BackGrnd/") + l.words[3], {}});
        } else if (l.words[0] == u"sub") {
            need(l, 3);
            if (groups.empty()) throw std::runtime_error("sub-genre before a group");
            // A sub-genre's folder nests inside its group's: group folder "Data/BackGrnd/Wa" and
            // the word "Sea" give "Data/BackGrnd/Wa/Sea".
            groups.back().subs.push_back({l.words[1], groups.back().folder + u'/' + l.words[2]});
        } else if (l.words[0] == u"item") {
            need(l, 5);
            if (groups.empty()) throw std::runtime_error("item before a group");
            const Group& g = groups.back();
            // An item belongs to the latest sub-genre of the latest group. When that group has no
            // sub-genre yet, it goes to the group's own folder.
            const QString folder = g.subs.empty() ? g.folder : g.subs.back().folder;
            // Backgrounds are tiled at a pixel per 0.1 mm: a gradient is as tall as an A3
            // sheet's long side, so that it never repeats down a face.
            const QSize tile = l.words[3] == u"gradient" ? QSize(600, 4200) : size;
            writePng(background(l.words[3], l.words.mid(4), tile),
                     data + u'/' + folder + u'/' + l.words[1] + QStringLiteral(".png"));
            // The folder is recorded even for items whose ID is "-", so a folder of ID-less items
            // still gets an empty section in BackGrnd.ids.
            if (!idsByFolder.count(folder)) folderOrder.push_back(folder);
            if (l.words[2] != u"-") idsByFolder[folder].push_back({l.words[1], l.words[2]});
        } else {
            throw std::runtime_error("unknown line: " + l.rest(0).toStdString());
        }
    }
    IniWriter dat, ids;
    for (const Group& g : groups) {
        dat.section(g.key);
        dat.key(QStringLiteral("Caption"), g.caption);
        dat.key(QStringLiteral("Genre"), winPath(g.folder));
        // Sub-genre keys count from 1. Each value is the caption, the backslash folder, and then
        // the constant fields "1,0".
        for (size_t i = 0; i < g.subs.size(); ++i)
            dat.key(QStringLiteral("SubGenre%1").arg(i + 1),
                    g.subs[i].caption + u',' + winPath(g.subs[i].folder) + QStringLiteral(",1,0"));
    }
    for (const QString& folder : folderOrder) {
        ids.section(winPath(folder));
        for (const auto& [name, id] : idsByFolder[folder]) ids.key(name, id);
    }
    dat.save(data + QStringLiteral("/Data/BackGrnd/BackGrnd.dat"));
    ids.save(data + QStringLiteral("/Data/BackGrnd/BackGrnd.ids"));
}

// --- illustrations ---

void buildIllusts(const QString& sources, const QString& data) {
    QString folder;
    for (const Line& l : readSource(sources + QStringLiteral("/illusts.txt"))) {
        // Two words are required before the verb is even looked at, so a one-word line reports
        // "too few words" rather than "unknown line".
        need(l, 2);
        if (l.words[0] == u"folder") {
            folder = QStringLiteral("Data/Illust/") + l.words[1];
        } else if (l.words[0] == u"item") {
            // The size follows the folder name: a folder ending in "Panel" (case-sensitive) gets
            // 320×200 panels, any other 200×200 clip art. No index file is written for
            // illustrations.
            const bool panel = folder.endsWith(QStringLiteral("Panel"));
            writePng(illustration(l.words[1], panel ? QSize(320, 200) : QSize(200, 200)),
                     data + u'/' + folder + u'/' + l.words[1] + QStringLiteral(".png"));
        } else {
            throw std::runtime_error("unknown line: " + l.rest(0).toStdString());
        }
    }
}

// --- cover designs ---

std::unique_ptr<TPaperInfo> coverPaper(const TPapersV2& papers, const QString& name,
                                       const QString& purpose) {
    // IndexOfPaper gives a negative index for a name the catalogue lacks.
    const int index = papers.IndexOfPaper(name);
    if (index < 0) throw std::runtime_error("no paper " + name.toStdString());
    // This is a clone owned by the caller, so setting the purpose below leaves the catalogue's own
    // paper as it was.
    auto paper = papers.Papers(index)->Clone();
    auto* free = dynamic_cast<TFreePaperInfo*>(paper.get());
    // Only free papers with at least one face are accepted for a cover.
    if (!free || free->GetFaceCount() < 1)
        throw std::runtime_error("not a free paper with a face: " + name.toStdString());
    // Every face of the clone gets the genre's purpose, not only the first.
    for (int i = 0; i < free->GetFaceCount(); ++i) free->Faces().Items(i)->Face.purpose = purpose;
    return paper;
}

// Turns four words starting at `from` (X1 Y1 X2 Y2, in thousandths) into a rectangle in face
// coordinates, each value scaled by its own axis. On a face 2100 wide and 2970 high, "100 50 900
// 300" gives 210,148 to 1890,891. The product is taken in 64 bits because number() allows values
// up to 100000.
TRect facePart(const TRect& face, const QStringList& w, int from) {
    const auto at = [&](int i, int extent) {
        return int(qint64(number(w[from + i])) * extent / 1000);
    };
    return {at(0, face.Width()), at(1, face.Height()), at(2, face.Width()), at(3, face.Height())};
}

// The date every generated album and photo frame carries (2024-01-01 12:00), so that the
// generated bytes do not change from build to build.
constexpr double kContentDate = 45292.5;

// Fixed dates, and fixed identities for the product and creator records (a new document
// would get new ones each time).
void fixDates(TLabelData& album) {
    // Both stored times take the constant content date rather than the moment of generation.
    album.LastPrint = kContentDate;
    album.LastSave = kContentDate;
    // The counter advances only for records that are TProductInfo. Those records get indices 0, 1,
    // 2 in the order product, CreatorInfoE, CreatorInfoJ, and each takes the MD5 of a constant
    // prefix plus its index as its GUID.
    int record = 0;
    for (TComponent* info : {&album.ProductInfo(), &album.CreatorInfoE(), &album.CreatorInfoJ()})
        if (auto* product = dynamic_cast<TProductInfo*>(info))
            product->SetGUID(QCryptographicHash::hash(
                QByteArrayLiteral("vellumo content record ") + QByteArray::number(record++),
                QCryptographicHash::Md5));
}

// Gives the album photos of every sheet's first face the content date and names their
// pictures relative to the sample's folder.
void fixPhotoDates(TLabelData& album) {
    // LoadFaceObjects is given only a face number, so each sheet is chosen with SelectSheet first.
    // Only face 0 of each sheet is visited.
    for (int s = 0; s < album.SheetCount(); ++s) {
        album.SelectSheet(s);
        TDOList list;
        album.LoadFaceObjects(0, list);
        // A sheet without album photos is not saved again, so its stored objects stay untouched.
        bool any = false;
        for (TDrawObject* o : list)
            if (auto* photo = dynamic_cast<TLOAlbumPhoto*>(o)) {
                photo->SetPhotoDate(kContentDate);
                // The photo's name as the sample's folder sees it, not where it was made.
                TPictureEx* picture = photo->PhotoImageObj()->Picture();
                // A photo with no picture name keeps an empty name.
                // "/out/Data/Sample/Photos/photo03.jpg" becomes "Photos/photo03.jpg".
                if (!picture->ImageID().isEmpty())
                    picture->SetImageID(QStringLiteral("Photos/") +
                                        QFileInfo(picture->ImageID()).fileName());
                any = true;
            }
        if (any) album.SaveFaceObjects(0, list);
        // The loaded objects belong to the list and are freed after each sheet. The loop ends with
        // the last sheet selected.
        list.FreeAll();
    }
}

void buildCovers(const QString& sources, const QString& data, const TPapersV2& papers) {
    struct Genre {
        QString caption, folder;
    };
    // Genres are grouped per purpose. The map sorts purposes by name, so purposes keeps their
    // first-seen order for Cover.dat.
    std::map<QString, std::vector<Genre>> genres;  // purpose → genres
    std::vector<QString> purposes;
    // ids and idFolders do the same for Cover.ids, keyed by cover folder.
    std::map<QString, std::vector<std::pair<QString, QString>>> ids;
    std::vector<QString> idFolders;

    // album, objects, file and face belong to the cover now being built. album is null before the
    // first cover line and after each finish().
    std::unique_ptr<TLabelData> album;
    TDOList objects;
    QString file;
    TRect face;
    // Saves the pending cover: its objects go to face 0, dates and record identities are set, and
    // any old file is removed before SaveToFile. finish() runs before each genre or cover line and
    // once after the loop, so each cover is saved once, with only its own objects.
    const auto finish = [&] {
        if (!album) return;
        album->SaveFaceObjects(0, objects);
        objects.Clear();
        fixDates(*album);
        QDir().mkpath(QFileInfo(file).path());
        QFile::remove(file);
        album->SaveToFile(file);
        album.reset();
    };
    QString purpose, folder;
    for (const Line& l : readSource(sources + QStringLiteral("/covers.txt"))) {
        const QString& verb = l.words[0];
        if (verb == u"genre") {
            finish();
            need(l, 4);
            purpose = l.words[1];
            folder = QStringLiteral("Data/Cover/") + l.words[3];
            if (!genres.count(purpose)) purposes.push_back(purpose);
            // Cover.dat's Dir lists the bare FOLDER word, while the files themselves go under
            // Data/Cover/FOLDER.
            genres[purpose].push_back({l.words[2], l.words[3]});
        } else if (verb == u"cover") {
            finish();
            need(l, 5);
            file = data + u'/' + folder + u'/' + l.words[1] + QStringLiteral(".vlt");
            if (!ids.count(folder)) idFolders.push_back(folder);
            // The ID key is the upper-cased name plus ",0,0": cover "rose" with ID 12 writes
            // "ROSE,0,0=12".
            ids[folder].push_back({l.words[1].toUpper() + QStringLiteral(",0,0"), l.words[2]});
            album = std::make_unique<TLabelData>();
            album->SelectSheet(0);
            // Underscores stand for blanks, since words are split on blanks: "A4_Wide" looks up
            // the paper "A4 Wide".
            const auto paper = coverPaper(papers, QString(l.words[3]).replace(u'_', u' '), purpose);
            // The sheet is set up from the catalogue paper first, then given the clone whose faces
            // carry the purpose.
            SetSheetPaperFromCatalogue(*album, papers, *paper);
            album->SetSheetPaper(*paper);
            album->FaceInit = true;
            TFaceInfo info;
            album->SheetPaper().GetFaceInfo(0, info);
            // The face rectangle is moved to the origin, so every title and photo position below
            // is relative to the face's top-left corner.
            face = TRect{0, 0, info.FaceRect.Width(), info.FaceRect.Height()};
            auto back = std::make_unique<TLOBackImage>();
            back->SetFaceInfo(info);
            // The background covers the whole face, with the 128-pixel tile repeated across it.
            back->SetLogBounds(face);
            const QImage tile = background(l.words[4], l.words.mid(5), QSize(128, 128));
            back->Image()->SetGraphic(std::make_unique<TSafetyBitmap>(tile));
            back->FillColor()->SetTile(true);
            objects.AddOwned(std::move(back));
        } else if (verb == u"title") {
            // Eight words are needed: the verb, four positions, SIZE, COLOUR and at least one word
            // of text. All words from index 7 on form the title.
            need(l, 8);
            if (!album) throw std::runtime_error("title before a cover");
            auto text = std::make_unique<TLOText>();
            text->SetLogBounds(facePart(face, l.words, 1));
            text->Font()->SetName(QStringLiteral("IPAPGothic"));
            text->Font()->SetSize(number(l.words[5]));
            const QColor c = colour(l.words[6]);
            // The colour is packed with red in the low byte: "FF8000" becomes 0x0080FF.
            text->TextColor()->SetColor(TColor(c.red() | c.green() << 8 | c.blue() << 16));
            text->SetAlign(1);
            text->SetLines({l.rest(7)});
            // The distortion's identity is new for each object made; a fixed one keeps the
            // generated bytes the same.
            QByteArray distortion = text->CoonsDistortion()->SaveData();
            const QByteArray identity =
                QCryptographicHash::hash(QByteArrayLiteral("vellumo content text ") +
                                             (folder + u'/' + QFileInfo(file).fileName()).toUtf8(),
                                         QCryptographicHash::Md5);
            // The first 16 bytes of the distortion data (the length of an MD5) are overwritten
            // with a hash of the cover's folder and file name. The value therefore differs per
            // cover file but repeats from build to build. Data shorter than 16 bytes is kept as
            // made.
            if (distortion.size() >= identity.size()) {
                distortion.replace(0, identity.size(), identity);
                text->CoonsDistortion()->LoadData(distortion);
            }
            objects.AddOwned(std::move(text));
        } else if (verb == u"photo") {
            need(l, 5);
            if (!album) throw std::runtime_error("photo before a cover");
            auto photo = std::make_unique<TLOAlbumPhoto>();
            photo->SetLogBounds(facePart(face, l.words, 1));
            photo->SetPhotoDate(kContentDate);
            objects.AddOwned(std::move(photo));
        } else {
            throw std::runtime_error("unknown line: " + l.rest(0).toStdString());
        }
    }
    finish();
    IniWriter dat, idw;
    // Name and Dir list the same genres in the same order, so the n-th caption belongs to the n-th
    // folder.
    for (const QString& p : purposes) {
        QStringList names, dirs;
        for (const Genre& g : genres[p]) {
            names << g.caption;
            dirs << g.folder;
        }
        dat.section(p);
        dat.key(QStringLiteral("Name"), names.join(u','));
        dat.key(QStringLiteral("Dir"), dirs.join(u','));
    }
    for (const QString& f : idFolders) {
        idw.section(winPath(f));
        for (const auto& [name, id] : ids[f]) idw.key(name, id);
    }
    dat.save(data + QStringLiteral("/Data/Cover/Cover.dat"));
    idw.save(data + QStringLiteral("/Data/Cover/Cover.ids"));
}

// --- decorative glyph sets ---

void buildFonts(const QString& sources, const QString& data) {
    // 64 characters. Each glyph's file is named by its position in two digits: "A" is 00.png, "a"
    // is 26.png, "0" is 52.png, "?" is 63.png.
    const QString characters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?");
    for (const Line& l : readSource(sources + QStringLiteral("/fonts.txt"))) {
        // All six words are required: the verb, FOLDER, STYLE, FAMILY and two colours; underscores
        // in FAMILY stand for blanks.
        need(l, 6);
        if (l.words[0] != u"font")
            throw std::runtime_error("unknown line: " + l.rest(0).toStdString());
        const QString folder = data + QStringLiteral("/Data/Font/") + l.words[1];
        const QString family = QString(l.words[3]).replace(u'_', u' ');
        // Both colours are parsed again for each glyph, so a malformed colour throws at the first
        // glyph, before any file of that line is written.
        for (int g = 0; g < characters.size(); ++g)
            writePng(decoratedGlyph(characters[g], l.words[2], family, colour(l.words[4]),
                                    colour(l.words[5]), 64),
                     folder + QStringLiteral("/%1.png").arg(g, 2, 10, QChar(u'0')));
    }
}

// --- sample albums ---

void buildSamples(const QString& sources, const QString& data, const TPapersV2& papers) {
    // The seed runs on across all samples. Photo files are therefore numbered photo01, photo02 and
    // so on through the whole list, and each is painted from its own seed. Past 99 the name grows
    // to three digits.
    int seed = 0;
    for (const Line& l : readSource(sources + QStringLiteral("/samples.txt"))) {
        need(l, 6);
        if (l.words[0] != u"sample")
            throw std::runtime_error("unknown line: " + l.rest(0).toStdString());
        const QString file = data + QStringLiteral("/Data/Sample/") + l.words[1];
        const auto find = [&](const QString& name) {
            const int index = papers.IndexOfPaper(QString(name).replace(u'_', u' '));
            if (index < 0) throw std::runtime_error("no paper " + name.toStdString());
            return papers.Papers(index)->Clone();
        };
        const auto page = find(l.words[2]);
        const auto cover = find(l.words[3]);
        QStringList photos;
        const QString photoFolder = data + QStringLiteral("/Data/Sample/Photos");
        // PHOTOS is read through number(), so it is a count from 0 to 100000.
        for (int i = 0; i < number(l.words[4]); ++i) {
            const QString photo =
                photoFolder + QStringLiteral("/photo%1.jpg").arg(++seed, 2, 10, QChar(u'0'));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(85);
            writer.write(paintedPhoto(seed, QSize(480, 360)));
            writeBytes(photo, bytes);
            // Named relative to the sample's folder, so the album holds no build path.
            photos << QStringLiteral("Photos/") + QFileInfo(photo).fileName();
        }
        TLabelData album;
        SetUpNewAlbum(album, papers, *page, cover.get());
        // The title is everything from the sixth word on, so it may contain blanks.
        album.DataName = l.rest(5);
        {
            // The sequence runs with the sample folder as the working directory, so the relative
            // "Photos/..." names resolve there. The scope guard restores the previous directory
            // even when a step throws.
            const QString previous = QDir::currentPath();
            QDir::setCurrent(data + QStringLiteral("/Data/Sample"));
            const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
            TAlbumSequenceContext context(album, photos);
            context.Open(2);
            FillEmptyFrames(context, int(photos.size()));
            context.Finish();
        }
        // After filling, photo dates and names are set. Sheet 0 is then selected so that it is the
        // album's current sheet when saved, and any old file is removed before SaveToFile.
        fixPhotoDates(album);
        album.SelectSheet(0);
        fixDates(album);
        QDir().mkpath(QFileInfo(file).path());
        QFile::remove(file);
        album.SaveToFile(file);
    }
}

// --- paper group pictures ---

void buildPaperGroups(const QString& sources, const QString& data) {
    for (const Line& l : readSource(sources + QStringLiteral("/papergroups.txt"))) {
        need(l, 5);
        if (l.words[0] != u"group")
            throw std::runtime_error("unknown line: " + l.rest(0).toStdString());
        // Underscores in PICTURE stand for blanks in the file name. Each picture is 48 pixels
        // square.
        const QString name = QString(l.words[1]).replace(u'_', u' ');
        writePng(paperGroupPicture(number(l.words[2]), number(l.words[3]), l.words[4],
                                   l.words.mid(5), 48),
                 data + QStringLiteral("/Data/PaperGroup/") + name + QStringLiteral(".png"));
    }
}

void copyFile(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + from.toStdString());
    writeBytes(to, in.readAll());
}

}  // namespace

int main(int argc, char** argv) {
    // A full QApplication is created, as Qt's font and text drawing require a GUI application
    // object.
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly three arguments must follow the program name. A wrong count exits with 2, which
    // differs from the 1 of a failed build.
    if (args.size() != 4) {
        std::fputs("usage: vellumo-contentgen SOURCE_DIR CATALOGUE.ppr OUT_DIR\n", stderr);
        return 2;
    }
    try {
        const QString sources = args[1];
        const QString out = args[3];
        // Class registration and the catalogue come before every builder; covers and samples look
        // up their papers in it.
        RegisterProgramClasses();
        TPapersV2 papers;
        papers.Open(args[2], true);
        // The builders run in a set order. The first exception stops the rest and leaves the files
        // already written in place.
        buildFigures(sources, out);
        buildFrames(sources, out);
        buildBackgrounds(sources, out);
        buildIllusts(sources, out);
        buildCovers(sources, out, papers);
        buildFonts(sources, out);
        buildSamples(sources, out, papers);
        buildPaperGroups(sources, out);
        copyFile(sources + QStringLiteral("/Effect.dat"), out + QStringLiteral("/Effect.dat"));
        copyFile(sources + QStringLiteral("/AlbumPht.Dat"), out + QStringLiteral("/AlbumPht.Dat"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vellumo-contentgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
