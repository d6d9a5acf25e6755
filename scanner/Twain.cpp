/*
 * Runs scanner acquisition over the SANE data-source interface. One process-wide TTwainManager
 * owns the loaded interface and its open and enabled state, and TTwain components ask it to
 * acquire. Every interface call goes through call(), which loads and opens the manager when
 * needed, opens the source for calls addressed to it, and closes the source and throws on failure.
 * Messages from the source are queued back to this thread and tagged with a generation, so
 * messages from an earlier enable are dropped. Route() turns a ready transfer into a temporary BMP
 * file for the component's handler, and serves a close that was asked for during a source call.
 */
#include "scanner/Twain.h"

#include "app/frame/AppFrame.h"
#include "imaging/Messages.h"
#include "imaging/codecs/Bmp.h"
#include "platform/TemporaryFile.h"
#include "scanner/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QtEndian>
#include <cfenv>

namespace {

// A function-local static, so the manager is created by the first Instance() and can be reset by
// Destroy(). TTwain's destructor reads it without creating a manager.
std::unique_ptr<TTwainManager>& instance() {
    static std::unique_ptr<TTwainManager> manager;
    return manager;
}

// The name the next ensureLoaded() passes to SaneDataSource. A manager that has already loaded
// keeps its library, because ensureLoaded returns early once dsm_ is set.
QString& libraryName() {
    static QString name = QStringLiteral("libsane.so.1");
    return name;
}

// Sets a flag for the life of the object and restores its previous value.
class FlagScope {
public:
    // Saves the old value before overwriting it, so nested scopes unwind in reverse order and each
    // restores the value its own construction saw.
    FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Sends errors to the application frame when one exists, otherwise to the Qt warning log, so
// errors caught in Route do not propagate into the event loop.
void report(const std::exception& e) {
    if (TAppFrame* frame = TAppFrame::Current())
        frame->HandleException(e);
    else
        qWarning("%s", e.what());
}

}  // namespace

// Masks every floating-point exception while a source is enabled (sources may run
// floating-point code that would otherwise trap) and restores the environment after.
struct TTwainManager::FloatGuard {
    // feholdexcept saves the environment, clears the flags and sets non-stop mode. fesetenv later
    // restores the whole saved environment, which also discards flags raised while the source was
    // enabled.
    FloatGuard() { std::feholdexcept(&saved); }
    ~FloatGuard() { std::fesetenv(&saved); }
    FloatGuard(const FloatGuard&) = delete;
    FloatGuard& operator=(const FloatGuard&) = delete;
    std::fenv_t saved{};
};

// After Destroy(), the next call makes a fresh manager, which loads the library again on its first
// interface call.
TTwainManager& TTwainManager::Instance() {
    if (!instance()) instance() = std::make_unique<TTwainManager>();
    return *instance();
}

void TTwainManager::Destroy() {
    instance().reset();
}

void TTwainManager::SetLibraryName(const QString& name) {
    libraryName() = name;
}

QString TTwainManager::LibraryName() {
    return libraryName();
}

// The receiver lives on the constructing thread, so queued invocations from post() run there. The
// product name stays empty until SetProductName or ensureLoaded fills it.
TTwainManager::TTwainManager() : receiver_(std::make_unique<QObject>()) {
    appId_.Id = 0;
    appId_.MajorNum = 1;
    appId_.MinorNum = 0;
    appId_.Language = 2;
    appId_.Country = 81;
    appId_.ProtocolMajor = 1;
    appId_.ProtocolMinor = 6;
    appId_.SupportedGroups = 3;  // control and image
    appId_.Manufacturer = QStringLiteral("Quilmont");
}

// The log is cleared first so that the shutdown calls append nothing to the caller's list. Close
// errors are only warned about because a destructor must not throw.
TTwainManager::~TTwainManager() {
    log_ = nullptr;
    try {
        CloseSource();
        if (dsm_ && dsmOpen_) call("CloseDSM", false, [this] { return dsm_->CloseDSM(); });
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
    dsm_.reset();  // unloads the library; the reading thread has ended
}

void TTwainManager::SetProductName(const QString& name) {
    // The name can be set once. ensureLoaded fills it from the application title only while it is
    // empty, so an explicit name must be set before the first interface call.
    if (!appId_.ProductName.isEmpty()) throw ETwain(msg::twainProductNameSet());
    appId_.Info = name;
    appId_.ProductFamily = name;
    appId_.ProductName = name;
}

// dsm_ is assigned only after Load succeeds, so a failed load leaves the manager unloaded and the
// next call tries again. The OpenDSM call re-enters ensureLoaded through call(), which returns at
// once because dsm_ is already set.
void TTwainManager::ensureLoaded() {
    if (dsm_) return;
    if (appId_.ProductName.isEmpty()) {
        QString title = QGuiApplication::applicationDisplayName();
        if (title.isEmpty()) title = QCoreApplication::applicationName();
        SetProductName(title);
    }
    auto dsm = std::make_unique<SaneDataSource>(libraryName(), hooks_);
    QString why;
    if (!dsm->Load(&why)) throw ETwain(msg::twainDriverNotFound());
    dsm_ = std::move(dsm);
    call("OpenDSM", false, [this] { return dsm_->OpenDSM(appId_); });
    // Set only when OpenDSM did not throw, so the destructor sends CloseDSM only to a manager that
    // actually opened.
    dsmOpen_ = true;
}

// Opens the source implicitly before the first call addressed to it. Logs the return code as four
// zero-padded hex digits, so a code of 26 for NativeTransfer logs as "(001a)NativeTransfer".
int TTwainManager::call(const char* operation, bool toSource, const std::function<int()>& f) {
    ensureLoaded();
    if (toSource && !sourceOpen_) {
        call("OpenSource", false, [this] { return dsm_->OpenDS(sourceId_); });
        sourceOpen_ = true;
    }
    int rc;
    {
        // Keeps an enclosing true value, so a non-source call nested inside a source call still
        // counts as inside, and CloseSource defers.
        FlagScope inside(insideCall_, insideCall_ || toSource);
        rc = f();
    }
    if (log_)
        log_->append(QStringLiteral("(%1)%2")
                         .arg(rc, 4, 16, QLatin1Char('0'))
                         .arg(QLatin1StringView(operation)));
    // The condition code is read before CloseSource issues calls of its own. CloseSource may
    // itself throw, and that error replaces this one.
    if (rc == TWRC_FAILURE || rc == TWRC_CHECKSTATUS) {
        int condition = 0;
        dsm_->GetStatus(condition);
        CloseSource();
        throw ETwain(msg::twainError(condition));
    }
    return rc;
}

std::vector<TwSourceInfo> TTwainManager::Sources() {
    std::vector<TwSourceInfo> list;
    call("GetSources", false, [&] { return dsm_->GetSources(list); });
    return list;
}

// Any result other than TWRC_SUCCESS that is not a failure returns false. The chosen identity is
// written into sourceId_ for the next OpenDS.
bool TTwainManager::SelectSource() {
    const int rc = call("SelectSource", false, [this] { return dsm_->UserSelect(sourceId_); });
    return rc == TWRC_SUCCESS;
}

void TTwainManager::OpenSource() {
    if (sourceOpen_) return;
    call("OpenSource", false, [this] { return dsm_->OpenDS(sourceId_); });
    sourceOpen_ = true;
}

// Inside a source call, it only marks the current component as closing and posts an empty message,
// so Route closes the source once the call has returned. Otherwise it disables the source if
// enabled, then closes it if open.
void TTwainManager::CloseSource() {
    if (insideCall_ && current_) {
        // Closed at the next routed message, when the call has returned.
        current_->closing_ = true;
        post(MSG_NULL);
        return;
    }
    // closing_ stops recursion: a failing DisableSource or CloseSource goes through call(), which
    // enters CloseSource again.
    if (closing_ || !dsm_) return;
    FlagScope closing(closing_, true);
    if (sourceEnabled_) {
        sourceEnabled_ = false;
        // Dropping the generation before disabling makes every message already queued from this
        // enable expire.
        generation_.reset();
        call("DisableSource", false, [this] { return dsm_->DisableDS(); });
        floatGuard_.reset();
        if (current_ && current_->OnDisableSource) current_->OnDisableSource(*current_);
    }
    if (sourceOpen_) {
        sourceOpen_ = false;
        call("CloseSource", false, [this] { return dsm_->CloseDS(); });
    }
}

// Holds only a weak reference, so a message queued before generation_ was reset or replaced is
// dropped. The receiver is the invocation's context, so Qt discards the call if the receiver is
// destroyed.
void TTwainManager::post(int message) {
    std::weak_ptr<int> generation = generation_;
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this, generation, message] {
            if (!generation.expired()) Route(message);
        },
        Qt::QueuedConnection);
}

