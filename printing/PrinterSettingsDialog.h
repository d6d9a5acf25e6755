#pragma once
// The two print settings frames and the printer settings dialog "プリンタの設定": thin
// widgets over TOrvexFrameLogic, TVanticFrameLogic and TPrinterSettingsLogic.

#include "printing/PrinterSettingFrames.h"

#include <QDialog>
#include <QGroupBox>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class QStackedWidget;

// The vendor frame: media list, quality slider, borderless check box.
class TOrvexFrame : public QGroupBox {
public:
    TOrvexFrame(QWidget* parent, bool allowBorderless, const QString& caption = {});
    // Shows the extension's state of `configuration` (controls disabled when inactive).
    void Refresh(IPrinterConfiguration& configuration);
    void Apply(IPrinterConfiguration& configuration);
    // Once a media type counts as chosen the list shows the current one.
    void SetMediaChosen(bool chosen);
    bool MediaChosen() const { return chosen_; }
    // Called when the user picks a media type.
    std::function<void()> OnMediaPicked;

    QComboBox* MediaList() const { return media_; }
    QSlider* QualitySlider() const { return quality_; }
    QLabel* QualityText() const { return text_; }
    QCheckBox* BorderlessBox() const { return borderless_; }

private:
    void showMedia();

    TOrvexFrameLogic logic_;
    TOrvexData shown_;
    bool chosen_ = false, updating_ = false;
    QComboBox* media_;
    QSlider* quality_;
    QLabel *fine_, *speed_, *text_;
    QCheckBox* borderless_;
};

// The other vendor's frame: cartridge, media and quality lists, borderless.
class TVanticFrame : public QWidget {
public:
    explicit TVanticFrame(QWidget* parent);
    void Refresh(IPrinterConfiguration& configuration);
    void Apply(IPrinterConfiguration& configuration);

private:
    QComboBox *cartridge_, *media_, *quality_;
    QCheckBox* borderless_;
};

class TPrinterSettingsDialog : public QDialog {
public:
    TPrinterSettingsDialog(QWidget* parent, IPaperPrintSetting& setting, const TPaperInfo& paper,
                           bool allowBorderless, bool borderlessWish);

    TPrinterSettingsLogic& Logic() { return logic_; }
    QComboBox* PrinterList() const { return printer_; }
    QComboBox* PaperList() const { return paper_; }
    QRadioButton* PortraitButton() const { return portrait_; }
    QRadioButton* LandscapeButton() const { return landscape_; }
    QStackedWidget* Pages() const { return pages_; }
    TOrvexFrame* OrvexFrame() const { return orvex_; }
    // Reloads the printers after the system reported a change.
    void PrintersChanged();

    void accept() override;

private:
    void choosePrinter();
    void changePaper();
    void refresh();
    void applyFrame();

    TPrinterSettingsLogic logic_;
    bool updating_ = false;
    QComboBox *printer_, *paper_;
    QLabel* location_;
    QRadioButton *portrait_, *landscape_;
    QStackedWidget* pages_;
    TVanticFrame* vantic_;
    TOrvexFrame* orvex_;
};
