// Paper print settings against the private print server: a job printed after the paper is
// applied carries the media, media type and quality the settings chose, the zero-margin
// media for a borderless paper, and a custom size on a queue that takes custom sizes.
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/spooler/PrinterDriver.h"
#include "printing/OXDI.h"
#include "printing/PaperPrintSetting.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>

namespace {

QByteArray onePagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter p(&writer);
    p.drawText(100, 100, QStringLiteral("paper"));
    p.end();
    return bytes;
}

// The job's attributes as the print server keeps them, each as IPP text.
QMap<QString, QString> jobAttributes(int job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QByteArray("ipp://localhost/jobs/") + QByteArray::number(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QMap<QString, QString> out;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        if (!ippGetName(a)) continue;
        char text[4096];
        ippAttributeString(a, text, sizeof text);
        out.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(text));
    }
    ippDelete(response);
    return out;
}

class PaperSettingCups : public ::testing::Test {
protected:
    PaperSettingCups() {
        SetOxsetLibraryPath(QStringLiteral(VELLUMO_BIN_DIR "/Drivers/OXSET32.so"));
        SetQualityDatPath(QStringLiteral(VELLUMO_BIN_DIR "/Quality.dat"));
        catalogue.Open(QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr"), true);
        setting =
            std::make_unique<TPaperPrintSetting>(TPaperPrintSetting::CatalogueTable(catalogue));
    }
    ~PaperSettingCups() override {
        SetOxsetLibraryPath({});
        SetQualityDatPath({});
    }
    const TPaperInfo& paperNamed(const QString& name) {
        return *catalogue.Papers(std::max(catalogue.IndexOfPaper(name), 0));
    }
    // Prints one page with the configuration's job options; the job's attributes.
    QMap<QString, QString> print(IPrinterConfiguration& config) {
        platform::Spooler& spooler = platform::systemSpooler();
        const auto options = config.PrinterHandle().jobOptions(config.DeviceMode()->GetDevModeA());
        auto doc = spooler.startJob(config.DeviceName(), QStringLiteral("paper"), options,
                                    QStringLiteral("application/pdf"));
        doc->write(onePagePdf());
        const int job = doc->finish();
        EXPECT_GT(job, 0);
        return jobAttributes(job);
    }

    TPapersV2 catalogue;
    std::unique_ptr<TPaperPrintSetting> setting;
};

}  // namespace

TEST_F(PaperSettingCups, DriverlessJobsCarryMediaTypeQualityAndBorderless) {
    // A full-bleed L photo: the borderless L media, photo glossy, the finest quality.
    TPrinterConfiguration photo(QStringLiteral("VellumoIpp"), {});
    ApplyDocumentPaper(*setting, photo, paperNamed(QStringLiteral("写真用紙 L判 フチなし")), true);
    QMap<QString, QString> job = print(photo);
    const QString col = job.value(QStringLiteral("media-col"));
    EXPECT_TRUE(col.contains(u"x-dimension=8890")) << col.toStdString();
    for (const char* margin : {"media-top-margin=0", "media-bottom-margin=0", "media-left-margin=0",
                               "media-right-margin=0"})
        EXPECT_TRUE(col.contains(QLatin1String(margin))) << col.toStdString();
    EXPECT_TRUE(col.contains(u"media-type=photographic-glossy")) << col.toStdString();
    EXPECT_EQ(job.value(QStringLiteral("print-quality")), QStringLiteral("high"));

    // Address labels on A4: plain paper with margins, and the speed end of a three-level
    // driver is its coarsest level (draft), not the middle one.
    TPrinterConfiguration plain(QStringLiteral("VellumoIpp"), {});
    ApplyDocumentPaper(*setting, plain, paperNamed(QStringLiteral("宛名ラベル A4 12面")), false);
    job = print(plain);
    const QString media = job.value(QStringLiteral("media")) + job.value("media-col");
    EXPECT_TRUE(media.contains(u"iso_a4_210x297mm") || media.contains(u"x-dimension=21000"))
        << media.toStdString();
    EXPECT_FALSE(media.contains(u"media-left-margin=0")) << media.toStdString();
    EXPECT_EQ(job.value(QStringLiteral("media-type")), QStringLiteral("stationery"));
    EXPECT_EQ(job.value(QStringLiteral("print-quality")), QStringLiteral("draft"));
}

TEST_F(PaperSettingCups, CustomSizeOnAQueueThatTakesThem) {
    // No program settings: no form is registered, the user-defined size carries it.
    TPrinterConfiguration config(QStringLiteral("VellumoPdf"), {});
    ASSERT_TRUE(config.PrinterHandle().capabilities().customSizes);
    TPrintSettingData data;
    data.Width = 1000, data.Height = 1780;
    setting->ApplySettings(config, data);
    EXPECT_EQ(config.DeviceMode()->Short(platform::devmode::PaperSize), 256);
    const QMap<QString, QString> job = print(config);
    const QString media = job.value(QStringLiteral("media")) + job.value("media-col");
    EXPECT_TRUE(media.contains(u"custom_100x178mm") || media.contains(u"x-dimension=10000"))
        << media.toStdString();
}
