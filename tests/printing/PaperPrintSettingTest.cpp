// Paper print settings against the unit-test spooler: the size step (forms, turned sizes,
// registered forms, the user-defined size), the media lookup through the call-recording
// extension, the other vendor's path, and the quality labels of "Quality.dat".
#include "album/FaceRendering.h"
#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ProgramMacros.h"
#include "drawing/DOList.h"
#include "objects/BackImage.h"
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/DynamicLibrary.h"
#include "platform/spooler/PrinterDriver.h"
#include "printing/OXDI.h"
#include "printing/PaperPrintSetting.h"
#include "printing/Printer.h"
#include "printing/VanticExtDDI.h"
#include "tests/printing/FakeSpooler.h"
#include "tests/printing/RecordingOxset.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>
#include <QFile>

#include <cstring>

namespace dm = platform::devmode;

namespace {

TPrintSettingData paper(int w, int h, bool landscape = false, const QString& name = {}) {
    TPrintSettingData d;
    d.Width = w, d.Height = h, d.Landscape = landscape, d.PaperName = name;
    return d;
}

// The size step alone: no driver extension of either vendor.
class PaperSize : public ::testing::Test {
protected:
    PaperSize() {
        SetOxsetLibraryPath(QStringLiteral("/nonexistent/OXSET32.so"));
        FakePrinter& wide = spooler.addPhotoPrinter(QStringLiteral("Wide"));
        wide.caps.customSizes = true;
        wide.caps.customMin = QSize(5000, 5000);
        wide.caps.customMax = QSize(33000, 100000);
        // Without A4: only L and the postcard (and the user-defined size).
        wide.caps.media.erase(wide.caps.media.begin(), wide.caps.media.begin() + 2);
    }
    ~PaperSize() override { SetOxsetLibraryPath({}); }

    FakeSpooler spooler;
    FakePrinter& photo = spooler.addPhotoPrinter(QStringLiteral("Photo"));
    TPaperPrintSetting setting{{}};
};

}  // namespace

TEST_F(PaperSize, FormsTurnedSizesAndOrientation) {
    TPrinterConfiguration config(QStringLiteral("Photo"), {});
    IDeviceMode& mode = *config.DeviceMode();
    // A landscape A4 paper is fed as 210 x 297 and printed turned.
    setting.ApplySettings(config, paper(2100, 2970, true));
    EXPECT_EQ(mode.Short(dm::PaperSize), 9);
    EXPECT_EQ(mode.Short(dm::Orientation), 2);
    EXPECT_FALSE(setting.LastReport().Flipped);
    // Within 2 mm counts as the form (L is 88.9 x 127).
    setting.ApplySettings(config, paper(890, 1270));
    EXPECT_EQ(mode.Short(dm::Orientation), 1);
    EXPECT_EQ(mode.Short(dm::PaperWidth), 889);
    // A size the driver has only turned flips the orientation.
    setting.ApplySettings(config, paper(1480, 1000));
    EXPECT_TRUE(setting.LastReport().Flipped);
    EXPECT_EQ(mode.Short(dm::PaperSize), 43);
    EXPECT_EQ(mode.Short(dm::Orientation), 2);
    setting.ApplySettings(config, paper(1480, 1000, true));
    EXPECT_EQ(mode.Short(dm::Orientation), 1);
    // No form, no form 256: nothing of the size is written.
    setting.ApplySettings(config, paper(1800, 1800));
    EXPECT_FALSE(setting.LastReport().SizeWritten);
    EXPECT_EQ(mode.Short(dm::PaperSize), 43);
}