// Each enable gets a fresh generation. On success, the float guard covers the enabled period. Any
// other result drops the generation and fires OnDisableSource, so the caller's window can end.
void TTwainManager::Acquire(TTwain& twain) {
    current_ = &twain;
    twain.closing_ = false;
    generation_ = std::make_shared<int>(0);
    // toSource is true, so call() opens the source first and Acquire needs no prior OpenSource.
    const int rc = call("EnableSource", true, [this] {
        return dsm_->EnableDS(true, [this](int message) { post(message); });
    });
    if (rc == TWRC_SUCCESS) {
        sourceEnabled_ = true;
        floatGuard_ = std::make_unique<FloatGuard>();
    } else {
        generation_.reset();
        if (twain.OnDisableSource) twain.OnDisableSource(twain);
    }
}

// Ignores messages once the source is disabled or closed, or when no component is current. A
// pending close is served first; MSG_NULL serves only as a wake-up for that close.
void TTwainManager::Route(int posted) {
    if (!sourceEnabled_ || !sourceOpen_ || !current_) return;
    try {
        if (current_->closing_ && !insideCall_) {
            CloseSource();
            return;
        }
        if (posted == MSG_NULL) return;
        int message = MSG_NULL;
        const int rc =
            call("ProcessMessage", true, [&] { return dsm_->ProcessEvent(posted, message); });
        // Only a source event carries a message to act on; any other result ends here.
        if (rc != TWRC_DSEVENT) return;
        if (message == MSG_XFERREADY) {
            bool done;
            {
                // The transfer and its handlers run inside the source's event: a close
                // asked for meanwhile waits for the next message.
                FlagScope inside(insideCall_, true);
                done = transfer();
            }
            // Auto-close applies only once no more pictures come. A close that a handler asked for
            // during the transfer is served right after it.
            if (done && current_ && current_->AutoClose && !current_->closing_) CloseSource();
            if (current_ && current_->closing_) CloseSource();
        } else if (message == MSG_CLOSEDSREQ) {
            CloseSource();
        }
    } catch (const std::exception& e) {
        // A source that failed outside the checked call (a bad picture, a failing
        // handler) is closed too, so that the acquisition ends.
        FlagScope outside(insideCall_, false);
        // The inner try keeps a second failure from hiding the first error, which is the one
        // reported.
        try {
            CloseSource();
        } catch (const std::exception&) {
        }
        report(e);
    }
}

