#pragma once
// The data-source interface over SANE. The SANE library is loaded when the manager is
// opened (dlopen, so the program runs without it); opening the manager is sane_init,
// the source list is sane_get_devices, opening a source is sane_open, enabling it applies
// the scan settings (from the options window when the source shows its interface) and
// starts reading, a native transfer hands over the picture read, pending transfers come
// from the document feeder, a reset is sane_cancel, and closing the manager is sane_exit.
//
// Reading (sane_start, sane_get_parameters and sane_read for every frame) runs on a
// thread of its own; the interface thread only waits for it when the source is disabled,
// which stops the reading after the block being read.

#include "scanner/DataSource.h"

#include <memory>

struct SaneHooks {
    // Lets the user choose a source: the index in `sources`, or nothing.
    std::function<std::optional<int>(const std::vector<TwSourceInfo>& sources, int current)>
        chooseSource;
    // The source's options window: the settings to scan with, or nothing when cancelled.
    std::function<std::optional<ScanSettings>(const ScanChoices& choices)> askSettings;
    // The settings used when the source shows no interface (or has no options window).
    ScanSettings settings;
    // The most raw bytes a frame may have.
    std::int64_t frameCap = 0;  // 0: the assembler's default
};

class SaneDataSource : public TwainDataSourceManager {
public:
    // `library`: the SANE library's file name (the loader's search applies); `hooks` are
    // kept by reference.
    SaneDataSource(QString library, SaneHooks& hooks);
    ~SaneDataSource() override;

    bool Load(QString* why) override;
    int OpenDSM(const TwIdentity& application) override;
    int CloseDSM() override;
    int GetSources(std::vector<TwSourceInfo>& sources) override;
    int UserSelect(TwIdentity& source) override;
    int OpenDS(const TwIdentity& source) override;
    int CloseDS() override;
    int EnableDS(bool showUI, TwEventSink sink) override;
    int DisableDS() override;
    int ProcessEvent(int posted, int& message) override;
    int NativeTransfer(QByteArray& dib) override;
    int EndXfer(int& pending) override;
    int ResetXfer() override;
    int GetStatus(int& conditionCode) override;

    // The choices the opened device offers (for the options window and the tool).
    ScanChoices Choices();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
