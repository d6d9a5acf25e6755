#pragma once
// The logic of the two print settings frames (media, quality and borderless through the
// driver extensions) and of the printer settings dialog "プリンタの設定", without widgets.

#include "printing/PaperPrintSetting.h"
#include "printing/PrinterConfiguration.h"

#include <QList>
#include <QStringList>

class TPaperInfo;

// What the vendor frame shows.
struct TOrvexData {
    QStringList MediaNames;
    QList<int> MediaIDs;
    int MediaIndex = -1;
    int QualityLevels = 0;
    int QualityPosition = 0;  // 0: the driver is in a custom mode
    bool BorderlessOn = false, BorderlessSwitchable = false, BorderlessOffered = false;
    bool operator==(const TOrvexData&) const = default;
};

enum class TQualityDisplay { Slider, NoRecommendedSettings, DetailedSettings };

class TOrvexFrameLogic {
public:
    explicit TOrvexFrameLogic(bool allowBorderless) : allowBorderless_(allowBorderless) {}

    // The frame works when the extension offers the media setting.
    static bool IsActive(IPrinterConfiguration& configuration);
    // The state of the extension of `configuration`.
    TOrvexData Read(IPrinterConfiguration& configuration) const;
    static TQualityDisplay DisplayOf(const TOrvexData& data);
    // The slider's labels for the media shown.
    static TOrvexQualityInfo Labels(IPrinterConfiguration& configuration, const TOrvexData& data);
    bool BorderlessVisible(const TOrvexData& data) const {
        return allowBorderless_ && data.BorderlessOffered;
    }
    // Writes the user's choices: borderless (when allowed), then the media record with the
    // chosen media and either the new media's default quality or the slider's position.
    void Apply(IPrinterConfiguration& configuration, const TOrvexData& shown, int mediaIndex,
               int sliderPosition, bool borderless) const;

private:
    bool allowBorderless_;
};

// What the other vendor's frame shows: value names and the current index of each list.
struct TVanticData {
    QStringList Cartridges, Media, Qualities;
    int Cartridge = -1, MediaIndex = -1, Quality = -1;
    bool BorderlessOffered = false, BorderlessOn = false;
};

class TVanticFrameLogic {
public:
    static bool IsActive(IPrinterConfiguration& configuration);
    static TVanticData Read(IPrinterConfiguration& configuration);
    // Sets the three categories by list index and borderless when offered.
    static void Apply(IPrinterConfiguration& configuration, int cartridge, int media, int quality,
                      bool borderless);
};

// The printer settings dialog.
class TPrinterSettingsLogic {
public:
    enum class Page { Vantic, Orvex, Other };

    TPrinterSettingsLogic(IPaperPrintSetting& setting, const TPaperInfo& paper,
                          bool allowBorderless, bool borderlessWish);

    // The usable printers, sorted; and the one the dialog starts with (the framework's
    // current printer, else the first).
    QStringList Printers() const { return printers_; }
    QString InitialPrinter() const;
    // A configuration of the printer with the driver's defaults, the document's paper and
    // the borderless wish applied.
    void SelectPrinter(const QString& printer);
    IPrinterConfiguration* Configuration() const { return config_.get(); }
    QString Location() const;

    // The forms, the user-defined one named with the device mode's size; the current one.
    QStringList PaperItems() const;
    int PaperIndex() const;
    bool Landscape() const;
    // Writes the form and orientation, merges and applies the active frame again.
    void SetPaper(int index, bool landscape);
    Page ActivePage() const;
    // Reads the printer list again; picks the framework's printer when the configured one
    // is gone. True when the printer changed.
    bool PrintersChanged();
    // OK: the configuration goes to the framework's printer.
    void Accept();

private:
    IPaperPrintSetting& setting_;
    const TPaperInfo& paper_;
    bool allowBorderless_, borderlessWish_;
    QStringList printers_;
    IPrinterConfigurationPtr config_;
};