TEST_F(PaperSize, StandardSizesRegisterNamedForms) {
    EXPECT_EQ(RegisteredFormName(2100, 2970), QStringLiteral("A4(210 x 297mm)"));
    EXPECT_EQ(RegisteredFormName(1280, 1820), QStringLiteral("B6(128 x 182mm)"));
    EXPECT_EQ(RegisteredFormName(1005, 1480), QStringLiteral("100.5 x 148mm"));
    EXPECT_EQ(RegisteredFormName(2970, 2100), QStringLiteral("297 x 210mm"));  // key is W x H

    TempDir dir;
    TAppFrame frame;
    ConfigureProgramFrame(frame, dir.file("corvane"));
    TPrinterConfiguration config(QStringLiteral("Wide"), {});
    setting.ApplySettings(config, paper(2100, 2970));
    EXPECT_EQ(setting.LastReport().RegisteredForm, QStringLiteral("A4(210 x 297mm)"));
    // A size beyond the 16-bit fields is not registered (its form would wrap them).
    TPrinterConfiguration other(QStringLiteral("Wide"), {});
    setting.ApplySettings(other, paper(2100, 40000));
    EXPECT_TRUE(setting.LastReport().RegisteredForm.isEmpty());
    EXPECT_FALSE(setting.LastReport().SizeWritten);
    EXPECT_GT(other.DeviceMode()->Short(dm::PaperLength), 0);
    const int at = config.Forms()->FindByName(QStringLiteral("A4(210 x 297mm)"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperSize), config.Forms()->Item(at)->ID());
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperLength), 2970);
    // The second time the form is there.
    setting.ApplySettings(config, paper(2100, 2970));
    EXPECT_TRUE(setting.LastReport().RegisteredForm.isEmpty());
    EXPECT_TRUE(setting.LastReport().SizeWritten);
}

TEST_F(PaperSize, UserDefinedSizeWhenNoFormCanBeRegistered) {
    // Without the program's settings no form is registered: form 256 takes the size.
    TPrinterConfiguration config(QStringLiteral("Wide"), {});
    setting.ApplySettings(config, paper(1000, 1480 + 300));
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperSize), 256);
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperWidth), 1000);
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperLength), 1780);
    EXPECT_TRUE(setting.LastReport().RegisteredForm.isEmpty());

    // Beyond what the 16-bit fields hold the size stays as it was instead of wrapping.
    setting.ApplySettings(config, paper(2100, 40000));
    EXPECT_FALSE(setting.LastReport().SizeWritten);
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperLength), 1780);
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperWidth), 1000);
}

namespace {

// The media and source steps with the call-recording extension.
class PaperMedia : public ::testing::Test {
protected:
    PaperMedia() {
        SetOxsetLibraryPath(QStringLiteral(RECORDING_OXSET));
        state = lib->function<RecordingState>("recording_state");
        *state = RecordingState{};
        const uint16_t sources[] = {7, 259, 267, 268};
        std::memcpy(state->sources, sources, sizeof sources);
        state->sourceCount = 4;
        const uint16_t media[] = {1, 258, 268, 337};
        std::memcpy(state->media, media, sizeof media);
        state->mediaCount = 4;
        state->qualityRange = 3;
        state->coarsestKept = 1000;
        state->driverInfoCount = 1;
    }
    ~PaperMedia() override { SetOxsetLibraryPath({}); }

    FakeSpooler spooler;
    FakePrinter& photo = spooler.addPhotoPrinter(QStringLiteral("Photo"));
    std::optional<platform::DynamicLibrary> lib =
        platform::DynamicLibrary::open(QStringLiteral(RECORDING_OXSET));
    RecordingState* state = nullptr;
    TPrinterConfiguration config{QStringLiteral("Photo"), {}};
    // Media names and IDs; the driver section lacks the card at n = 0 but has it at n = 1.
    QStringList table{"[Orvex.Paper.ID]",  "Plain=1",
                      "Gloss=258",         "Semi=268",
                      "Film=259",          "[Orvex.PrinterGroup]",
                      "Fake Photo=Group1", "[Orvex.Fake Photo.Paper.0]",
                      "Other=Gloss",       "[Orvex.Fake Photo.Paper.1]",
                      "Card=Gloss",        "[Orvex.Group1.Paper.0]",
                      "Card=Film",         "[Orvex.Group1.Paper.1]",
                      "Card=Semi",         "[Orvex.Paper.0]",
                      "@@default=Plain",   "@@Albumdefault=Gloss"};
};

}  // namespace

