#pragma once
// Picture acquisition from scanners: the process-wide manager of the data-source
// interface (TTwainManager), the component that acquires pictures and hands each one over
// as a BMP stream (TTwain), and the source selection (TTWainSelectDialog).
//
// Every call to the data-source interface goes through the manager's checked call: it
// loads and opens the manager on first use, opens the source for calls addressed to it,
// logs "(code)operation", and turns a failure into ETwain "TWAIN ERROR : n" carrying the
// interface's condition code (the SANE status number) after closing the source. The
// source's messages arrive as queued events on the interface thread and are routed to the
// current component.

#include "platform/Exception.h"
#include "scanner/DataSource.h"
#include "scanner/SaneDataSource.h"

#include <QIODevice>
#include <QStringList>
#include <functional>
#include <memory>

VELLUMO_DECLARE_EXCEPTION(ETwain, Exception);

class TTwain;
class QObject;

class TTwainManager {
public:
    // The manager of the process, made at first use.
    static TTwainManager& Instance();
    // Shuts the manager of the process down (program exit; tests start afresh).
    static void Destroy();
    // The SANE library's file name the next manager loads (tests name a missing one).
    static void SetLibraryName(const QString& name);
    static QString LibraryName();

    TTwainManager();
    ~TTwainManager();  // shutdown
    TTwainManager(const TTwainManager&) = delete;
    TTwainManager& operator=(const TTwainManager&) = delete;

    const TwIdentity& AppIdentity() const { return appId_; }
    TwIdentity& SourceIdentity() { return sourceId_; }
    // Sets the product name of the identity once; a second time raises ETwain.
    void SetProductName(const QString& name);

    // What the SANE interface asks the user for (source choice, options window) and the
    // settings it scans with when it asks nothing.
    SaneHooks& Hooks() { return hooks_; }

    // One line per call, when set (not owned).
    void SetLog(QStringList* log) { log_ = log; }

    bool Loaded() const { return dsm_ != nullptr; }
    bool SourceOpen() const { return sourceOpen_; }
    bool SourceEnabled() const { return sourceEnabled_; }
    bool InsideCall() const { return insideCall_; }
    TTwain* Current() const { return current_; }

    // The list of sources (opens the manager when needed).
    std::vector<TwSourceInfo> Sources();
    // The user selection; true when a source was chosen.
    bool SelectSource();
    void OpenSource();
    // Closes the source; during a call to it only asks the current component to close.
    void CloseSource();

    // Starts an acquisition with `twain`.
    void Acquire(TTwain& twain);
    // A component that goes: its source is closed and it is no longer current.
    void Release(TTwain& twain);

    // Routes one message the source posted (normally from the event queue).
    void Route(int posted);

private:
    int call(const char* operation, bool toSource, const std::function<int()>& f);
    void ensureLoaded();
    // Runs the transfer; true when nothing more comes.
    bool transfer();
    void post(int message);

    TwIdentity appId_;
    TwIdentity sourceId_;
    SaneHooks hooks_;
    std::unique_ptr<TwainDataSourceManager> dsm_;
    bool dsmOpen_ = false;
    bool sourceOpen_ = false;
    bool sourceEnabled_ = false;
    bool insideCall_ = false;
    bool closing_ = false;  // inside CloseSource
    struct FloatGuard;
    std::unique_ptr<FloatGuard> floatGuard_;
    TTwain* current_ = nullptr;
    QStringList* log_ = nullptr;
    std::unique_ptr<QObject> receiver_;  // receives the source's messages on this thread
    std::shared_ptr<int> generation_;    // messages of an earlier enable are dropped
};

class TTwain {
public:
    TTwain() = default;
    ~TTwain();
    TTwain(const TTwain&) = delete;
    TTwain& operator=(const TTwain&) = delete;

    bool MultipleTransfer = false;  // false: only the first pending picture is taken
    bool AutoClose = true;          // close the source after a transfer
    // Each picture as a BMP stream positioned at its start; cancelled: no stream.
    std::function<void(TTwain& sender, QIODevice* stream, bool canceled)> OnTransferFromStream;
    std::function<void(TTwain& sender)> OnDisableSource;

    void Acquire() { TTwainManager::Instance().Acquire(*this); }
    bool Closing() const { return closing_; }

private:
    friend class TTwainManager;
    bool closing_ = false;
};

class TTWainSelectDialog {
public:
    // Closes any open source and lets the user choose one; true when chosen.
    bool Execute();
};

// A BMP file of a device-independent bitmap: the 14-byte file header (pixel offset after
// the information header, its bit-field masks and its colour table) and the bitmap.
// Raises the bitmap reader's error when the bitmap's header is not sound.
QByteArray BmpFileFromDib(const QByteArray& dib);
