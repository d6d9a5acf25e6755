/*
 * Runs the automatic and the manual catalogue update as a page machine with no widgets. check()
 * and downloadAndApply() make blocking TPPRDownload calls. The download's callbacks store the
 * status and byte counts and call Changed so the view redraws, and its Pump calls the view's Pump
 * so events, cancel included, are handled meanwhile. apply() merges an update file into the
 * catalogue and reports merge progress the same way. Both update paths set closeRequested_ after
 * success, and numberBefore_ lets NumberChanged tell whether the catalogue's number moved.
 */
#include "editor/PaperUpdateLogic.h"

#include "app/frame/AppFrame.h"
#include "app/frame/Messages.h"
#include "editor/SettingsMessages.h"
#include "paper/PapersV2.h"
#include "paper/UpdateMessages.h"
#include "platform/DateTime.h"
#include "platform/DownloadMessages.h"

QString UpdateNumberText(int number) {
    // Pads to four digits with zeros: 12 gives "0012".
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString UpdateDateText(double storedDate) {
    // !(storedDate > 0) is also true for NaN, so zero, negative and NaN dates all read as not
    // updated.
    if (!(storedDate > 0)) return msg::notUpdated();
    const QDate d = platform::fromStoredDateTime(storedDate).date();
    return msg::updateDateText(d.year(), d.month(), d.day());
}

TPaperUpdateLogic::TPaperUpdateLogic(TPapersV2& catalogue)
    : catalogue_(catalogue),
      numberBefore_(catalogue.UpdateRecord().PPRNo),
      page_(download_.Http().NetworkAvailable() ? Page::QueryConnect : Page::DisableConnect) {
    THTTPDownload& http = download_.Http();
    http.OnConnect = [this] {
        status_ = msg::transferStarted();
        changed();
    };
    http.OnPacket = [this] {
        received_ = download_.Http().Received();
        total_ = download_.Http().Total();
        status_ = msg::receiving();
        changed();
    };
    http.OnSuccess = [this] {
        status_ = msg::transferFinished();
        changed();
    };
    http.OnFailure =
        http.OnConnectionFailed = [this](const QString& message) { failure_ = message; };
    http.Pump = [this] {
        if (Pump) Pump();
    };
}

TPaperUpdateLogic::~TPaperUpdateLogic() = default;

void TPaperUpdateLogic::changed() {
    if (Changed) Changed();
}

void TPaperUpdateLogic::setPage(Page page) {
    page_ = page;
    changed();
}

QString TPaperUpdateLogic::PageText() const {
    switch (page_) {
        case Page::QueryConnect:
            return msg::queryConnect();
        case Page::DisableConnect:
            return msg::cannotConnectHere();
        case Page::Connecting:
            return msg::fetchingUpdateInfo();
        case Page::ConnectionFailure:
            return msg::updateFileFetchFailed();
        case Page::QueryUpdate:
            return noNewInfo_ ? msg::noNewUpdateInfo() : msg::askUpdate();
        case Page::DownLoading:
            return msg::connectingToInternet();
        case Page::Merging:
            return msg::mergingPapers();
        case Page::Finish:
            return applyFailed_ ? msg::updateFailedHalfway() : msg::updateFinished();
    }
    return QString();
}

QString TPaperUpdateLogic::CurrentNumberText() const {
    return msg::currentPatternNumber(UpdateNumberText(catalogue_.UpdateRecord().PPRNo));
}

QString TPaperUpdateLogic::CurrentDateText() const {
    return msg::lastUpdateDate(UpdateDateText(catalogue_.UpdateRecord().LastUpdate));
}

QString TPaperUpdateLogic::NewNumberText() const {
    return noNewInfo_ ? QString()
                      : msg::latestPatternNumber(UpdateNumberText(download_.UpdateNumber()));
}

QString TPaperUpdateLogic::NewDateText() const {
    return noNewInfo_ ? QString() : msg::latestFileDate(UpdateDateText(download_.FileDate()));
}

QString TPaperUpdateLogic::BytesText() const {
    return QStringLiteral("%1/%2").arg(received_).arg(total_);
}

// On QueryUpdate with no new information there is nothing to download, so connect is disabled.
bool TPaperUpdateLogic::ConnectEnabled() const {
    switch (page_) {
        case Page::QueryConnect:
        case Page::ConnectionFailure:
            return true;
        case Page::QueryUpdate:
            return !noNewInfo_;
        default:
            return false;
    }
}

QString TPaperUpdateLogic::ConnectCaption() const {
    switch (page_) {
        case Page::QueryConnect:
        case Page::DisableConnect:
        case Page::Connecting:
            return msg::connectCaption();
        case Page::ConnectionFailure:
            return msg::reconnectCaption();
        default:
            return msg::updateCaption();
    }
}

QString TPaperUpdateLogic::CancelCaption() const {
    return page_ == Page::Finish ? msg::closeCaption() : msg::cancelCaption();
}

void TPaperUpdateLogic::PressConnect() {
    // busy_ blocks re-entry, because Pump can deliver another click while a blocking call runs.
    if (!ConnectEnabled() || busy_) return;
    if (page_ == Page::QueryUpdate)
        downloadAndApply();
    else
        check();
}

bool TPaperUpdateLogic::PressCancel() {
    // Aborting makes the blocking call fail, which leads to the ConnectionFailure page. Outside a
    // transfer, busy_ keeps the dialog open during a merge.
    if (Transferring()) {
        if (Confirm(msg::askAbortTransfer())) download_.Abort();
        return false;
    }
    return !busy_;
}

void TPaperUpdateLogic::check() {
    busy_ = true;
    // The download is configured anew before each check.
    ConfigureFromSettings(download_);
    failure_.clear();
    status_.clear();
    // The counters are reset so the bar and byte text start from zero.
    received_ = total_ = 0;
    setPage(Page::Connecting);
    const bool ok = download_.CheckForUpdate();
    busy_ = false;
    if (!ok) {
        if (failure_.isEmpty()) failure_ = msg::badUpdateDescription();
        setPage(Page::ConnectionFailure);
        return;
    }
    // A zero number or a zero date counts as no offer. The fetched data is discarded, and
    // QueryUpdate shows the no-new-info text with connect disabled.
    noNewInfo_ = download_.UpdateNumber() == 0 || download_.FileDate() == 0;
    if (noNewInfo_) download_.Discard();  // nothing to download
    setPage(Page::QueryUpdate);
}

void TPaperUpdateLogic::downloadAndApply() {
    busy_ = true;
    failure_.clear();
    status_.clear();
    received_ = total_ = 0;
    setPage(Page::DownLoading);
    if (!download_.DownloadUpdate()) {
        busy_ = false;
        // An abort that reported no message still gets a reason.
        if (failure_.isEmpty()) failure_ = msg::transferAborted();
        setPage(Page::ConnectionFailure);
        return;
    }
    setPage(Page::Merging);
    const bool ok = apply(download_.WorkFileName());
    // The downloaded work file is discarded whether or not the merge succeeded.
    download_.Discard();
    busy_ = false;
    // applyFailed_ chooses the Finish page's text.
    applyFailed_ = !ok;
    setPage(Page::Finish);
    if (ok) {
        Inform(msg::updateSucceeded());
        // The dialog reads this right after PressConnect returns and then closes.
        closeRequested_ = true;
        changed();
    }
}

bool TPaperUpdateLogic::apply(const QString& file) {
    // The counters are reset so a second merge does not start from the previous position.
    mergePos_ = mergeCount_ = 0;
    try {
        ApplyUpdateFile(catalogue_, file, [this](int position, int count) {
            mergePos_ = position;
            mergeCount_ = count;
            changed();
            if (Pump) Pump();
        });
        return true;
    } catch (const std::exception& e) {
        // The frame shows a merge error, which becomes a false answer.
        if (TAppFrame* frame = TAppFrame::Current()) frame->ShowException(e);
        return false;
    }
}

void TPaperUpdateLogic::ChooseManualFile(const QString& fileName) {
    // The previous choice is cleared first, so a file that raises leaves no file chosen and empty
    // texts.
    manualFile_ = {};
    manualNumber_.clear();
    manualDate_.clear();
    platform::TemporaryFile file = PrepareUpdateFile(fileName);
    {
        // The prepared copy is opened as a separate catalogue only to read its update record, and
        // closed before the temporary file is kept.
        TPapersV2 source;
        source.Open(file.path(), true);
        manualNumber_ = msg::manualFileNumber(UpdateNumberText(source.UpdateRecord().PPRNo));
        manualDate_ = msg::manualFileDate(UpdateDateText(source.UpdateRecord().LastUpdate));
        source.Close();
    }
    manualFile_ = std::move(file);
    changed();
}

bool TPaperUpdateLogic::ApplyManual() {
    if (!ManualUpdateEnabled()) return false;
    // Only an explicit yes proceeds; any other answer leaves everything unchanged.
    if (AppMessageBox(msg::askApplyUpdate(), {mbYes, mbNo}) != mbYes) return false;
    busy_ = true;
    changed();
    const bool ok = apply(manualFile_.path());
    // The chosen file is dropped after the merge either way, so another manual update needs a new
    // "参照".
    manualFile_ = {};
    busy_ = false;
    changed();
    if (ok) {
        Inform(msg::updateSucceeded());
        closeRequested_ = true;
        changed();
    }
    return ok;
}

bool TPaperUpdateLogic::NumberChanged() const {
    return catalogue_.UpdateRecord().PPRNo != numberBefore_;
}