TEST_F(PaperMedia, LookupStopsAtTheFirstSectionWithoutThePaper) {
    TPaperPrintSetting setting(table);
    setting.ApplySettings(config, paper(1000, 1480, false, QStringLiteral("Card")));
    // Driver n = 0 lacks "Card": the group is next; its "Film" (259) is not supported, so
    // the group's n = 1 gives "Semi".
    EXPECT_EQ(setting.LastReport().Path, QStringLiteral("Orvex"));
    EXPECT_EQ(setting.LastReport().MediaName, QStringLiteral("Semi"));
    EXPECT_EQ(config.DeviceMode()->Long(dm::MediaType), 268u);
    EXPECT_EQ(setting.LastReport().Source, 7);
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperSize), 43);  // the size survived the commit
}

TEST_F(PaperMedia, FallbacksAlbumSheetAndSources) {
    TPaperPrintSetting setting(table);
    TPrintSettingData d = paper(2100, 2970, false, QStringLiteral("Unknown"));
    d.SettingName = QStringLiteral("Album");
    setting.ApplySettings(config, d);
    EXPECT_EQ(setting.LastReport().MediaName, QStringLiteral("Gloss"));  // "@@Albumdefault"
    d.SettingName.clear();
    setting.ApplySettings(config, d);
    EXPECT_EQ(setting.LastReport().MediaName, QStringLiteral("Plain"));  // "@@default"

    // An album sheet paper without an entry gets the album media; its feed is the
    // borderless album feed.
    d.AlbumSheet = true;
    setting.ApplySettings(config, d);
    EXPECT_EQ(setting.LastReport().MediaId, 337);
    EXPECT_EQ(setting.LastReport().Source, 268);

    // Full-bleed papers take the borderless twin of the automatic feed.
    d.AlbumSheet = false, d.FullPaint = true;
    setting.ApplySettings(config, d);
    EXPECT_EQ(setting.LastReport().Source, 259);
    EXPECT_EQ(config.DeviceMode()->Short(dm::DefaultSource), 259);

    // With no table at all the first supported media is taken.
    TPaperPrintSetting empty({});
    empty.ApplySettings(config, paper(2100, 2970, false, QStringLiteral("Unknown")));
    EXPECT_EQ(empty.LastReport().MediaId, 1);

    // Flag bit 1 leaves source and media alone.
    TPaperPrintSetting sizeOnly(table, TPaperPrintSetting::SkipOrvexMedia);
    sizeOnly.ApplySettings(config, paper(2100, 2970, false, QStringLiteral("Card")));
    EXPECT_EQ(sizeOnly.LastReport().MediaId, 0);
    EXPECT_EQ(sizeOnly.LastReport().Source, 0);
}

TEST_F(PaperMedia, BorderlessSourceFollowsTheNewPaper) {
    // The printer's default paper (L) has no borderless variant, A4 has one: the borderless
    // feed chosen before the size changes still holds once the paper is A4.
    photo.caps.defaultMedia = QStringLiteral("oe_photo-l_3.5x5in");
    TPrinterConfiguration fresh(QStringLiteral("Photo"), {});
    TPaperPrintSetting setting(table);
    TPrintSettingData d = paper(2100, 2970, false, QStringLiteral("Card"));
    d.FullPaint = true;
    setting.ApplySettings(fresh, d);
    EXPECT_EQ(fresh.DeviceMode()->Short(dm::PaperSize), 9);
    EXPECT_EQ(fresh.DeviceMode()->Short(dm::DefaultSource), 259);
}

