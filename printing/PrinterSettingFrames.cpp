/*
 * Reads the two driver extensions and the device mode into plain data and writes the user's
 * choices back, so the widgets only show and collect values. Each frame logic has IsActive to
 * decide whether its page applies, Read to snapshot the extension into a data struct, and Apply,
 * which maps list indexes back through the same lists Read built. TPrinterSettingsLogic owns the
 * sorted printer list and the configuration being edited: SelectPrinter creates it, the paper
 * methods read and change its device mode, and Accept hands it to the framework's printer.
 */
#include "printing/PrinterSettingFrames.h"

#include "platform/spooler/DevMode.h"
#include "printing/Messages.h"
#include "printing/OXDI.h"
#include "printing/Printer.h"
#include "printing/PrinterUtil.h"
#include "printing/VanticExtDDI.h"

#include <algorithm>

namespace dm = platform::devmode;

namespace {

// Splits on CRLF and drops the one empty piece a trailing terminator leaves: "A\r\nB\r\n" gives
// ["A","B"], and an empty text gives an empty list.
QStringList lines(const QString& text) {
    QStringList out = text.split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
}

QString driverNameOf(const QString& printer) {
    try {
        return GetDriverName(printer);
    } catch (const std::exception&) {
        return {};
    }
}

// Category 21 offers exactly two values: borderless can be switched.
bool vanticBorderless(IVanticExtDDI& ext) {
    return ext.GetValueList(21).size() == 2;
}

// The media values the Vantic list shows: the borderless-capable ones while borderless.
QList<int32_t> vanticMedia(IVanticExtDDI& ext) {
    // Category 4's values in the extension's order; the filter keeps that order, so an index into
    // this list is the row the media box shows.
    QList<int32_t> media = ext.GetValueList(4);
    if (vanticBorderless(ext) && ext.GetValue(21) == 1) {
        const QList<int32_t> capable = ext.GetValueList(24);
        media.removeIf([&](int32_t v) { return !capable.contains(v); });
    }
    return media;
}

}  // namespace

// --- the vendor frame ---

bool TOrvexFrameLogic::IsActive(IPrinterConfiguration& configuration) {
    const IOXDIPtr ext = NewOXDI(configuration);
    return ext->IsOpen() && ext->CommandLevel(OXDM_ITEM_MEDIA_SETTING) >= 1;
}

TOrvexData TOrvexFrameLogic::Read(IPrinterConfiguration& configuration) const {
    TOrvexData d;
    const IOXDIPtr ext = NewOXDI(configuration);
    if (!ext->IsOpen()) return d;
    ext->Reopen();
    d.MediaIDs = ext->MediaList();
    for (int id : d.MediaIDs) d.MediaNames << ext->MediaName(id);
    d.QualityLevels = ext->QualityLevelCount();
    TMediaSetting s;
    if (ext->GetMediaSetting(s)) {
        // indexOf gives -1 when the current media is not in the list, leaving the box without a
        // selection; if the record cannot be read, both fields keep their defaults (-1 and 0).
        d.MediaIndex = int(d.MediaIDs.indexOf(s.Media));
        // Only mode 1 carries a slider position; any other mode reads as 0, which DisplayOf turns
        // into the detailed-settings text.
        d.QualityPosition = s.Mode == 1 ? s.Quality : 0;
    }
    d.BorderlessOffered =
        ext->CommandLevel(OXDM_ITEM_BORDERLESS) >= 1 && ext->BorderlessAvailable();
    d.BorderlessOn = ext->BorderlessEnabled();
    if (d.BorderlessOffered) {
        // Switching on in a scratch copy must keep the size and the media and really turn
        // borderless on.
        try {
            // The trial runs on a separate configuration given the edited one's device mode, so
            // the borderless switch below is made there and not on configuration; any failure
            // counts as not switchable.
            TPrinterConfiguration scratch(configuration.DeviceName(), configuration.PortName());
            scratch.DeviceMode()->AssignFrom(*configuration.DeviceMode());
            const IOXDIPtr trial = NewOXDI(scratch);
            const int size = scratch.DeviceMode()->Short(dm::PaperSize);
            trial->SetBorderless(true);
            TMediaSetting after;
            d.BorderlessSwitchable =
                trial->BorderlessEnabled() && scratch.DeviceMode()->Short(dm::PaperSize) == size &&
                trial->GetMediaSetting(after) && trial->MediaList().contains(s.Media);
        } catch (const std::exception&) {
            d.BorderlessSwitchable = false;
        }
    }
    return d;
}

