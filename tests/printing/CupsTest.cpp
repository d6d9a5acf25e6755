// The spooler, the driver and the tool against a private print server (started around
// this program by with-private-cupsd.sh): a file: queue, a cups-pdf queue and a driverless
// queue over ippeveprinter.
#include "platform/CupsPrinters.h"
#include "platform/Exception.h"
#include "platform/spooler/PrinterDriver.h"
#include "printing/OXDI.h"
#include "printing/PrinterUtil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

namespace dm = platform::devmode;

namespace {

// The three queues the private server provides. The first test expects the spooler to list them in
// the order file, driverless, cups-pdf, followed by the built-in PDF printer.
const QString kFile = QStringLiteral("VellumoFile"), kPdf = QStringLiteral("VellumoPdf"),
              kIpp = QStringLiteral("VellumoIpp");

// Holds the private server's directory, or is empty when the program is not run through the
// script; SetUp turns that into a failed assertion. The file queue's output and ippeveprinter's
// kept documents are both read from under it.
QString cupsDir() {
    return qEnvironmentVariable("VELLUMO_CUPS_DIR");
}

// The braces end the painter and the writer before the bytes are returned, so the PDF is complete.
// Returning from inside the block would hand back an unfinished document.
QByteArray twoPagePdf() {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&writer);
        p.drawText(100, 100, QStringLiteral("one"));
        writer.newPage();
        p.drawText(100, 100, QStringLiteral("two"));
    }
    return bytes;
}

