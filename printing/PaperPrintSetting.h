#pragma once
// Paper print settings: a catalogue paper turned into printer settings (size, orientation,
// paper source, media type, quality, borderless) written into a printer configuration,
// through the driver extensions where present. The per-printer media assignments come from
// the catalogue's "PrinterSetting" text table (INI text); the labels of the quality slider
// from "Quality.dat" beside the program.

#include "album/PrintableArea.h"
#include "platform/IniFile.h"
#include "printing/PrinterConfiguration.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TPaperInfo;
class TPapersV2;

struct TPrintSettingData {
    int Width = 0, Height = 0;  // 0.1 mm, as fed (the portrait sides)
    bool Landscape = false;
    QString PaperName;
    QString SettingName;  // placed between "@@" and "default" in a fallback key
    bool FullPaint = false;
    bool AlbumSheet = false;
};

struct TOrvexQualityInfo {
    QString FineLabel, SpeedLabel;
    int DefaultPosition = 0;  // 0 none, 1 fine end, 2 speed end
};

// What one application did, for the tool and the tests.
struct TPrintSettingReport {
    QString Path;            // "Vantic", "Orvex" or empty (neither extension)
    QString RegisteredForm;  // the form registered for the size, if any
    bool SizeWritten = false;
    bool Flipped = false;  // the size was found turned, the orientation flipped
    int Source = 0;        // the paper source set (0: untouched)
    QString MediaName;     // the table's media name that resolved (empty: none)
    int MediaId = 0;       // the media type set (0: untouched)
};

class IPaperPrintSetting {
public:
    virtual ~IPaperPrintSetting() = default;
    virtual void ApplyPaper(IPrinterConfiguration& configuration, const TPaperInfo& paper,
                            const QString& settingName) = 0;
    virtual void ApplySettings(IPrinterConfiguration& configuration,
                               const TPrintSettingData& data) = 0;
};

class TPaperPrintSetting : public IPaperPrintSetting {
public:
    enum Flag : uint8_t { SkipVantic = 1, SkipOrvexMedia = 2 };

    explicit TPaperPrintSetting(const QStringList& tableLines, uint8_t flags = 0);
    // The table of the catalogue (empty when it has none).
    static QStringList CatalogueTable(const TPapersV2& catalogue);

    void ApplyPaper(IPrinterConfiguration& configuration, const TPaperInfo& paper,
                    const QString& settingName) override;
    void ApplySettings(IPrinterConfiguration& configuration,
                       const TPrintSettingData& data) override;

    const platform::IniFile& Table() const { return table_; }
    const TPrintSettingReport& LastReport() const { return report_; }

private:
    void applyPaperSize(IPrinterConfiguration& configuration, const TPrintSettingData& data);
    void applyOrvexSource(class IOXDI& ext, const TPrintSettingData& data);
    void applyOrvexMedia(class IOXDI& ext, const TPrintSettingData& data);
    void applyVantic(class IVanticExtDDI& ext, const TPrintSettingData& data);

    platform::IniFile table_;
    uint8_t flags_;
    TPrintSettingReport report_;
};

// The record of a paper: portrait sides, its landscape flag and name.
TPrintSettingData PrintSettingDataOf(const TPaperInfo& paper);

// The form name registered for a size (0.1 mm): "A4(210 x 297mm)" for the standard sizes,
// else "100 x 148mm".
QString RegisteredFormName(int width, int height);

// "Quality.dat": "$(ExeDir)Quality.dat", or the file tests and the tool put in its place.
QString QualityDatPath();
void SetQualityDatPath(const QString& path);  // empty: the program's own again
TOrvexQualityInfo QualityLabels(const QString& driver, int mediaId);
TOrvexQualityInfo QualityLabels(const platform::IniFile& qualityDat, const QString& driver,
                                int mediaId);
// The driver's quality level for a default position: 1 (finest) for the fine end, the
// coarsest level for the speed end; 0 for no position.
int QualityLevelOfPosition(int position, int levelCount);

// The main window's application of the document's paper to the current framework printer:
// the settings, the extension's media and quality for the paper, then the configuration
// applied to the printer. Errors are not raised: false, with the message in `error`.
bool ApplyDocumentPaperToPrinter(IPaperPrintSetting& setting, const TPaperInfo& paper,
                                 bool fullPaint, QString* error = nullptr);
// The same on a given configuration, without applying it to the printer.
void ApplyDocumentPaper(IPaperPrintSetting& setting, IPrinterConfiguration& configuration,
                        const TPaperInfo& paper, bool fullPaint);

// The printable area of the framework's current printer, for the album document's
// backgrounds: the printer's imageable area at 254 units per inch in the paper's current
// orientation; the whole paper when there is no printer.
class TPrinterPrintableArea : public IPrintableArea {
public:
    TRect PrintableRect(const TPaperInfo& paper) const override;
};