TEST_F(PaperMedia, VanticPathUsesItsOwnSections) {
    SetVanticModulePath(QStringLiteral(RECORDING_OXSET));
    TPaperPrintSetting setting(
        {"[Vantic.Paper.ID]", "Photo=258", "Album=337", "[Vantic.Paper.0]", "Card=Photo"});
    setting.ApplySettings(config, paper(1000, 1480, false, QStringLiteral("Card")));
    SetVanticModulePath({});
    EXPECT_EQ(setting.LastReport().Path, QStringLiteral("Vantic"));
    EXPECT_EQ(setting.LastReport().MediaId, 258);
    EXPECT_TRUE(QString::fromLatin1(state->log).contains(u"VJ 3 4\n"));
    EXPECT_EQ(config.DeviceMode()->Short(dm::PaperSize), 43);
    // No album fallback on this path.
    TPaperPrintSetting bare({});
    SetVanticModulePath(QStringLiteral(RECORDING_OXSET));
    TPrintSettingData d = paper(1000, 1480, false, QStringLiteral("Card"));
    d.AlbumSheet = true;
    bare.ApplySettings(config, d);
    SetVanticModulePath({});
    EXPECT_EQ(bare.LastReport().MediaId, 0);
}

TEST(QualityLabels, EntriesAndDefaultPositions) {
    const platform::IniFile dat =
        platform::IniFile::fromLines({"[Color]", "Drv.258=Fine,Fast,Fast", "Drv.1=A,B",
                                      "Drv.2=A,B,A", "Drv.3=,,", "Drv.4=A,B,C", "Drv.5="});
    TOrvexQualityInfo q = QualityLabels(dat, QStringLiteral("drv"), 258);
    EXPECT_EQ(q.FineLabel, QStringLiteral("Fine"));
    EXPECT_EQ(q.SpeedLabel, QStringLiteral("Fast"));
    EXPECT_EQ(q.DefaultPosition, 2);
    EXPECT_EQ(QualityLabels(dat, QStringLiteral("Drv"), 1).DefaultPosition, 0);
    EXPECT_EQ(QualityLabels(dat, QStringLiteral("Drv"), 2).DefaultPosition, 1);
    EXPECT_EQ(QualityLabels(dat, QStringLiteral("Drv"), 4).DefaultPosition, 0);
    // Empty entries choose nothing, although the empty third equals the empty others.
    EXPECT_EQ(QualityLabels(dat, QStringLiteral("Drv"), 3).DefaultPosition, 0);
    // A missing or empty value gives the default labels.
    for (int media : {5, 99}) {
        q = QualityLabels(dat, QStringLiteral("Drv"), media);
        EXPECT_EQ(q.FineLabel, QStringLiteral("きれい"));
        EXPECT_EQ(q.SpeedLabel, QStringLiteral("はやい"));
        EXPECT_EQ(q.DefaultPosition, 0);
    }
    // The speed end is the coarsest level, not level 2.
    EXPECT_EQ(QualityLevelOfPosition(2, 5), 5);
    EXPECT_EQ(QualityLevelOfPosition(2, 3), 3);
    EXPECT_EQ(QualityLevelOfPosition(1, 5), 1);
    EXPECT_EQ(QualityLevelOfPosition(0, 5), 0);
}