// A cancel tells the handler with no stream and resets the transfer. A result other than XFERDONE
// ends quietly. Otherwise the DIB is written as a BMP file, EndXfer learns the pending count, and
// only then is the handler given the file.
bool TTwainManager::transfer() {
    TTwain& twain = *current_;
    QByteArray dib;
    const int rc = call("NativeTransfer", true, [&] { return dsm_->NativeTransfer(dib); });
    if (rc == TWRC_CANCEL) {
        if (twain.OnTransferFromStream) twain.OnTransferFromStream(twain, nullptr, true);
        call("ResetTransfer", true, [this] { return dsm_->ResetXfer(); });
        return true;
    }
    if (rc != TWRC_XFERDONE) return true;
    int pending = 0;
    {
        // The file goes with this scope, however it is left.
        platform::TemporaryFile file = platform::TemporaryFile::create({}, QStringLiteral("mtf"));
        file.write(BmpFileFromDib(dib));
        // Frees the DIB's memory once it is written; from here on, only the file holds the
        // picture.
        dib = QByteArray();
        // The descriptor is closed so the file can be reopened by path as a QFile below.
        file.closeDescriptor();
        call("PendingTransfer", true, [&] { return dsm_->EndXfer(pending); });
        // A component asked to close during EndXfer gets no stream.
        if (!twain.closing_ && twain.OnTransferFromStream) {
            QFile stream(file.path());
            if (!stream.open(QIODevice::ReadOnly))
                throw platform::FileError(stream.errorString(), 0);
            twain.OnTransferFromStream(twain, &stream, false);
        }
    }
    if (pending == 0) return true;
    // With single transfer, the remaining pictures are dropped by a reset: a feeder holding three
    // sheets yields one picture.
    if (!twain.MultipleTransfer) {
        call("ResetTransfer", true, [this] { return dsm_->ResetXfer(); });
        return true;
    }
    // The next picture is announced by the source when it has been read.
    return false;
}

// insideCall_ is forced false so the close happens now, rather than being deferred to a message
// that has no component to route to.
void TTwainManager::Release(TTwain& twain) {
    if (current_ != &twain) return;
    try {
        FlagScope outside(insideCall_, false);
        CloseSource();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
    current_ = nullptr;
}

// Uses instance() rather than Instance(), so destroying a component after Destroy() does not
// create a new manager.
TTwain::~TTwain() {
    if (auto& m = instance()) m->Release(*this);
}

// Closes any open source before the selection, then brings the application back to the front after
// the user chooses.
bool TTWainSelectDialog::Execute() {
    TTwainManager& m = TTwainManager::Instance();
    m.CloseSource();
    const bool chosen = m.SelectSource();
    bringApplicationToFront();
    return chosen;
}

// The file header is zeroed first; its size and pixel offset are filled in once the layout is
// read. A headerAndTable of 1064 gives a pixel offset of 1078.
QByteArray BmpFileFromDib(const QByteArray& dib) {
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    file.append(dib);
    // The bitmap reader's layout: the information header as long as it says, bit-field
    // masks after a 40-byte header, and the colour table the header declares.
    const codecs::BmpLayout layout = codecs::ReadBmpLayout(file);
    const qsizetype offset = 14 + layout.headerAndTable;
    // The offset must lie within the file, and the size must fit the header's 32-bit field as a
    // positive value.
    if (offset > file.size() || file.size() > 0x7FFFFFFF) throw Exception(msg::invalidBitmap());
    qToLittleEndian<quint32>(quint32(file.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(offset), file.data() + 10);
    return file;
}