TQualityDisplay TOrvexFrameLogic::DisplayOf(const TOrvexData& d) {
    // Worked cases: position 0 gives DetailedSettings whatever the level count; position 2 with 3
    // levels gives Slider; with 1 or 0 levels, NoRecommendedSettings.
    if (d.QualityPosition == 0) return TQualityDisplay::DetailedSettings;
    return d.QualityLevels > 1 ? TQualityDisplay::Slider : TQualityDisplay::NoRecommendedSettings;
}

TOrvexQualityInfo TOrvexFrameLogic::Labels(IPrinterConfiguration& configuration,
                                           const TOrvexData& d) {
    const int media = d.MediaIndex >= 0 ? d.MediaIDs.value(d.MediaIndex) : 0;
    return QualityLabels(driverNameOf(configuration.DeviceName()), media);
}

void TOrvexFrameLogic::Apply(IPrinterConfiguration& configuration, const TOrvexData& shown,
                             int mediaIndex, int sliderPosition, bool borderless) const {
    const IOXDIPtr ext = NewOXDI(configuration);
    if (!ext->IsOpen()) return;
    if (allowBorderless_) {
        ext->SetBorderless(borderless);
        // Turning borderless off also ORs the value 2 into the flags; the commit happens only when
        // that write succeeds, while Refresh runs either way.
        if (!borderless) {
            const uint32_t flags = ext->GetFlags204();
            if (ext->SetFlags204(flags | 2)) ext->Commit();
            ext->Refresh();
        }
    }
    TMediaSetting s;
    if (!ext->GetMediaSetting(s)) return;
    // Mode 0 becomes mode 1, the mode Read treats as carrying a slider position, so the quality
    // written below takes effect.
    if (s.Mode == 0) s.Mode = 1;
    if (mediaIndex >= 0 && mediaIndex < shown.MediaIDs.size())
        s.Media = int16_t(shown.MediaIDs[mediaIndex]);
    // Picking another media replaces the slider with that media's default position, mapped through
    // QualityLevelOfPosition with the shown level count; a default of 0, or no media change, falls
    // back to the slider value raised to at least 1, so a slider at 0 writes 1.
    const bool mediaChanged = mediaIndex != shown.MediaIndex;
    const int position =
        mediaChanged
            ? QualityLabels(driverNameOf(configuration.DeviceName()), s.Media).DefaultPosition
            : 0;
    s.Quality = int16_t(position != 0 ? QualityLevelOfPosition(position, shown.QualityLevels)
                                      : std::max(sliderPosition, 1));
    if (ext->SetMediaSetting(s)) ext->Commit();
}

// --- the other vendor's frame ---

bool TVanticFrameLogic::IsActive(IPrinterConfiguration& configuration) {
    return NewVanticExtDDI(configuration)->IsAvailable();
}

TVanticData TVanticFrameLogic::Read(IPrinterConfiguration& configuration) {
    TVanticData d;
    const IVanticExtDDIPtr ext = NewVanticExtDDI(configuration);
    if (!ext->IsAvailable()) return d;
    d.Cartridges = lines(ext->GetNames(3));
    d.Cartridge = ext->IndexOfCurrentValue(3);
    const QList<int32_t> all = ext->GetValueList(4), shown = vanticMedia(*ext);
    const QStringList names = lines(ext->GetNames(4));
    // The names line up with the unfiltered value list, so each shown value finds its name by its
    // position there; a value missing from it yields an empty name.
    for (int32_t v : shown) d.Media << names.value(all.indexOf(v));
    d.MediaIndex = int(shown.indexOf(ext->GetValue(4)));
    d.Qualities = lines(ext->GetQualityNames());
    d.Quality = int(ext->GetQualityValueList().indexOf(ext->GetValue(5)));
    d.BorderlessOffered = vanticBorderless(*ext);
    d.BorderlessOn = d.BorderlessOffered && ext->GetValue(21) == 1;
    return d;
}

void TVanticFrameLogic::Apply(IPrinterConfiguration& configuration, int cartridge, int media,
                              int quality, bool borderless) {
    const IVanticExtDDIPtr ext = NewVanticExtDDI(configuration);
    if (!ext->IsAvailable()) return;
    // The shown list is taken before anything is written, so the media index from the box maps
    // onto the same filtered list Read built, as long as nothing changed in between.
    const QList<int32_t> shown = vanticMedia(*ext);
    ext->SetValueByIndex(3, cartridge, nullptr);
    if (media >= 0 && media < shown.size()) ext->SetValue(4, shown[media], true, nullptr);
    ext->SetValueByIndex(5, quality, nullptr);
    if (vanticBorderless(*ext)) ext->SetValue(21, borderless ? 1 : 0, true, nullptr);
}

