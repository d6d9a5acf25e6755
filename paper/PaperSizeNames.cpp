/*
 * Labels paper sizes from a table of standard sheet and photo sizes, and reads the standard photo
 * sizes from the program's "AlbumPht.Dat". Each built-in entry is a "label,width,height" line
 * parsed by AddLine, so built-in lines and lines added later pass the same checks. SizeLabel walks
 * the entries in order and returns the first one whose size matches in either orientation. Photo
 * sizes come from one INI section, and when a name appears more than once, the first key wins.
 */
#include "paper/PaperSizeNames.h"

#include "app/frame/AppFrame.h"
#include "paper/PaperInfo.h"
#include "paper/SizeMessages.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace {

// The standard sizes, in the order their labels are looked up.
constexpr const char16_t* kStandardSizes[] = {
    u"A3 297 x 420mm,2970,4200",         u"A4 210 x 297mm,2100,2970",
    u"A5 148 x 210mm,1480,2100",         u"A6 105 x 148mm,1050,1480",
    u"B4 257 x 364mm,2570,3640",         u"B5 182 x 257mm,1820,2570",
    u"はがき 100 x 148mm,1000,1480",     u"L判 89 x 127mm,890,1270",
    u"2L判 127 x 178mm,1270,1780",       u"E判 86 x 121mm,860,1210",
    u"HVサイズ 89 x 158mm,890,1580",     u"KG判 106 x 156mm,1060,1560",
    u"キャビネ判 102 x 165mm,1020,1650", u"六つ切り 203 x 254mm,2030,2540",
    u"四つ切り 254 x 305mm,2540,3050",   u"八つ切り 165 x 216mm,1650,2160",
    u"パノラマ版 89 x 254mm,890,2540",   u"ポストカード 102 x 150mm,1020,1500",
    u"手札版 83 x 108mm,830,1080",       u"名刺サイズ 55 x 91mm,550,910",
};

// A number field of a size line or value: the decimal integer, 0 when it is none.
int sizeField(const QString& field) {
    bool ok = false;
    // Surrounding blanks are trimmed, so " 2100" reads as 2100; text that is not a number gives 0.
    const int v = field.trimmed().toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

TPaperSizeDB TPaperSizeDB::Standard() {
    TPaperSizeDB db;
    for (const char16_t* line : kStandardSizes) db.AddLine(QString::fromUtf16(line));
    return db;
}

bool TPaperSizeDB::AddLine(const QString& line) {
    // Fields after the third are ignored. "A4 210 x 297mm,2100,2970" gives the name "A4 210 x
    // 297mm" with width 2100 and height 2970.
    const QStringList fields = line.split(u',');
    if (fields.size() < 3) return false;
    TSizeData d{fields[0].trimmed(), sizeField(fields[1]), sizeField(fields[2])};
    // Sizes of 0 or below name nothing a paper can have.
    if (d.Name.isEmpty() || d.Width <= 0 || d.Height <= 0) return false;
    sizes_.push_back(std::move(d));
    return true;
}

void TPaperSizeDB::AddLines(const QStringList& lines) {
    for (const QString& line : lines) AddLine(line);
}

QString TPaperSizeDB::SizeLabel(const TPaperInfo& paper) const {
    return SizeLabel(paper.PaperName(), paper.PortraitWidth(), paper.PortraitHeight());
}

QString TPaperSizeDB::SizeLabel(const QString& paperName, int width, int height) const {
    // Any paper whose name contains the photo-album label gets that label, whatever its size.
    if (paperName.contains(msg::photoAlbumPaper())) return msg::photoAlbumPaper();
    // Both sides are compared after sorting, so a landscape 2970 x 2100 paper still matches the A4
    // entry of 2100 x 2970.
    const int shortSide = std::min(width, height), longSide = std::max(width, height);
    for (const TSizeData& d : sizes_) {
        if (std::min(d.Width, d.Height) != shortSide || std::max(d.Width, d.Height) != longSide)
            continue;
        const qsizetype blank = d.Name.indexOf(u' ');
        // The label is the name up to its first blank ("A4 210 x 297mm" gives "A4"); a name with
        // no blank is returned whole.
        return blank < 0 ? d.Name : d.Name.left(blank);
    }
    return {};
}

TPhotoSizeInfo TPhotoSizeInfo::LoadProgramFile() {
    const QString file = FindApplicationFile(QString(), QStringLiteral("AlbumPht.Dat"));
    return file.isEmpty() ? TPhotoSizeInfo() : Load(file);
}

TPhotoSizeInfo TPhotoSizeInfo::Load(const QString& file) {
    return FromIni(platform::IniFile::load(file));
}

TPhotoSizeInfo TPhotoSizeInfo::FromIni(const platform::IniFile& ini) {
    TPhotoSizeInfo info;
    const QString section = QStringLiteral("Photo Size");
    for (const platform::IniEntry& e : ini.entries(section)) {
        // Keys with an empty name are skipped, and so are names already seen, so the first key of
        // a name wins.
        if (e.name.isEmpty() || info.names_.contains(e.name)) continue;
        const QStringList fields = e.value.split(u',');
        info.names_ << e.name;
        // A missing field reads as an empty string and so gives 0; unlike AddLine, sizes of 0 are
        // kept here.
        info.sizes_.push_back({e.name, sizeField(fields.value(0)), sizeField(fields.value(1))});
    }
    return info;
}

const TPhotoSize* TPhotoSizeInfo::Find(const QString& name) const {
    // The pointer refers into sizes_ and is valid only as long as this object lives unchanged.
    for (const TPhotoSize& s : sizes_)
        if (s.Name == name) return &s;
    return nullptr;
}