// HOME and the XDG config and data variables point into the given temporary directory, so the
// tool's files under those variables stay there. The run must finish within 60 s with exit code 0,
// and stderr is shown on failure. Standard output is returned decoded as UTF-8.
QString run(const QString& program, const QStringList& args, const TempDir& home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.file("config"));
    env.insert("XDG_DATA_HOME", home.file("data"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Cups : public ::testing::Test {
protected:
    // Every test needs the private server. The driver extension library is taken from the build's
    // Drivers directory, and TearDown clears it again so later tests start without it.
    void SetUp() override {
        ASSERT_FALSE(cupsDir().isEmpty()) << "run through with-private-cupsd.sh";
        SetOxsetLibraryPath(QStringLiteral(VELLUMO_BIN_DIR "/Drivers/OXSET32.so"));
    }
    void TearDown() override { SetOxsetLibraryPath({}); }
    platform::Spooler& spooler = platform::systemSpooler();
};

}  // namespace

TEST_F(Cups, PrintersOfTheServerAndThePdfPrinter) {
    QStringList names;
    QString def;
    for (const auto& p : spooler.printers()) {
        names << p.name;
        if (p.isDefault) def = p.name;
    }
    // The exact order matters: the built-in PDF printer comes after the server's queues.
    EXPECT_EQ(names, (QStringList{kFile, kIpp, kPdf, platform::pdfPrinterName()}));
    EXPECT_EQ(def, kFile);
    EXPECT_EQ(spooler.printer(kPdf)->driver,
              QStringLiteral("Generic CUPS-PDF Printer (w/ options)"));
    EXPECT_TRUE(spooler.printer(kIpp)->port.startsWith(u"ipp://localhost:"));
    // An unknown name gives an empty result from printer(), but capabilities() throws for it.
    EXPECT_FALSE(spooler.printer(QStringLiteral("Missing")));
    EXPECT_THROW(spooler.capabilities(QStringLiteral("Missing")), Exception);
}

TEST_F(Cups, CapabilitiesBecomeFormsBinsAndTypes) {
    const auto pdf = platform::PrinterDriver::open(spooler, kPdf);
    const auto& media = pdf.capabilities().media;
    const auto a4 = std::find_if(media.begin(), media.end(),
                                 [](const auto& m) { return m.name == u"iso_a4_210x297mm"; });
    ASSERT_NE(a4, media.end());
    // Media sizes are in hundredths of a millimetre (210 mm is 21000), with 0.2 mm of tolerance.
    EXPECT_NEAR(a4->width, 21000, 20);
    EXPECT_NEAR(a4->length, 29700, 20);
    TPrinterConfiguration config(kPdf, {});
    // Configuration forms use tenths of a millimetre, so 2100 x 2970 is A4, which must map to form
    // 9.
    EXPECT_EQ(config.Forms()->Item(config.Forms()->FindNearSize(QSize(2100, 2970)))->ID(), 9);

    // The driverless queue: qualities and colour modes from the printer; album paper too.
    const auto ipp = platform::PrinterDriver::open(spooler, kIpp);
    EXPECT_FALSE(ipp.capabilities().qualities.isEmpty());
    EXPECT_TRUE(ipp.capabilities().colorModes.contains(u"color"));
    EXPECT_TRUE(ipp.mediaTypes().contains(platform::kAlbumMediaType));
    TPrinterConfiguration ippConfig(kIpp, {});
    const IOXDIPtr ext = NewOXDI(ippConfig);
    ASSERT_TRUE(ext->IsOpen());
    // The extension opened on the driverless queue offers exactly as many quality levels as the
    // printer reports.
    EXPECT_EQ(ext->QualityLevelCount(), int(ipp.capabilities().qualities.size()));
    EXPECT_TRUE(IsPaperPrintable(QSize(2100, 2970), true, ippConfig));
}

TEST_F(Cups, JobsReachTheirDevices) {
    const QByteArray pdf = twoPagePdf();
    const auto fileDriver = platform::PrinterDriver::open(spooler, kFile);
    auto doc = spooler.startJob(kFile, QStringLiteral("album"),
                                fileDriver.jobOptions(fileDriver.defaultDevMode()),
                                QStringLiteral("application/pdf"));
    // The PDF goes in as two writes, split after 100 bytes. The page count checked below shows
    // that both pieces reached the device.
    doc->write(pdf.left(100));
    doc->write(pdf.mid(100));
    const int job = doc->finish();
    EXPECT_GT(job, 0);
    TPrinterConfiguration config(kFile, {});
    const QString out = cupsDir() + QStringLiteral("/out/file.prn");
    // Polls at most 200 times, 100 ms apart, so up to about 20 s for the job to be printed.
    for (int i = 0; i < 200 && GetJobStatus(config, job) != JOB_STATUS_PRINTED; ++i)
        QThread::msleep(100);
    EXPECT_EQ(GetJobStatus(config, job), JOB_STATUS_PRINTED);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {out});
    ASSERT_TRUE(info.waitForFinished());
    const QString report = QString::fromLatin1(info.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("Pages: +2\n"))))
        << report.toStdString();

    // Driverless: ippeveprinter keeps the document it received.
    auto ippDoc =
        spooler.startJob(kIpp, QStringLiteral("album"), {}, QStringLiteral("application/pdf"));
    ippDoc->write(pdf);
    ippDoc->finish();
    QStringList kept;
    // The sleep sits in the loop's step, so it runs after each empty listing: up to 300 tries,
    // about 30 s.
    for (int i = 0; i < 300 && kept.isEmpty(); ++i, QThread::msleep(100))
        kept = QDir(cupsDir() + QStringLiteral("/ipp")).entryList(QDir::Files);
    EXPECT_FALSE(kept.isEmpty());

    // A job cancelled before it is finished leaves nothing queued.
    auto dropped =
        spooler.startJob(kFile, QStringLiteral("dropped"), {}, QStringLiteral("application/pdf"));
    // Dropping the handle before finish() is the cancellation. Afterwards the queue's newest job
    // id must be 0.
    dropped.reset();
    EXPECT_EQ(GetNewestJobID(config), 0);
}