namespace {

// The program's catalogue and extension against the built-in PDF printer.
class ShippedSettings : public ::testing::Test {
protected:
    ShippedSettings() {
        platform::installSpooler(nullptr);
        SetOxsetLibraryPath(QStringLiteral(VELLUMO_BIN_DIR "/Drivers/OXSET32.so"));
        SetQualityDatPath(QStringLiteral(VELLUMO_BIN_DIR "/Quality.dat"));
        catalogue.Open(QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr"), true);
        setting =
            std::make_unique<TPaperPrintSetting>(TPaperPrintSetting::CatalogueTable(catalogue));
        Printer().SetPrinter(platform::pdfPrinterName(), {}, {}, {});
    }
    ~ShippedSettings() override {
        SetOxsetLibraryPath({});
        SetQualityDatPath({});
        ReplacePrinter(nullptr);
    }
    const TPaperInfo& paperNamed(const QString& name) {
        const int i = catalogue.IndexOfPaper(name);
        EXPECT_GE(i, 0) << name.toStdString();
        return *catalogue.Papers(std::max(i, 0));
    }
    // The device mode the framework printer holds.
    QByteArray printerMode() {
        QByteArray mode;
        Printer().GetPrinter(nullptr, nullptr, nullptr, &mode);
        return mode;
    }

    TPapersV2 catalogue;
    std::unique_ptr<TPaperPrintSetting> setting;
};

}  // namespace

TEST_F(ShippedSettings, EveryShippedPaperHasMediaThatResolve) {
    const platform::IniFile& table = setting->Table();
    ASSERT_FALSE(table.isEmpty());
    for (int i = 0; i < catalogue.Count(); ++i) {
        const QString name = catalogue.Papers(i)->PaperName();
        for (const QString vendor : {"Orvex", "Vantic"}) {
            const std::optional<QString> media = table.value(vendor + ".Paper.0", name);
            ASSERT_TRUE(media) << name.toStdString();
            EXPECT_GT(table.intValue(vendor + ".Paper.ID", *media, -1), 0) << media->toStdString();
        }
    }
    // And "Quality.dat" reads: the PDF printer's album paper starts at the fine end.
    const TOrvexQualityInfo q = QualityLabels(QStringLiteral("Vellumo PDF"), 337);
    EXPECT_EQ(q.DefaultPosition, 1);
    EXPECT_FALSE(q.FineLabel.isEmpty());
}

TEST_F(ShippedSettings, DocumentPaperReachesThePrinter) {
    // An album sheet: the album media through the borderless album feed, finest quality.
    const TPaperInfo& sheet = paperNamed(QStringLiteral("フォトアルバム用紙 A4 写真2枚"));
    QString error;
    ASSERT_TRUE(ApplyDocumentPaperToPrinter(*setting, sheet, false, &error)) << error.toStdString();
    QByteArray mode = printerMode();
    EXPECT_EQ(dm::u32(mode, dm::MediaType), 337u);
    EXPECT_EQ(dm::i16(mode, dm::DefaultSource), 268);
    EXPECT_EQ(dm::i16(mode, dm::PaperSize), 9);
    EXPECT_EQ(dm::i16(mode, dm::PrintQuality), -4);

    // A full-bleed L paper: borderless automatic feed; the printable area is the paper.
    const TPaperInfo& l = paperNamed(QStringLiteral("写真用紙 L判 フチなし"));
    ASSERT_TRUE(ApplyDocumentPaperToPrinter(*setting, l, true));
    mode = printerMode();
    EXPECT_EQ(dm::i16(mode, dm::DefaultSource), 259);
    EXPECT_EQ(dm::i16(mode, dm::PaperWidth), 889);
    TPrinterPrintableArea area;
    EXPECT_EQ(area.PrintableRect(l), (TRect{0, 0, l.Width(), l.Height()}));
    const auto driver =
        platform::PrinterDriver::open(platform::systemSpooler(), platform::pdfPrinterName());
    bool zeroMargins = false;
    for (const auto& [name, value] : driver.jobOptions(mode))
        if (name == u"media-col") zeroMargins = value.contains(u"media-left-margin=0");
    EXPECT_TRUE(zeroMargins);

    // Without full bleed the same paper keeps the printer's 3 mm margins, in the paper's
    // orientation.
    ASSERT_TRUE(ApplyDocumentPaperToPrinter(*setting, l, false));
    EXPECT_EQ(dm::i16(printerMode(), dm::DefaultSource), 7);
    EXPECT_EQ(area.PrintableRect(l), (TRect{30, 30, l.Width() - 30, l.Height() - 30}));
}

TEST_F(ShippedSettings, NoPrinterNoApplicationWholePaper) {
    ReplacePrinter(std::make_unique<TPrinter>());  // no printer chosen
    const TPaperInfo& l = paperNamed(QStringLiteral("写真用紙 L判 フチあり"));
    QString error;
    EXPECT_FALSE(ApplyDocumentPaperToPrinter(*setting, l, false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TPrinterPrintableArea().PrintableRect(l), (TRect{0, 0, l.Width(), l.Height()}));
}

TEST_F(ShippedSettings, BackgroundsStopAtThePrintableArea) {
    // A red background on a full-bleed L sheet, rendered as printed at 254 dpi (one pixel a
    // unit): on a printer with margins it leaves them white, borderless it covers the paper.
    const TPaperInfo& l = paperNamed(QStringLiteral("写真用紙 L判 フチなし"));
    TPrinterPrintableArea area;
    TLabelData data;
    data.SetPrintableArea(&area);
    data.SelectSheet(kFirstPageSheet);
    data.SetSheetPaper(l);
    TDOList page;
    auto back = std::make_unique<TLOBackImage>();
    back->SetLogBounds({0, 0, 10, 10});
    back->FillColor()->SetColor(0x0000FF);
    page.AddOwned(std::move(back));
    data.SaveFaceObjects(0, page);
    page.FreeAll();
    const QString shots = qEnvironmentVariable("VELLUMO_SHOT_DIR");
    for (const bool borderless : {false, true}) {
        ASSERT_TRUE(ApplyDocumentPaperToPrinter(*setting, l, borderless));
        const QImage image = RenderSheetFace(data, kFirstPageSheet, 0, 254, true);
        if (!shots.isEmpty())
            image.save(shots +
                       (borderless ? "/background-borderless.png" : "/background-margins.png"));
        ASSERT_EQ(image.size(), QSize(l.Width(), l.Height()));
        const QRgb red = 0xFFFF0000, white = 0xFFFFFFFF;
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), red);
        for (const QPoint p : {QPoint(5, 5), QPoint(image.width() - 5, image.height() - 5)})
            EXPECT_EQ(image.pixel(p), borderless ? red : white) << borderless;
        EXPECT_EQ(image.pixel(35, 35), red);
    }
}

