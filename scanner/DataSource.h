#pragma once
// The data-source interface the acquisition code talks to. It has the shape of the TWAIN
// data source manager: each operation returns a TWAIN return code, the source reports
// "transfer ready" and "close requested" as messages, a picture arrives as a
// device-independent bitmap by native transfer, and the condition code of a failure is
// asked for afterwards. SaneDataSource (SaneDataSource.h) implements it over SANE.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// TWAIN return codes.
enum TwReturnCode : int {
    TWRC_SUCCESS = 0,
    TWRC_FAILURE = 1,
    TWRC_CHECKSTATUS = 2,
    TWRC_CANCEL = 3,
    TWRC_DSEVENT = 4,
    TWRC_NOTDSEVENT = 5,
    TWRC_XFERDONE = 6,
};

// Messages a source sends to the application.
enum TwSourceMessage : int {
    MSG_NULL = 0,
    MSG_XFERREADY = 0x101,
    MSG_CLOSEDSREQ = 0x102,
};

// A TWAIN identity record.
struct TwIdentity {
    std::uint32_t Id = 0;
    int MajorNum = 0;
    int MinorNum = 0;
    int Language = 0;
    int Country = 0;
    QString Info;
    int ProtocolMajor = 0;
    int ProtocolMinor = 0;
    std::uint32_t SupportedGroups = 0;
    QString Manufacturer;
    QString ProductFamily;
    QString ProductName;  // the source's device name
};

// One source the manager knows.
struct TwSourceInfo {
    QString name;  // the device name the source is opened with
    QString vendor;
    QString model;
    QString type;
};

// What a scan is made with. Empty or zero fields keep the device's own value.
struct ScanSettings {
    QString mode;  // "Gray", "Color" or "Lineart"
    int depth = 0;
    int resolution = 0;
    QString source;  // "flatbed" or "adf"
    // Further device options by name, as text ("true"/"false" for switches).
    std::vector<std::pair<QString, QString>> options;
};

// What the options window of a source offers for the device opened.
struct ScanChoices {
    QString device;
    QStringList modes;        // device mode names, "Lineart" added when only depth 1 gives it
    std::vector<int> depths;  // empty: the device does not choose
    std::vector<int> resolutions;
    int minResolution = 0, maxResolution = 0;  // a range when both are set
    QStringList sources;                       // "flatbed", "adf" as the device has them
    ScanSettings current;
};

// A message posted by a source from any thread; the manager routes it on its own thread.
using TwEventSink = std::function<void(int message)>;

class TwainDataSourceManager {
public:
    virtual ~TwainDataSourceManager() = default;

    // Loads the manager's library; false (and the reason) when it is missing.
    virtual bool Load(QString* why) = 0;

    virtual int OpenDSM(const TwIdentity& application) = 0;
    virtual int CloseDSM() = 0;
    virtual int GetSources(std::vector<TwSourceInfo>& sources) = 0;
    // The user chooses a source; `source` holds the current one on entry and the chosen
    // one on success; TWRC_CANCEL when the user chose none.
    virtual int UserSelect(TwIdentity& source) = 0;
    virtual int OpenDS(const TwIdentity& source) = 0;
    virtual int CloseDS() = 0;
    // Enables the source; with `showUI` it shows its own options window first. Messages
    // arrive through `sink` from then on until the source is disabled.
    virtual int EnableDS(bool showUI, TwEventSink sink) = 0;
    virtual int DisableDS() = 0;
    // Routes a message posted through the sink: TWRC_DSEVENT with `message` set.
    virtual int ProcessEvent(int posted, int& message) = 0;
    // The picture that was announced ready: TWRC_XFERDONE with the DIB, TWRC_CANCEL, or
    // TWRC_FAILURE.
    virtual int NativeTransfer(QByteArray& dib) = 0;
    // Ends a transfer; `pending` gets the number of pictures still to come (-1 unknown).
    virtual int EndXfer(int& pending) = 0;
    virtual int ResetXfer() = 0;
    // The condition code of the last failure.
    virtual int GetStatus(int& conditionCode) = 0;
};
