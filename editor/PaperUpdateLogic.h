#pragma once
// TPaperUpdateLogic: the catalogue update dialog without widgets. It walks the pages of
// the automatic update (connect, check, offer, download, merge, finish), keeps the texts
// and button states the dialog shows, and runs the manual update from a file. Questions
// and reports go through the application frame's message box.

#include "paper/PPRDownload.h"

#include <QString>
#include <functional>

class TPapersV2;

class TPaperUpdateLogic {
public:
    enum class Page {
        QueryConnect,
        DisableConnect,
        Connecting,
        ConnectionFailure,
        QueryUpdate,
        DownLoading,
        Merging,
        Finish
    };

    explicit TPaperUpdateLogic(TPapersV2& catalogue);
    ~TPaperUpdateLogic();

    TPPRDownload& Download() { return download_; }

    // --- what the automatic page shows ---
    Page CurrentPage() const { return page_; }
    QString PageText() const;  // the page's main line
    QString CurrentNumberText() const;
    QString CurrentDateText() const;
    // Page QueryUpdate: the offered number and date, or none (NoNewInfo).
    bool NoNewInfo() const { return noNewInfo_; }
    QString NewNumberText() const;
    QString NewDateText() const;
    QString StatusText() const { return status_; }
    QString FailureReason() const { return failure_; }
    QString BytesText() const;  // "received/total"
    std::int64_t Received() const { return received_; }
    std::int64_t Total() const { return total_; }
    int MergePosition() const { return mergePos_; }
    int MergeCount() const { return mergeCount_; }
    bool ConnectEnabled() const;
    QString ConnectCaption() const;
    QString CancelCaption() const;
    bool Transferring() const { return page_ == Page::Connecting || page_ == Page::DownLoading; }

    // --- what the manual page shows ---
    bool ManualFileChosen() const { return !manualFile_.path().isEmpty(); }
    QString ManualNumberText() const { return manualNumber_; }
    QString ManualDateText() const { return manualDate_; }
    bool ManualUpdateEnabled() const { return ManualFileChosen() && !busy_; }

    // --- actions ---
    // The "接続" / "再接続" / "更新" button.
    void PressConnect();
    // The cancel button: during a transfer asks whether to abort (and aborts); otherwise
    // answers true: the dialog closes.
    bool PressCancel();
    // A file chosen with "参照": copied (unpacked) into a temporary file and shown. Raises
    // when it is not a catalogue.
    void ChooseManualFile(const QString& fileName);
    // The manual "更新"; true when the catalogue was updated (the dialog then closes).
    bool ApplyManual();

    bool NumberChanged() const;
    bool CloseRequested() const { return closeRequested_; }

    std::function<void()> Changed;  // the view refreshes
    std::function<void()> Pump;     // processes window events during long work

private:
    void setPage(Page page);
    void changed();
    void check();
    void downloadAndApply();
    bool apply(const QString& file);

    TPapersV2& catalogue_;
    TPPRDownload download_;
    int numberBefore_;
    Page page_;
    bool noNewInfo_ = false;
    bool applyFailed_ = false;
    bool busy_ = false;
    bool closeRequested_ = false;
    QString status_, failure_;
    std::int64_t received_ = 0, total_ = 0;
    int mergePos_ = 0, mergeCount_ = 0;
    platform::TemporaryFile manualFile_;
    QString manualNumber_, manualDate_;
};

// "0012" and "2004年3月5日" (or "未更新" for 0 or less), as the dialog shows them.
QString UpdateNumberText(int number);
QString UpdateDateText(double storedDate);