namespace {
class PrinterTool : public ToolFixture {
protected:
    const QString catalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");
    const QString pdf = platform::pdfPrinterName();
};
}  // namespace

TEST_F(PrinterTool, ApplyReportsWhatWasSetAndFailsLoudly) {
    ToolRun r = run({"printer", "apply", pdf, "--catalogue", catalogue, "--paper",
                     QStringLiteral("写真用紙 L判 フチなし"), "--fullpaint"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"source: 259\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"dmPaperWidth=889\n"));
    EXPECT_TRUE(r.out.contains(u"media-left-margin=0"));
    EXPECT_TRUE(r.out.contains(u"borderless: yes\n"));

    r = run({"printer", "apply", pdf, "--size", "1000x1780"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"form registered: 100 x 178mm\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"media=custom_100x178mm"));

    // A size that cannot be set and a printer that does not exist are failures.
    r = run({"printer", "apply", pdf, "--size", "1000x40000"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.contains(u"size written: no\n"));
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_NE(run({"printer", "apply", "NoSuchPrinter", "--size", "1000x1480"}).code, 0);
    EXPECT_NE(run({"printer", "apply", pdf, "--paper", "NoSuchPaper"}).code, 0);
    EXPECT_NE(run({"printer", "apply", pdf}).code, 0);  // no paper given
}

TEST_F(PrinterTool, QualityAndArea) {
    const QString dat = dir.file("Quality.dat");
    QFile f(dat);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Color]\nDrv.258=Fine,Fast,Fast\n").toUtf8());
    f.close();
    ToolRun r = run({"printer", "quality", "DRV", "258", "--file", dat});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("fine: Fine\nspeed: Fast\ndefault: 2\n"));
    EXPECT_NE(run({"printer", "quality", "DRV", "x"}).code, 0);

    r = run({"printer", "area", pdf, "--catalogue", catalogue, "--paper",
             QStringLiteral("写真用紙 L判 フチあり")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"area: 30,30,860,1240 (830x1210)\n")) << r.out.toStdString();
    r = run({"printer", "area", pdf, "--catalogue", catalogue, "--paper",
             QStringLiteral("写真用紙 L判 フチなし"), "--fullpaint"});
    EXPECT_TRUE(r.out.contains(u"area: 0,0,890,1270 (890x1270)\n")) << r.out.toStdString();
    EXPECT_NE(run({"printer", "area", "NoSuchPrinter"}).code, 0);
}
