// corvane-tool printers / printer show / printer ext / printer apply / printer quality /
// printer area: the printers of the spooler, their capabilities and default device mode,
// settings made through the driver extension, a paper's print settings, the quality labels
// and the printable area.
#include "album/LabelData.h"
#include "app/DataMain.h"
#include "document/Messages.h"
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/spooler/DevMode.h"
#include "printing/KvrPrinter.h"
#include "printing/OXDI.h"
#include "printing/PaperPrintSetting.h"
#include "printing/Printer.h"
#include "printing/PrinterUtil.h"
#include "tools/Messages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

namespace dm = platform::devmode;

namespace {

QString yesNo(bool b) {
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

QString joined(const QList<int>& values) {
    QStringList s;
    for (int v : values) s << QString::number(v);
    return s.join(u' ');
}

QString sizeText(QSize s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Reads the device mode bytes once and prints each field by reading it at its named offset through
// the dm helpers. dmFields is printed as eight zero-padded hex digits, so 0x1234 prints as
// 0x00001234. The job options that follow are derived from the same bytes by the printer handle.
void printDevMode(IPrinterConfiguration& config) {
    const QByteArray& b = config.DeviceMode()->GetDevModeA();
    out(QStringLiteral("devmode:"));
    out(QStringLiteral("  dmDeviceName=%1").arg(dm::name(b, dm::DeviceName)));
    out(QStringLiteral("  dmSize=%1 dmDriverExtra=%2 dmFields=0x%3")
            .arg(dm::u16(b, dm::Size))
            .arg(dm::u16(b, dm::DriverExtra))
            .arg(dm::u32(b, dm::Fields), 8, 16, QLatin1Char('0')));
    // Each row pairs a printed label with a 16-bit signed field offset, and the rows print in
    // table order. Another field of this kind needs only another row.
    const struct {
        const char* name;
        int offset;
    } shorts[] = {{"dmOrientation", dm::Orientation},
                  {"dmPaperSize", dm::PaperSize},
                  {"dmPaperLength", dm::PaperLength},
                  {"dmPaperWidth", dm::PaperWidth},
                  {"dmCopies", dm::Copies},
                  {"dmDefaultSource", dm::DefaultSource},
                  {"dmPrintQuality", dm::PrintQuality},
                  {"dmColor", dm::Color},
                  {"dmYResolution", dm::YResolution}};
    for (const auto& f : shorts)
        out(QStringLiteral("  %1=%2").arg(QLatin1String(f.name)).arg(dm::i16(b, f.offset)));
    out(QStringLiteral("  dmFormName=%1").arg(dm::name(b, dm::FormName)));
    out(QStringLiteral("  dmMediaType=%1").arg(dm::u32(b, dm::MediaType)));
    out(QStringLiteral("options:"));
    for (const auto& [name, value] : config.PrinterHandle().jobOptions(b))
        out(QStringLiteral("  %1=%2").arg(name, value));
}

// Takes no words. It prints one tab-separated line per spooler printer: the name, then "*" for the
// default printer or "-" for any other, then the driver, the state and the two probe results.
int listPrinters(const ToolCommand& command, const QStringList& args) {
    const auto words = plainArguments(command, args);
    if (!words || !words->isEmpty()) return usageError(command);
    toolDataModule();
    for (const auto& p : platform::systemSpooler().printers()) {
        bool borderless = false, matching = false;
        // Any std::exception raised while opening the configuration, the extension or the matching
        // printer is swallowed. The flags keep what was set so far, so one failing printer does
        // not stop the listing.
        try {
            const auto config = std::make_shared<TPrinterConfiguration>(p.name, QString());
            const IOXDIPtr ext = NewOXDI(*config);
            // A source counts as borderless when BorderlessSourceOf maps it to itself. Once a
            // source matches, the short-circuit skips the call for the sources after it.
            for (int source : ext->PaperSourceList())
                borderless = borderless || BorderlessSourceOf(source, true) == source;
            // The same test the print pipeline makes before it switches the driver.
            matching = PrinterOffersKvr(*NewKvrPrinter(config));
        } catch (const std::exception&) {
        }
        out(QStringList{p.name, p.isDefault ? QStringLiteral("*") : QStringLiteral("-"), p.driver,
                        p.state, QStringLiteral("borderless=") + yesNo(borderless),
                        QStringLiteral("colormatch=") + yesNo(matching)}
                .join(u'\t'));
    }
    return 0;
}

// Prints the capabilities in a fixed order: identity, media, default media, custom range, forms,
// bins, media types, qualities, colour modes, resolutions, and finally the device mode. Media
// dimensions are in 1/100 mm and forms in 0.1 mm, so the two lists are not directly comparable.
int show(const QString& name) {
    TPrinterConfiguration config(name, QString());
    const platform::PrinterDriver& driver = config.PrinterHandle();
    const platform::SpoolerCapabilities& caps = driver.capabilities();
    // When the spooler has no entry for the name, the driver and state lines print empty values
    // instead of failing.
    const auto info = platform::systemSpooler().printer(name);
    out(QStringLiteral("printer: %1").arg(name));
    out(QStringLiteral("driver: %1").arg(info ? info->driver : QString()));
    out(QStringLiteral("state: %1").arg(info ? info->state : QString()));
    out(QStringLiteral("media (1/100 mm):"));
    // Margins print in the order left, top, right, bottom, and a trailing "borderless" column
    // appears only for media that report borderless().
    for (const auto& m : caps.media)
        out(QStringLiteral("  %1\t%2\t%3x%4\tmargins=%5,%6,%7,%8%9")
                .arg(m.name, m.label)
                .arg(m.width)
                .arg(m.length)
                .arg(m.left)
                .arg(m.top)
                .arg(m.right)
                .arg(m.bottom)
                .arg(m.borderless() ? QStringLiteral("\tborderless") : QString()));
    out(QStringLiteral("default media: %1").arg(caps.defaultMedia));
    // The custom size range is printed only when the driver reports custom sizes.
    if (caps.customSizes)
        out(QStringLiteral("custom sizes: %1 .. %2")
                .arg(sizeText(caps.customMin), sizeText(caps.customMax)));
    out(QStringLiteral("forms (0.1 mm):"));
    for (const auto& f : driver.forms())
        out(QStringLiteral("  %1\t%2\t%3").arg(f.id).arg(f.name, sizeText(f.size)));
    out(QStringLiteral("sources:"));
    // A bin whose source name is empty prints "-" so that every line keeps its column count.
    for (const auto& b : driver.bins())
        out(QStringLiteral("  %1\t%2\t%3%4")
                .arg(b.id)
                .arg(b.name, b.source.isEmpty() ? QStringLiteral("-") : b.source,
                     b.borderless ? QStringLiteral("\tborderless") : QString()));
    // The extension is opened on the same configuration. It supplies the media names and, when
    // open, the quality level count.
    const IOXDIPtr ext = NewOXDI(config);
    out(QStringLiteral("media types:"));
    for (int id : driver.mediaTypes()) {
        const QString keyword = driver.mediaTypeKeyword(id);
        out(QStringLiteral("  %1\t%2\t%3")
                .arg(id)
                .arg(ext->MediaName(id), keyword.isEmpty() ? QStringLiteral("-") : keyword));
    }
    // The level count comes from the extension when it is open, otherwise from the driver's own
    // count.
    out(QStringLiteral("qualities: %1 (default %2) levels=%3")
            .arg(joined(caps.qualities))
            .arg(caps.defaultQuality)
            .arg(ext->IsOpen() ? ext->QualityLevelCount() : driver.qualityLevels()));
    out(QStringLiteral("color modes: %1 (default %2)")
            .arg(caps.colorModes.join(u' '), caps.defaultColorMode));
    QStringList res;
    for (QSize r : caps.resolutions) res << sizeText(r);
    out(QStringLiteral("resolutions: %1 (default %2)")
            .arg(res.join(u' '), sizeText(caps.defaultResolution)));
    printDevMode(config);
    return 0;
}

// Returns 1 with a message when the extension cannot be opened. Otherwise it applies borderless,
// then the media setting, then calls Commit, and reads the state back for printing.
int ext(const QString& name, const QCommandLineParser& parser) {
    TPrinterConfiguration config(name, QString());
    const IOXDIPtr ext = NewOXDI(config);
    if (!ext->IsOpen()) {
        err(msg::driverExtensionUnavailable(name));
        return 1;
    }
    // Only "on" enables borderless and any other value disables it; runPrinter has already limited
    // the value to on or off.
    if (parser.isSet(QStringLiteral("borderless")))
        ext->SetBorderless(parser.value(QStringLiteral("borderless")) == u"on");
    if (parser.isSet(QStringLiteral("media")) || parser.isSet(QStringLiteral("quality"))) {
        // The current setting is read first, so a field not given on the command line keeps its
        // present value.
        TMediaSetting s;
        ext->GetMediaSetting(s);
        // Mode and Adjust are overwritten whatever GetMediaSetting returned, but only when media
        // or quality is given.
        s.Mode = 1, s.Adjust = 2;
        // QString::toInt yields 0 for text that is not a number, so "--media abc" sends media 0.
        if (parser.isSet(QStringLiteral("media")))
            s.Media = int16_t(parser.value(QStringLiteral("media")).toInt());
        if (parser.isSet(QStringLiteral("quality")))
            s.Quality = int16_t(parser.value(QStringLiteral("quality")).toInt());
        // A refusal returns 1 before Commit is reached, and nothing is printed on the output.
        if (!ext->SetMediaSetting(s)) {
            err(msg::driverExtensionRefused(
                QStringLiteral("media=%1 quality=%2").arg(s.Media).arg(s.Quality)));
            return 1;
        }
    }
    // Commit comes after every setter, and the borderless line and device mode below show the
    // state after it.
    ext->Commit();
    out(QStringLiteral("borderless: %1").arg(yesNo(ext->BorderlessEnabled())));
    printDevMode(config);
    return 0;
}

// The catalogue of --catalogue, else the program's own.
const TPapersV2* catalogueOf(const QCommandLineParser& parser, TPapersV2& own) {
    if (parser.isSet(QStringLiteral("catalogue"))) {
        own.Open(parser.value(QStringLiteral("catalogue")), true);
        return &own;
    }
    return toolDataModule().Papers();
}

// Throws paperNotFound both for a null catalogue and for an unknown name. The reference points
// into the catalogue, so it lives only as long as the catalogue does.
const TPaperInfo& paperOf(const TPapersV2* papers, const QString& name) {
    const int index = papers ? papers->IndexOfPaper(name) : -1;
    if (index < 0) throw Exception(msg::paperNotFound(name));
    return *papers->Papers(index);
}

// Builds the print setting data from exactly one source (document, paper or size), lets the flags
// override it, applies it to a fresh configuration of the printer and prints the report. The exit
// code is 1 only when the size was not written.
int apply(const QString& name, const QCommandLineParser& parser) {
    TPapersV2 own;
    const TPapersV2* papers = catalogueOf(parser, own);
    // Without a catalogue the setting gets an empty table.
    TPaperPrintSetting setting(papers ? TPaperPrintSetting::CatalogueTable(*papers)
                                      : QStringList());
    TPrintSettingData data;
    std::unique_ptr<TLabelData> document;
    if (parser.isSet(QStringLiteral("document"))) {
        document = std::make_unique<TLabelData>();
        document->LoadFromFile(parser.value(QStringLiteral("document")));
        // Both the paper and FullPaint come from the document. The --fullpaint option below can
        // still force FullPaint on, but nothing can turn it off.
        data = PrintSettingDataOf(document->SheetPaper());
        data.FullPaint = document->AlbumExtra().FullPaint;
    } else if (parser.isSet(QStringLiteral("paper"))) {
        data = PrintSettingDataOf(paperOf(papers, parser.value(QStringLiteral("paper"))));
    } else {
        // For example, "100x148" gives Width 100 and Height 148. "100" gives one part, so okH
        // stays false. "0x148" and "100x148x2" fail the size and count checks.
        const QStringList wh = parser.value(QStringLiteral("size")).split(u'x');
        bool okW = false, okH = false;
        data.Width = wh.value(0).toInt(&okW);
        data.Height = wh.value(1).toInt(&okH);
        if (wh.size() != 2 || !okW || !okH || data.Width <= 0 || data.Height <= 0)
            badOption(QStringLiteral("--size"));
    }
    // These options only turn flags on; an absent option keeps the value taken from the document
    // or paper.
    if (parser.isSet(QStringLiteral("landscape"))) data.Landscape = true;
    if (parser.isSet(QStringLiteral("fullpaint"))) data.FullPaint = true;
    if (parser.isSet(QStringLiteral("album-sheet"))) data.AlbumSheet = true;

    TPrinterConfiguration config(name, QString());
    setting.ApplySettings(config, data);
    const TPrintSettingReport& r = setting.LastReport();
    // An empty paper name prints "-".
    out(QStringLiteral("paper: %1 %2x%3%4")
            .arg(data.PaperName.isEmpty() ? QStringLiteral("-") : data.PaperName)
            .arg(data.Width)
            .arg(data.Height)
            .arg(data.Landscape ? QStringLiteral(" landscape") : QString()));
    out(QStringLiteral("path: %1").arg(r.Path.isEmpty() ? QStringLiteral("-") : r.Path));
    out(QStringLiteral("form registered: %1")
            .arg(r.RegisteredForm.isEmpty() ? QStringLiteral("-") : r.RegisteredForm));
    out(QStringLiteral("size written: %1%2")
            .arg(yesNo(r.SizeWritten), r.Flipped ? QStringLiteral(" (turned)") : QString()));
    out(QStringLiteral("source: %1").arg(r.Source));
    out(QStringLiteral("media: %1 %2")
            .arg(r.MediaId)
            .arg(r.MediaName.isEmpty() ? QStringLiteral("-") : r.MediaName));
    // The extension is opened after ApplySettings so that it shows the state ApplySettings left
    // behind.
    const IOXDIPtr ext = NewOXDI(config);
    if (ext->IsOpen()) {
        TMediaSetting s;
        if (ext->GetMediaSetting(s))
            out(QStringLiteral("media setting: mode=%1 quality=%2 media=%3 adjust=%4")
                    .arg(s.Mode)
                    .arg(s.Quality)
                    .arg(s.Media)
                    .arg(s.Adjust));
        out(QStringLiteral("flags204: 0x%1").arg(ext->GetFlags204(), 8, 16, QLatin1Char('0')));
        out(QStringLiteral("borderless: %1").arg(yesNo(ext->BorderlessEnabled())));
    }
    printDevMode(config);
    // The window ignores a size that cannot be set; the tool reports it.
    if (!r.SizeWritten) {
        // Only SizeWritten decides the exit code; the other report fields are informational.
        err(msg::paperSizeNotApplied(name, data.Width, data.Height));
        return 1;
    }
    return 0;
}

// words[1] is the printer name and words[2] the media id. The labels come from the --file path, or
// from QualityDatPath() when no file is given.
int quality(const QStringList& words, const QCommandLineParser& parser) {
    bool ok = false;
    const int media = words.value(2).toInt(&ok);
    if (!ok) badOption(QStringLiteral("MEDIAID"));
    const QString file = parser.isSet(QStringLiteral("file")) ? parser.value(QStringLiteral("file"))
                                                              : QualityDatPath();
    bool read = false;
    const platform::IniFile dat = platform::IniFile::load(file, &read);
    // An unread default file is not an error, and the IniFile returned by load is used as it is.
    // Only an explicitly named file that fails to load throws.
    if (!read && parser.isSet(QStringLiteral("file"))) throw Exception(msg::cannotOpenFile(file));
    const TOrvexQualityInfo q = QualityLabels(dat, words[1], media);
    out(QStringLiteral("fine: %1").arg(q.FineLabel));
    out(QStringLiteral("speed: %1").arg(q.SpeedLabel));
    out(QStringLiteral("default: %1").arg(q.DefaultPosition));
    return 0;
}

// Selects the printer on the shared Printer() object; an index below zero means the name was not
// accepted.
int area(const QString& name, const QCommandLineParser& parser) {
    Printer().SetPrinter(name, {}, {}, {});
    if (Printer().PrinterIndex() < 0) throw Exception(msg::invalidPrinterName());
    TPrinterPrintableArea printable;
    TRect r;
    if (parser.isSet(QStringLiteral("paper"))) {
        TPapersV2 own;
        const TPapersV2* papers = catalogueOf(parser, own);
        const TPaperInfo& paper = paperOf(papers, parser.value(QStringLiteral("paper")));
        // papers cannot be null here, because paperOf has already thrown in that case.
        TPaperPrintSetting setting(TPaperPrintSetting::CatalogueTable(*papers));
        QString error;
        if (!ApplyDocumentPaperToPrinter(setting, paper, parser.isSet(QStringLiteral("fullpaint")),
                                         &error))
            throw Exception(error);
        // With --paper the paper is applied to the printer first, and the area is then computed
        // from the paper. Without it, the printer's current printable rectangle is reported.
        r = printable.PrintableRect(paper);
        out(QStringLiteral("paper: %1 %2x%3")
                .arg(paper.PaperName())
                .arg(paper.Width())
                .arg(paper.Height()));
    } else {
        const QRect q = GetPrintableRect(254);
        // QRect's right() and bottom() are inclusive, so adding 1 turns them into the edge one
        // past. For example, left 10 with width 100 gives right() 109 and Right 110.
        r = {q.left(), q.top(), q.right() + 1, q.bottom() + 1};
    }
    // The page size is read from the selected printer after any paper has been applied to it.
    const QSize page = GetPhysicalPageSize(254);
    out(QStringLiteral("page: %1x%2").arg(page.width()).arg(page.height()));
    out(QStringLiteral("area: %1,%2,%3,%4 (%5x%6)")
            .arg(r.Left)
            .arg(r.Top)
            .arg(r.Right)
            .arg(r.Bottom)
            .arg(r.Width())
            .arg(r.Height()));
    return 0;
}

}  // namespace

// Every option is registered for every verb, and the combinations each verb rejects are checked
// before any printer is opened.
int runPrinter(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("borderless"), {}, QStringLiteral("on|off")},
                       {QStringLiteral("media"), {}, QStringLiteral("ID")},
                       {QStringLiteral("quality"), {}, QStringLiteral("N")},
                       {QStringLiteral("catalogue"), {}, QStringLiteral("CAT")},
                       {QStringLiteral("paper"), {}, QStringLiteral("P")},
                       {QStringLiteral("size"), {}, QStringLiteral("WxH")},
                       {QStringLiteral("landscape"), {}},
                       {QStringLiteral("fullpaint"), {}},
                       {QStringLiteral("album-sheet"), {}},
                       {QStringLiteral("document"), {}, QStringLiteral("FILE.vld")},
                       {QStringLiteral("file"), {}, QStringLiteral("Quality.dat")}});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() < 2) return usageError(command);
    const auto isSet = [&](const char* option) { return parser.isSet(QLatin1String(option)); };
    const bool extOptions = isSet("borderless") || isSet("media") || isSet("quality");
    const bool applyOptions = isSet("catalogue") || isSet("paper") || isSet("size") ||
                              isSet("landscape") || isSet("fullpaint") || isSet("album-sheet") ||
                              isSet("document");
    const QString borderless = parser.value(QStringLiteral("borderless"));
    if (isSet("borderless") && borderless != u"on" && borderless != u"off")
        return usageError(command);
    const QString& verb = words[0];
    // quality needs exactly three words and accepts no ext or apply options. Every other verb
    // needs exactly two words and rejects --file.
    if (verb == u"quality" ? words.size() != 3 || extOptions || applyOptions
                           : words.size() != 2 || isSet("file"))
        return usageError(command);
    // apply: exactly one source of the paper.
    if (verb == u"apply" &&
        (extOptions || int(isSet("paper")) + int(isSet("size")) + int(isSet("document")) != 1))
        return usageError(command);
    if (verb == u"area" && (extOptions || isSet("size") || isSet("document") ||
                            isSet("landscape") || isSet("album-sheet")))
        return usageError(command);
    // A show call with ext options passes these checks but is not dispatched below, so it ends at
    // the final usageError.
    if ((verb == u"show" || verb == u"ext") && applyOptions) return usageError(command);
    toolDataModule();
    // An exception from any verb, including the Exception thrown by paperOf, prints its text and
    // exits with 1. Unknown verbs fall through to the usage error.
    try {
        if (verb == u"show" && !extOptions) return show(words[1]);
        if (verb == u"ext") return ext(words[1], parser);
        if (verb == u"apply") return apply(words[1], parser);
        if (verb == u"quality") return quality(words, parser);
        if (verb == u"area") return area(words[1], parser);
    } catch (const std::exception& e) {
        err(QString::fromUtf8(e.what()));
        return 1;
    }
    return usageError(command);
}

int runPrinters(const ToolCommand& command, const QStringList& args) {
    return listPrinters(command, args);
}