// --- the printer settings dialog ---

TPrinterSettingsLogic::TPrinterSettingsLogic(IPaperPrintSetting& setting, const TPaperInfo& paper,
                                             bool allowBorderless, bool borderlessWish)
    : setting_(setting),
      paper_(paper),
      allowBorderless_(allowBorderless),
      borderlessWish_(borderlessWish) {
    ListUsablePrinters(printers_);
    printers_.sort();
}

QString TPrinterSettingsLogic::InitialPrinter() const {
    // Preference order: the edited printer while it is still listed, then the framework's current
    // printer, then the first one; empty when no printer is usable.
    if (config_ && printers_.contains(config_->DeviceName())) return config_->DeviceName();
    QString current;
    Printer().GetPrinter(&current, nullptr, nullptr, nullptr);
    if (printers_.contains(current)) return current;
    return printers_.value(0);
}

void TPrinterSettingsLogic::SelectPrinter(const QString& printer) {
    // Replaces any previous configuration, so unapplied edits to the earlier printer are dropped;
    // GetPortName throws for an unknown printer, and the dialog catches it.
    config_ = PrinterConfiguration(printer, GetPortName(printer));
    setting_.ApplyPaper(*config_, paper_, QString());
    if (allowBorderless_) {
        const IOXDIPtr ext = NewOXDI(*config_);
        if (ext->IsOpen()) ext->SetBorderless(borderlessWish_);
    }
}

QString TPrinterSettingsLogic::Location() const {
    return config_ ? GetPortName(config_->DeviceName()) : QString();
}

QStringList TPrinterSettingsLogic::PaperItems() const {
    QStringList items;
    if (!config_) return items;
    const IPrinterFormsPtr forms = config_->Forms();
    IDeviceMode& mode = *config_->DeviceMode();
    for (int i = 0; i < forms->List().Count(); ++i) {
        const auto form = forms->Item(i);
        // The user-defined form is labelled with the device mode's width and length divided by 10:
        // 2100 and 2970 become "210" and "297".
        items << (form->ID() == dm::DMPAPER_USER
                      ? msg::userDefinedFormItem(
                            QString::number(mode.Short(dm::PaperWidth) / 10.0, 'g', 6),
                            QString::number(mode.Short(dm::PaperLength) / 10.0, 'g', 6))
                      : form->Name());
    }
    return items;
}

int TPrinterSettingsLogic::PaperIndex() const {
    return config_ ? config_->Forms()->FindByID(config_->DeviceMode()->Short(dm::PaperSize)) : -1;
}

bool TPrinterSettingsLogic::Landscape() const {
    return config_ && config_->DeviceMode()->Short(dm::Orientation) != 1;
}

void TPrinterSettingsLogic::SetPaper(int index, bool landscape) {
    if (!config_) return;
    const IPrinterFormsPtr forms = config_->Forms();
    IDeviceMode& mode = *config_->DeviceMode();
    if (index >= 0 && index < forms->List().Count()) {
        mode.SetShort(dm::PaperSize, forms->Item(index)->ID());
        mode.SetLong(dm::Fields, mode.Long(dm::Fields) | dm::DM_PAPERSIZE);
    }
    mode.SetShort(dm::Orientation, landscape ? 2 : 1);
    mode.SetLong(dm::Fields, mode.Long(dm::Fields) | dm::DM_ORIENTATION);
    config_->MergeDeviceMode();
}

TPrinterSettingsLogic::Page TPrinterSettingsLogic::ActivePage() const {
    if (!config_) return Page::Other;
    // Vantic is checked first, so a printer that offers both extensions gets the Vantic page.
    if (TVanticFrameLogic::IsActive(*config_)) return Page::Vantic;
    if (TOrvexFrameLogic::IsActive(*config_)) return Page::Orvex;
    return Page::Other;
}

bool TPrinterSettingsLogic::PrintersChanged() {
    RevalidateCurrentPrinter();
    ListUsablePrinters(printers_);
    printers_.sort();
    if (config_ && printers_.contains(config_->DeviceName())) return false;
    // Resetting first makes InitialPrinter skip the vanished printer; true is returned even when
    // no printer is left and none gets selected.
    config_.reset();
    const QString next = InitialPrinter();
    if (!next.isEmpty()) SelectPrinter(next);
    return true;
}

void TPrinterSettingsLogic::Accept() {
    if (config_) config_->ApplyToPrinter();
}