TEST_F(Cups, ToolDescribesTheQueues) {
    TempDir home;
    // One tab-separated line per queue. The second field is "*" for the default queue and "-"
    // otherwise.
    const QString printers = run(QStringLiteral(VELLUMO_TOOL), {QStringLiteral("printers")}, home);
    const QStringList lines = printers.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << printers.toStdString();
    EXPECT_TRUE(lines[0].startsWith(kFile + QStringLiteral("\t*\t")));
    EXPECT_TRUE(lines[2].startsWith(
        kPdf + QStringLiteral("\t-\tGeneric CUPS-PDF Printer (w/ options)\tidle\t")));
    EXPECT_TRUE(lines[3].startsWith(platform::pdfPrinterName() + QStringLiteral("\t-\t")));
    // The built-in PDF printer reports colormatch=yes only when KvrCtrl.so is present in the build
    // directory.
    const bool engine = QFile::exists(QStringLiteral(VELLUMO_BIN_DIR "/KvrCtrl.so"));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("borderless=yes\tcolormatch=") +
                                  (engine ? QStringLiteral("yes") : QStringLiteral("no"))));

    const QString show = run(QStringLiteral(VELLUMO_TOOL),
                             {QStringLiteral("printer"), QStringLiteral("show"), kPdf}, home);
    EXPECT_TRUE(show.contains(QStringLiteral("iso_a4_210x297mm\t")));
    EXPECT_TRUE(show.contains(QStringLiteral("  9\tA4\t")));
    EXPECT_TRUE(show.contains(QStringLiteral("  337\tｱﾙﾊﾞﾑ用紙\t")));
    // dmSize=156 is checked as the reported device mode size.
    EXPECT_TRUE(show.contains(QStringLiteral("dmSize=156")));

    // Borderless on with media 337 must give source 259 and an A4 media-col. The tool's own
    // media-col output is checked here.
    const QString ext =
        run(QStringLiteral(VELLUMO_TOOL),
            {QStringLiteral("printer"), QStringLiteral("ext"), platform::pdfPrinterName(),
             QStringLiteral("--borderless"), QStringLiteral("on"), QStringLiteral("--media"),
             QStringLiteral("337")},
            home);
    EXPECT_TRUE(ext.contains(QStringLiteral("borderless: yes")));
    EXPECT_TRUE(ext.contains(QStringLiteral("dmDefaultSource=259")));
    EXPECT_TRUE(ext.contains(QStringLiteral("dmMediaType=337")));
    EXPECT_TRUE(ext.contains(
        QStringLiteral("media-col={media-size={x-dimension=21000 y-dimension=29700}")));
}

// A colour printer whose PPD lacks the colour-device flag (the driverless queue's own PPD
// without it): the server reports the queue as monochrome, the PPD's colour models make it
// a colour queue again, for the driver and in the tool's description.
TEST_F(Cups, ColourModelsOfThePpdMakeAColourQueue) {
    const QString queue = QStringLiteral("VellumoIppNoFlag");
    QByteArray ppd;
    // Copies the driverless queue's PPD with every *ColorDevice: line dropped. The assertion below
    // makes sure the RGB colour model survives, so only the colour models can make the queue a
    // colour one.
    for (const QByteArray& line : platform::fetchQueuePpd(kIpp).split('\n'))
        if (!line.startsWith("*ColorDevice:")) ppd += line + '\n';
    ASSERT_TRUE(ppd.contains("*ColorModel RGB:"));
    TempDir temp;
    const QString file = temp.file(QStringLiteral("noflag.ppd"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ppd);
    }
    // Returns true only when lpadmin finishes within 30 s with exit code 0.
    const auto lpadmin = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("lpadmin"), args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    // Creates the queue enabled (-E), on the driverless queue's device URI, with the edited PPD.
    ASSERT_TRUE(lpadmin({QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                         spooler.printer(kIpp)->port, QStringLiteral("-P"), file}));
    // Removes the queue however the test ends, including after a failed assertion.
    const auto remove = qScopeGuard([&] { lpadmin({QStringLiteral("-x"), queue}); });
    EXPECT_TRUE(platform::fetchQueuePpd(queue).contains("*DefaultColorModel: RGB"));

    const auto caps = spooler.capabilities(queue);
    // The server reports monochrome; "color" is added after it and becomes the default because the
    // PPD's default model is RGB.
    EXPECT_EQ(caps.colorModes,
              (QStringList{QStringLiteral("monochrome"), QStringLiteral("color")}));
    EXPECT_EQ(caps.defaultColorMode, QStringLiteral("color"));
    TempDir home;
    const QString show = run(QStringLiteral(VELLUMO_TOOL),
                             {QStringLiteral("printer"), QStringLiteral("show"), queue}, home);
    EXPECT_TRUE(show.contains(QStringLiteral("color modes: monochrome color (default color)")))
        << show.toStdString();
    // The tool's device mode must show dmColor=2 for the colour default.
    EXPECT_TRUE(show.contains(QStringLiteral("dmColor=2"))) << show.toStdString();
}
