/*
 * Applies a document's paper to a printer configuration: size and orientation through the device
 * mode, and media, paper source and quality through whichever driver extension the printer offers.
 * ApplySettings first tries the extension from NewVanticExtDDI. Otherwise it sets the paper source
 * through the one from NewOXDI, then the size, then the media, refreshing that extension in
 * between so its commit keeps the new size. Media names are looked up in a table parsed from text
 * lines, by driver, then printer group, then generic sections, and report_ records what each step
 * did. Quality.dat supplies the quality slider's labels and default position, which
 * ApplyDocumentPaper turns into a driver quality level.
 */
#include "printing/PaperPrintSetting.h"

#include "app/frame/AppFrame.h"
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/Exception.h"
#include "platform/spooler/DevMode.h"
#include "printing/Messages.h"
#include "printing/OXDI.h"
#include "printing/PrintSite.h"
#include "printing/Printer.h"
#include "printing/PrinterUtil.h"
#include "printing/VanticExtDDI.h"

#include <QCoreApplication>
#include <tuple>

namespace dm = platform::devmode;

namespace {

// Used both as report_.Path values and as the first part of every table section name.
const QString kVantic = QStringLiteral("Vantic");
const QString kOrvex = QStringLiteral("Orvex");
// Media value written for cover paper by ApplyDocumentPaper before the quality lookup.
constexpr int kAlbumCoverMedia = 326;
// The 16-bit size fields of the device mode hold at most this many tenths of a millimetre.
constexpr int kMaxSizeField = 32767;

// A function-local static holding the path given to SetQualityDatPath; empty means QualityDatPath
// builds the default.
QString& qualityOverride() {
    static QString path;
    return path;
}

// "%g" of the C library, in the C locale whatever the program's locale.
QString formatG(double v) {
    // Example: 2100 / 10.0 gives "210" and 1234 / 10.0 gives "123.4", without trailing zeros.
    return QString::number(v, 'g', 6);
}

// Tries the sections prefix + "0" .. prefix + "9" for `key`: the first value that
// `resolve` accepts wins; the walk stops at the first section without the key.
template <class Resolve>
bool tryPrefix(const platform::IniFile& ini, const QString& prefix, const QString& key,
               Resolve&& resolve) {
    // Example: sections P.0 and P.1 have the key and P.2 does not; if resolve rejects both values
    // the walk stops at P.2 and returns false, never reading P.3.
    for (int n = 0; n < 10; ++n) {
        const std::optional<QString> value = ini.value(prefix + QString::number(n), key);
        if (!value) return false;
        if (resolve(*value)) return true;
    }
    return false;
}

// The media type ID of a table's media name, -1 when it has none.
int mediaIdOf(const platform::IniFile& ini, const QString& vendor, const QString& name) {
    // The IDs live in section "<vendor>.Paper.ID", keyed by media name.
    return ini.intValue(vendor + QStringLiteral(".Paper.ID"), name, -1);
}

// The printer's driver name; empty for a printer the spooler does not know.
QString driverNameOf(const QString& printer) {
    try {
        // A failed spooler lookup gives an empty name, so the media search still runs on the group
        // and generic sections.
        return GetDriverName(printer);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// The table is parsed once here; flags_ holds the SkipVantic and SkipOrvexMedia bits that
// ApplySettings tests.
TPaperPrintSetting::TPaperPrintSetting(const QStringList& tableLines, uint8_t flags)
    : table_(platform::IniFile::fromLines(tableLines)), flags_(flags) {}

QStringList TPaperPrintSetting::CatalogueTable(const TPapersV2& catalogue) {
    QStringList lines;
    // The catalogue's PrinterSetting text, returned as lines for the constructor.
    catalogue.ReadGlobalText(TPapersV2::PrinterSetting, lines);
    return lines;
}

TPrintSettingData PrintSettingDataOf(const TPaperInfo& paper) {
    TPrintSettingData d;
    // The portrait size is stored with Landscape kept apart, so applyPaperSize sets orientation
    // from the flag rather than from which side is longer.
    d.Width = paper.PortraitWidth();
    d.Height = paper.PortraitHeight();
    d.Landscape = paper.Landscape();
    d.PaperName = paper.PaperName();
    return d;
}

void TPaperPrintSetting::ApplyPaper(IPrinterConfiguration& configuration, const TPaperInfo& paper,
                                    const QString& settingName) {
    TPrintSettingData d = PrintSettingDataOf(paper);
    // Only the setting name is added; FullPaint and AlbumSheet keep TPrintSettingData's defaults.
    d.SettingName = settingName;
    ApplySettings(configuration, d);
}

void TPaperPrintSetting::ApplySettings(IPrinterConfiguration& configuration,
                                       const TPrintSettingData& data) {
    // Cleared first so the report describes this call alone.
    report_ = {};
    if (!(flags_ & SkipVantic)) {
        const IVanticExtDDIPtr vantic = NewVanticExtDDI(configuration);
        if (vantic->IsAvailable()) {
            report_.Path = kVantic;
            // The cartridge value outlives ResetToDefaults: it is read before the reset and
            // written back after.
            const int cartridge = vantic->GetValue(3);
            vantic->ResetToDefaults();
            vantic->SetValue(3, cartridge, false, nullptr);
            // On this path the size goes in before media and quality, and the NewOXDI steps are
            // skipped entirely.
            applyPaperSize(configuration, data);
            applyVantic(*vantic, data);
            return;
        }
    }
    const IOXDIPtr ext = NewOXDI(configuration);
    // Path is set whenever the extension opens, even when SkipOrvexMedia leaves source and media
    // untouched.
    if (ext->IsOpen()) report_.Path = kOrvex;
    if (ext->IsOpen() && !(flags_ & SkipOrvexMedia)) applyOrvexSource(*ext, data);
    applyPaperSize(configuration, data);
    // A borderless source needs a paper with a borderless variant: our driver turns it back
    // while the previous paper lacks one, so it is set again for the new paper.
    IDeviceMode& working = *configuration.DeviceMode();
    // report_.Source is nonzero only when applyOrvexSource chose a source, so without one nothing
    // is merged here.
    if (report_.Source && working.Short(dm::DefaultSource) != report_.Source) {
        working.SetShort(dm::DefaultSource, report_.Source);
        working.SetLong(dm::Fields, working.Long(dm::Fields) | dm::DM_DEFAULTSOURCE);
        configuration.MergeDeviceMode();
    }
    if (ext->IsOpen() && !(flags_ & SkipOrvexMedia)) {
        // The context was opened on the device mode before the size changed: read it again
        // so that its commit keeps the size.
        ext->Refresh();
        applyOrvexMedia(*ext, data);
    }
}

// Example: 2100 x 2970 gives "A4(210 x 297mm)"; 1000 x 1500, absent from the table, gives "100 x
// 150mm". Sizes are tenths of a millimetre and must match exactly and in portrait, so 2970 x 2100
// is not A4.
QString RegisteredFormName(int width, int height) {
    static const struct {
        int w, h;
        const char* name;
    } standard[] = {{2970, 4200, "A3"}, {2100, 2970, "A4"}, {1480, 2100, "A5"}, {1050, 1480, "A6"},
                    {2570, 3640, "B4"}, {1820, 2570, "B5"}, {1280, 1820, "B6"}};
    const QString size = formatG(width / 10.0) + QStringLiteral(" x ") + formatG(height / 10.0) +
                         QStringLiteral("mm");
    for (const auto& s : standard)
        if (s.w == width && s.h == height) return QString::fromLatin1(s.name) + u'(' + size + u')';
    return size;
}

void TPaperPrintSetting::applyPaperSize(IPrinterConfiguration& configuration,
                                        const TPrintSettingData& data) {
    IDeviceMode& working = *configuration.DeviceMode();
    // The edits go into a byte copy; the working device mode changes only at SetDevMode below.
    QByteArray copy = working.GetDevModeA();
    // Our driver's merge takes the fields not flagged from its defaults: the fields keep
    // their flags, so that a size that is not written stays as it was.
    dm::setU32(copy, dm::Fields, dm::u32(copy, dm::Fields) | dm::DM_ORIENTATION);
    // Device mode orientation values: 1 portrait, 2 landscape.
    int orientation = data.Landscape ? 2 : 1;

    const QSize size(data.Width, data.Height);
    IPrinterFormsPtr forms = configuration.Forms();
    int index = forms->FindNearSize(size);
    if (index < 0) {
        // A size found only when turned swaps the orientation: a 2970 x 2100 portrait request
        // meeting a 2100 x 2970 form prints landscape on it, and report_.Flipped records this.
        index = forms->FindNearSize(size.transposed());
        if (index >= 0) {
            orientation = orientation == 2 ? 1 : 2;
            report_.Flipped = true;
        }
    }
    // Sizes the 16-bit fields cannot hold are neither registered nor written (they would
    // wrap).
    const bool fits = data.Width > 0 && data.Height > 0 && data.Width <= kMaxSizeField &&
                      data.Height <= kMaxSizeField;
    // A form is registered only when neither way round matches. The forms list is fetched again
    // because the old one lacks the new form, and the search uses the unturned size.
    if (index < 0 && fits) {
        const QString name = RegisteredFormName(data.Width, data.Height);
        if (configuration.AddForm(name, size)) {
            report_.RegisteredForm = name;
            forms = configuration.Forms();
            index = forms->FindNearSize(size);
        }
    }
    dm::setI16(copy, dm::Orientation, orientation);
    dm::setU32(copy, dm::Fields, dm::u32(copy, dm::Fields) | dm::DM_DEFAULTSOURCE);
    // A matching form that is the user-defined size is not written as a paper ID; it goes to the
    // custom width and length branch instead.
    const int id = index >= 0 ? forms->Item(index)->ID() : 0;
    if (index >= 0 && id != dm::DMPAPER_USER) {
        dm::setI16(copy, dm::PaperSize, id);
        dm::setU32(copy, dm::Fields, dm::u32(copy, dm::Fields) | dm::DM_PAPERSIZE);
        report_.SizeWritten = true;
    } else if (fits && forms->FindByID(dm::DMPAPER_USER) >= 0) {
        dm::setI16(copy, dm::PaperSize, dm::DMPAPER_USER);
        dm::setI16(copy, dm::PaperWidth, data.Width);
        dm::setI16(copy, dm::PaperLength, data.Height);
        dm::setU32(
            copy, dm::Fields,
            dm::u32(copy, dm::Fields) | dm::DM_PAPERSIZE | dm::DM_PAPERWIDTH | dm::DM_PAPERLENGTH);
        report_.SizeWritten = true;
    }
    // Linux counts as the NT family: the extension's user paper size is not involved.
    working.SetDevMode(copy);
    // Merged after every size application, even when no size was written, so the orientation
    // always reaches the driver.
    configuration.MergeDeviceMode();
}

void TPaperPrintSetting::applyOrvexSource(IOXDI& ext, const TPrintSettingData& data) {
    // A driver that does not offer the paper source item keeps its source.
    if (ext.CommandLevel(OXDM_ITEM_PAPER_SOURCE) < 1) return;
    QList<int> candidates;
    if (data.AlbumSheet) {
        TMediaSetting s;
        // Album sheets switch the media to the album type first and commit it, only when it is not
        // already that type.
        if (ext.GetMediaSetting(s) && s.Media != platform::kAlbumMediaType) {
            s.Media = int16_t(platform::kAlbumMediaType);
            if (ext.SetMediaSetting(s)) ext.Commit();
        }
        // Candidates are in order of preference; the first one the driver lists is set and the
        // rest are not tried. With none listed, report_.Source stays 0.
        candidates = {268, 267};
    } else if (data.FullPaint) {
        candidates = {259, 258, 7};
    } else {
        candidates = {7};
    }
    const QList<int> sources = ext.PaperSourceList();
    for (int source : candidates) {
        if (!sources.contains(source)) continue;
        IPrinterConfiguration& config = ext.Configuration();
        IDeviceMode& working = *config.DeviceMode();
        // Only the source changes: the other fields go in with their current values.
        working.SetShort(dm::DefaultSource, source);
        working.SetLong(dm::Fields, working.Long(dm::Fields) | dm::DM_DEFAULTSOURCE);
        config.MergeDeviceMode();
        report_.Source = source;
        return;
    }
}

void TPaperPrintSetting::applyOrvexMedia(IOXDI& ext, const TPrintSettingData& data) {
    if (ext.CommandLevel(OXDM_ITEM_MEDIA_SETTING) < 1) return;
    const QString driver = driverNameOf(ext.Configuration().DeviceName());
    // The printer group is the table's value for the driver name in the PrinterGroup section;
    // empty means no group.
    const QString group = table_.value(kOrvex + QStringLiteral(".PrinterGroup"), driver, {});
    const QList<int> supported = ext.MediaList();
    const auto setId = [&](int id) {
        // An ID the driver does not list is skipped without calling the driver.
        if (id == -1 || !supported.contains(id)) return false;
        if (!ext.SetMediaSetting({1, 1, int16_t(id), 2})) return false;
        ext.Commit();
        report_.MediaId = id;
        return true;
    };
    const auto resolve = [&](const QString& name) {
        if (!setId(mediaIdOf(table_, kOrvex, name))) return false;
        report_.MediaName = name;
        return true;
    };
    const QString paperPrefix = kOrvex + QStringLiteral(".Paper.");
    // Search order: the driver's own sections, the group's, the generic paper sections, the album
    // media type, the "@@<setting name>default" and "@@default" entries, and finally the first
    // media the driver lists.
    if (tryPrefix(table_, kOrvex + u'.' + driver + QStringLiteral(".Paper."), data.PaperName,
                  resolve))
        return;
    if (!group.isEmpty() && tryPrefix(table_, kOrvex + u'.' + group + QStringLiteral(".Paper."),
                                      data.PaperName, resolve))
        return;
    if (tryPrefix(table_, paperPrefix, data.PaperName, resolve)) return;
    // For album sheets the album media is tried after the paper-name lookups but before the
    // default entries.
    if (data.AlbumSheet && setId(platform::kAlbumMediaType)) return;
    if (tryPrefix(table_, paperPrefix, QStringLiteral("@@") + data.SettingName + "default",
                  resolve))
        return;
    if (tryPrefix(table_, paperPrefix, QStringLiteral("@@default"), resolve)) return;
    if (!supported.isEmpty()) setId(supported.front());
}

void TPaperPrintSetting::applyVantic(IVanticExtDDI& ext, const TPrintSettingData& data) {
    const QString driver = driverNameOf(ext.Configuration().DeviceName());
    const QString group = table_.value(kVantic + QStringLiteral(".PrinterGroup"), driver, {});
    // Item 4 carries the media ID that resolve writes below, so its value list is the set of media
    // the driver accepts.
    const QList<int32_t> supported = ext.GetValueList(4);
    const auto resolve = [&](const QString& name) {
        const int id = mediaIdOf(table_, kVantic, name);
        if (id == -1 || !supported.contains(id)) return false;
        bool accepted = false;
        // The driver reports through accepted whether it took the ID; a refusal sends tryPrefix on
        // to the next section.
        ext.SetValue(4, id, true, &accepted);
        if (!accepted) return false;
        report_.MediaName = name;
        report_.MediaId = id;
        return true;
    };
    const QString paperPrefix = kVantic + QStringLiteral(".Paper.");
    // The same order as applyOrvexMedia without the album step and the first-listed fallback; the
    // || stops at the first success.
    const bool found =
        tryPrefix(table_, kVantic + u'.' + driver + QStringLiteral(".Paper."), data.PaperName,
                  resolve) ||
        (!group.isEmpty() && tryPrefix(table_, kVantic + u'.' + group + QStringLiteral(".Paper."),
                                       data.PaperName, resolve)) ||
        tryPrefix(table_, paperPrefix, data.PaperName, resolve) ||
        tryPrefix(table_, paperPrefix, QStringLiteral("@@") + data.SettingName + "default",
                  resolve) ||
        tryPrefix(table_, paperPrefix, QStringLiteral("@@default"), resolve);
    static_cast<void>(found);  // no final fallback on this path
    // Values are tried from 1 upward and the first one accepted stays; if none is accepted the
    // driver keeps its own.
    for (int quality : {1, 2, 3}) {
        bool accepted = false;
        ext.SetValue(5, quality, true, &accepted);
        if (accepted) break;
    }
    // Item 21 is written only when the driver lists exactly two values for it: 1 for full paint, 0
    // otherwise.
    if (ext.GetValueList(21).size() == 2) ext.SetValue(21, data.FullPaint ? 1 : 0, true, nullptr);
}

QString QualityDatPath() {
    // A path set through SetQualityDatPath takes precedence over the program folder.
    if (!qualityOverride().isEmpty()) return qualityOverride();
    QString exeDir;
    if (TAppFrame* frame = TAppFrame::Current())
        exeDir = frame->ExpandOrKeep(QStringLiteral("$(ExeDir)"));
    // A result still beginning with "$(" counts as unexpanded and, like an empty one, falls back
    // to the application's folder with a trailing slash.
    if (exeDir.isEmpty() || exeDir.startsWith(u"$("))
        exeDir = QCoreApplication::applicationDirPath() + u'/';
    return exeDir + QStringLiteral("Quality.dat");
}

void SetQualityDatPath(const QString& path) {
    qualityOverride() = path;
}

TOrvexQualityInfo QualityLabels(const QString& driver, int mediaId) {
    // Quality.dat is loaded again on each call.
    return QualityLabels(platform::IniFile::load(QualityDatPath()), driver, mediaId);
}

// Keys are "<driver>.<media ID>" in section Color, so driver X with media 5 reads key X.5.
TOrvexQualityInfo QualityLabels(const platform::IniFile& ini, const QString& driver, int mediaId) {
    QString value =
        ini.value(QStringLiteral("Color"), driver + u'.' + QString::number(mediaId), QString());
    // An empty value reads as no value: the slider keeps labels.
    if (value.isEmpty()) value = msg::qualityName(1) + u',' + msg::qualityName(3);
    // Example: "A,B" gives labels A and B with no default position; "A,B,B" chooses position 2;
    // "A,B,C" keeps 0. Padding to three entries keeps the indexing in range for shorter values.
    QStringList entries = value.split(u',');
    while (entries.size() < 3) entries.append(QString());
    TOrvexQualityInfo info{entries[0], entries[1], 0};
    // Only a third entry that names something chooses a default position.
    if (!entries[2].isEmpty())
        info.DefaultPosition = entries[2] == entries[0] ? 1 : entries[2] == entries[1] ? 2 : 0;
    return info;
}

int QualityLevelOfPosition(int position, int levelCount) {
    // Example: position 2 with 4 levels gives 4, with 0 levels 1; position 0 or any other value
    // gives 0.
    if (position == 1) return 1;
    // The speed end is the driver's coarsest level, whatever the number of levels.
    if (position == 2) return std::max(1, levelCount);
    return 0;
}

void ApplyDocumentPaper(IPaperPrintSetting& setting, IPrinterConfiguration& configuration,
                        const TPaperInfo& paper, bool fullPaint) {
    // FullPaint and AlbumSheet let ApplySettings choose source and media before the quality step
    // below.
    TPrintSettingData data = PrintSettingDataOf(paper);
    data.FullPaint = fullPaint;
    data.AlbumSheet = IsAlbumSheetPaper(paper);
    setting.ApplySettings(configuration, data);
    const IOXDIPtr ext = NewOXDI(configuration);
    // Without the extension only ApplySettings's work is done.
    if (!ext->IsOpen()) return;
    if (!data.FullPaint && !data.AlbumSheet) {
        const uint32_t flags = ext->GetFlags204();
        // For ordinary paper, bit 2 of item 204 is set when clear; Refresh follows so the media
        // reads below see the committed state.
        if (!(flags & 2) && ext->SetFlags204(flags | 2)) ext->Commit();
        ext->Refresh();
    }
    TMediaSetting current;
    if (!ext->GetMediaSetting(current)) return;
    TMediaSetting wanted = current;
    if (IsAlbumCoverPaper(paper)) wanted.Media = int16_t(kAlbumCoverMedia);
    // The default position is looked up for the wanted media, so cover paper uses
    // kAlbumCoverMedia's labels rather than the current media's.
    const int position =
        QualityLabels(driverNameOf(configuration.DeviceName()), wanted.Media).DefaultPosition;
    if (position != 0) {
        const int levels = ext->QualityLevelCount();
        // The current setting is read again after QualityLevelCount; a failed read leaves the
        // printer as it is.
        if (!ext->GetMediaSetting(current)) return;
        wanted.Quality = int16_t(QualityLevelOfPosition(position, levels));
    }
    // Nothing is committed when media and quality already match; a mode of 0 is raised to 1 before
    // writing.
    if (wanted.Media != current.Media || wanted.Quality != current.Quality) {
        if (wanted.Mode == 0) wanted.Mode = 1;
        if (ext->SetMediaSetting(wanted)) ext->Commit();
    }
}

bool ApplyDocumentPaperToPrinter(IPaperPrintSetting& setting, const TPaperInfo& paper,
                                 bool fullPaint, QString* error) {
    // Any std::exception from getting, filling or applying the configuration becomes false.
    try {
        const IPrinterConfigurationPtr configuration = CurrentPrinterConfiguration();
        ApplyDocumentPaper(setting, *configuration, paper, fullPaint);
        configuration->ApplyToPrinter();
        return true;
    } catch (const std::exception& e) {
        if (error) {
            // Exception keeps its own message; other exceptions' what() text is decoded from the
            // local 8-bit encoding.
            const auto* ex = dynamic_cast<const Exception*>(&e);
            *error = ex ? ex->message() : QString::fromLocal8Bit(e.what());
        }
        return false;
    }
}

TRect TPrinterPrintableArea::PrintableRect(const TPaperInfo& paper) const {
    const TRect whole{0, 0, paper.Width(), paper.Height()};
    const QRect r = GetPrintableRect(254);
    const QSize page = GetPhysicalPageSize(254);
    // Both queries take the same argument, so rect and page share one unit; QRect's right and
    // bottom are inclusive, hence the extra 1 in the far margins below.
    if (!r.isValid() || page.isEmpty()) return whole;
    // Margins of the printer's page; turned when the page lies otherwise than the paper
    // (the print run turns the page to the paper).
    int left = r.left(), top = r.top(), right = page.width() - r.right() - 1,
        bottom = page.height() - r.bottom() - 1;
    // Example: margins left 30, top 40, right 50, bottom 60 on a portrait page for landscape paper
    // become left 60, top 30, right 40, bottom 50.
    if ((page.width() > page.height()) != (paper.Width() > paper.Height()))
        std::tie(left, top, right, bottom) = std::make_tuple(bottom, left, top, right);
    // Spans paper coordinates from the near margins to the paper size less the far margins.
    return TRect{left, top, paper.Width() - right, paper.Height() - bottom};
}
