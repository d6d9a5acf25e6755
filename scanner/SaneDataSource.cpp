/*
 * Implements the TWAIN-shaped data-source interface over a SANE backend library loaded at run
 * time. Load resolves the SANE entry points, OpenDSM and CloseDSM initialise and exit SANE, OpenDS
 * and CloseDS hold one device handle, and EnableDS applies the scan settings and starts a reading
 * thread. That thread builds one page into a DIB, stores it under the mutex and posts
 * MSG_XFERREADY through the sink, or MSG_CLOSEDSREQ when the feeder has run empty. ProcessEvent
 * confirms the message, NativeTransfer takes the page, and EndXfer either reads the next feeder
 * page or ends the scan. Failures record a SANE status that GetStatus returns as the condition
 * code.
 */
#include "scanner/SaneDataSource.h"

#include "platform/DynamicLibrary.h"
#include "scanner/DibAssembler.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// How much one sane_read asks for: the unit in which a stop request is noticed.
constexpr SANE_Int kReadBlock = 64 * 1024;

// Sorts a SANE scan-source name by substring, ignoring case: "ADF Duplex" and "Automatic Document
// Feeder" count as feeders, "Flatbed" does not.
bool isFeederName(const QString& s) {
    return s.contains(u"adf", Qt::CaseInsensitive) || s.contains(u"feeder", Qt::CaseInsensitive) ||
           s.contains(u"automatic", Qt::CaseInsensitive);
}

// SANE device fields may be null, and a null field becomes an empty string.
QString text(SANE_String_Const s) {
    return s ? QString::fromUtf8(s) : QString();
}

}  // namespace

// Holds the loaded library, its resolved functions, the open device and the state shared between
// the caller's thread and the reading thread.
struct SaneDataSource::Impl {
    QString libraryName;
    // Points to the hooks given to the constructor; the source does not delete them.
    SaneHooks* hooks = nullptr;  // the manager's
    std::optional<platform::DynamicLibrary> library;

    decltype(&::sane_init) init = nullptr;
    decltype(&::sane_exit) exit = nullptr;
    decltype(&::sane_get_devices) getDevices = nullptr;
    decltype(&::sane_open) open = nullptr;
    decltype(&::sane_close) close = nullptr;
    decltype(&::sane_get_option_descriptor) descriptor = nullptr;
    decltype(&::sane_control_option) control = nullptr;
    decltype(&::sane_get_parameters) parameters = nullptr;
    decltype(&::sane_start) start = nullptr;
    decltype(&::sane_read) read = nullptr;
    decltype(&::sane_cancel) cancel = nullptr;

    // True between a successful sane_init and the sane_exit in CloseDSM.
    bool initialised = false;
    SANE_Handle handle = nullptr;
    int status = SANE_STATUS_GOOD;  // condition code of the last failure
    // True between EnableDS and DisableDS; ProcessEvent ignores messages at other times, and
    // EndXfer reads further feeder pages only while it is set.
    bool enabled = false;
    // Set by EnableDS from the source that is active once the settings are applied; it decides
    // whether EndXfer reads another page.
    bool feeder = false;
    bool scanning = false;  // sane_start was called and no sane_cancel since
    TwEventSink sink;

    // The page the reading thread delivers.
    enum class Outcome { Picture, Cancelled, Failed, NoMorePages };
    struct Page {
        // A page defaults to Failed, so any path that forgets to set an outcome reports a failure.
        Outcome outcome = Outcome::Failed;
        QByteArray dib;
        int status = SANE_STATUS_GOOD;
    };
    std::mutex mutex;
    std::optional<Page> page;  // guarded by mutex
    // Set on the caller's thread to ask the reader to stop; the reader checks it before each frame
    // and each block.
    std::atomic<bool> stop{false};
    std::thread reader;

    // Resolves one exported symbol into a function pointer of the matching type; false when the
    // symbol is missing.
    template <class F>
    bool take(F& f, const char* name) {
        f = library->function<std::remove_pointer_t<F>>(name);
        return f != nullptr;
    }

    // --- options ---
    int findOption(const char* name, const SANE_Option_Descriptor** found) {
        // By SANE convention option 0 holds the option count, so the search starts at 1; the first
        // option with exactly this name wins, and its descriptor is returned through found.
        SANE_Int count = 0;
        // A device whose option count cannot be read is treated as having no options.
        if (control(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return -1;
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor* d = descriptor(handle, i);
            if (d && d->name && std::strcmp(d->name, name) == 0) {
                *found = d;
                return i;
            }
        }
        return -1;
    }

    // Sets option `name` from text; an option the device does not have gives `missing`.
    SANE_Status setOption(const QString& name, const QString& value, SANE_Status missing) {
        const QByteArray n = name.toUtf8();
        const SANE_Option_Descriptor* d = nullptr;
        const int i = findOption(n.constData(), &d);
        // apply passes GOOD as missing for mode, depth, resolution and source, so a device without
        // them is not an error; extra named options pass UNSUPPORTED.
        if (i < 0) return missing;
        // Options that are read-only or inactive in the current mode are refused.
        if (!SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap))
            return SANE_STATUS_INVAL;
        SANE_Int info = 0;
        switch (d->type) {
            case SANE_TYPE_BOOL: {
                // Only "true", "1" or "yes", in exactly that case, switch an option on; any other
                // text switches it off.
                SANE_Bool v =
                    (value == u"true" || value == u"1" || value == u"yes") ? SANE_TRUE : SANE_FALSE;
                return control(handle, i, SANE_ACTION_SET_VALUE, &v, &info);
            }
            case SANE_TYPE_INT:
            case SANE_TYPE_FIXED: {
                bool ok = false;
                const double number = value.toDouble(&ok);
                // The text is parsed as a double; an option smaller than one word cannot hold the
                // value and is refused.
                if (!ok || d->size < SANE_Int(sizeof(SANE_Word))) return SANE_STATUS_INVAL;
                // INT truncates toward zero, so 300.7 gives 300, and FIXED converts to SANE's
                // fixed-point form.
                SANE_Word v = d->type == SANE_TYPE_INT ? SANE_Word(number) : SANE_FIX(number);
                // An array option gets the same value in every element: a two-word option set to
                // 300 becomes {300, 300}.
                std::vector<SANE_Word> words(std::size_t(d->size) / sizeof(SANE_Word), v);
                return control(handle, i, SANE_ACTION_SET_VALUE, words.data(), &info);
            }
            case SANE_TYPE_STRING: {
                const QByteArray bytes = value.toUtf8();
                // The text plus its terminating zero must fit the declared size, so an option of
                // size 8 takes at most 7 bytes.
                if (d->size <= 0 || bytes.size() >= d->size) return SANE_STATUS_INVAL;
                std::vector<char> buffer(std::size_t(d->size), '\0');
                std::memcpy(buffer.data(), bytes.constData(), std::size_t(bytes.size()));
                return control(handle, i, SANE_ACTION_SET_VALUE, buffer.data(), &info);
            }
            default:
                return SANE_STATUS_UNSUPPORTED;
        }
    }

    // The allowed values of a string-list option; empty when the option is missing or has no
    // string-list constraint.
    QStringList stringList(const char* name) {
        QStringList list;
        const SANE_Option_Descriptor* d = nullptr;
        if (findOption(name, &d) >= 0 && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
            for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
                list << text(*s);
        return list;
    }

    QString stringValue(const char* name) {
        const SANE_Option_Descriptor* d = nullptr;
        const int i = findOption(name, &d);
        if (i < 0 || d->type != SANE_TYPE_STRING || d->size <= 0 || !SANE_OPTION_IS_ACTIVE(d->cap))
            return {};
        // One extra zero byte keeps the text terminated even when the device fills the whole
        // declared size.
        std::vector<char> buffer(std::size_t(d->size) + 1, '\0');
        if (control(handle, i, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
            return {};
        return QString::fromUtf8(buffer.data());
    }

    // The current whole-number value of an option; 0 when the option is missing, inactive, not
    // numeric or cannot be read.
    int numberValue(const char* name) {
        const SANE_Option_Descriptor* d = nullptr;
        const int i = findOption(name, &d);
        if (i < 0 || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) ||
            d->size < SANE_Int(sizeof(SANE_Word)) || !SANE_OPTION_IS_ACTIVE(d->cap))
            return 0;
        std::vector<SANE_Word> words(std::size_t(d->size) / sizeof(SANE_Word));
        if (control(handle, i, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD)
            return 0;
        // Only the first word of an array is reported; FIXED values are rounded, so 299.6 gives
        // 300.
        return d->type == SANE_TYPE_INT ? words[0] : int(SANE_UNFIX(words[0]) + 0.5);
    }

    SANE_Status apply(const ScanSettings& s) {
        // Every setting is attempted, but only the first status that is not GOOD becomes the
        // result.
        auto first = [](SANE_Status& kept, SANE_Status st) {
            if (kept == SANE_STATUS_GOOD) kept = st;
        };
        SANE_Status result = SANE_STATUS_GOOD;
        int depth = s.depth;
        if (!s.mode.isEmpty()) {
            const QStringList modes = stringList(SANE_NAME_SCAN_MODE);
            QString chosen;
            // An exact match ignoring case comes first; when several modes match, the last one
            // wins.
            for (const QString& m : modes)
                if (m.compare(s.mode, Qt::CaseInsensitive) == 0) chosen = m;
            // The last mode starting with "Gray" is taken, and the depth defaults to 1 unless a
            // depth was given.
            if (chosen.isEmpty() && s.mode.compare(u"Lineart", Qt::CaseInsensitive) == 0) {
                // Line art is 1-bit grey where the device has no mode of that name.
                for (const QString& m : modes)
                    if (m.startsWith(u"Gray", Qt::CaseInsensitive)) chosen = m;
                if (depth == 0) depth = 1;
            }
            // Last, a prefix match, so "Color" can pick a device mode whose name begins with it.
            if (chosen.isEmpty())
                for (const QString& m : modes)
                    if (m.startsWith(s.mode, Qt::CaseInsensitive)) chosen = m;
            // No matching mode, which includes a device without a mode option, makes the result an
            // invalid argument.
            first(result, chosen.isEmpty() ? SANE_STATUS_INVAL
                                           : setOption(QString::fromLatin1(SANE_NAME_SCAN_MODE),
                                                       chosen, SANE_STATUS_GOOD));
        }
        // Depth and resolution are passed as decimal text, which setOption parses for the option's
        // type.
        if (depth > 0)
            first(result, setOption(QString::fromLatin1(SANE_NAME_BIT_DEPTH),
                                    QString::number(depth), SANE_STATUS_GOOD));
        if (s.resolution > 0)
            first(result, setOption(QString::fromLatin1(SANE_NAME_SCAN_RESOLUTION),
                                    QString::number(s.resolution), SANE_STATUS_GOOD));
        if (!s.source.isEmpty()) {
            const bool adf = s.source.compare(u"adf", Qt::CaseInsensitive) == 0;
            QString chosen;
            for (const QString& src : stringList(SANE_NAME_SCAN_SOURCE))
                if (chosen.isEmpty() && isFeederName(src) == adf) chosen = src;
            // Asking for the feeder on a device without one is unsupported; asking for the flatbed
            // when only feeders are listed leaves the source unchanged.
            if (chosen.isEmpty() && adf)
                first(result, SANE_STATUS_UNSUPPORTED);
            else if (!chosen.isEmpty())
                first(result, setOption(QString::fromLatin1(SANE_NAME_SCAN_SOURCE), chosen,
                                        SANE_STATUS_GOOD));
        }
        // Extra options go by their SANE names, and a name the device does not have is reported as
        // unsupported.
        for (const auto& [name, value] : s.options)
            first(result, setOption(name, value, SANE_STATUS_UNSUPPORTED));
        return result;
    }

    // --- reading ---
    void readPage(bool first) {
        // Runs on the reading thread and always ends by storing exactly one Page and posting at
        // most one message, whatever happened.
        Page result;
        try {
            // A frameCap that is not positive falls back to the default of 512 MiB.
            DibAssembler frames(hooks->frameCap > 0 ? hooks->frameCap
                                                    : DibAssembler::kDefaultFrameCap);
            std::vector<SANE_Byte> buffer(kReadBlock);
            // Each pass is one frame with its own sane_start and parameters, until the device
            // marks the last frame; a three-pass colour scan goes through it three times.
            for (bool last = false; !last;) {
                // Outcomes are thrown so that stopping and an empty feeder leave by the same exit
                // as errors.
                if (stop) throw Outcome::Cancelled;
                // Set before sane_start, so stopReading and NativeTransfer also cancel a scan that
                // failed to start.
                scanning = true;
                SANE_Status st = start(handle);
                // NO_DOCS on a later feeder page means the feeder is empty and ends the session;
                // on the first page it is an ordinary failure.
                if (st == SANE_STATUS_NO_DOCS && !first) throw Outcome::NoMorePages;
                if (st != SANE_STATUS_GOOD) throw ScanDataError(st, "start");
                SANE_Parameters p{};
                st = parameters(handle, &p);
                if (st != SANE_STATUS_GOOD) throw ScanDataError(st, "parameters");
                // The cast depends on SANE's frame numbers matching ScanFrame's.
                frames.beginFrame({ScanFrame(p.format), p.last_frame != SANE_FALSE,
                                   p.bytes_per_line, p.pixels_per_line, p.lines, p.depth});
                for (;;) {
                    if (stop) throw Outcome::Cancelled;
                    SANE_Int got = 0;
                    st = read(handle, buffer.data(), kReadBlock, &got);
                    // EOF ends this frame, not the whole scan.
                    if (st == SANE_STATUS_EOF) break;
                    if (st != SANE_STATUS_GOOD) throw ScanDataError(st, "read");
                    // A returned length outside the buffer is rejected before it is used to copy.
                    if (got < 0 || got > kReadBlock)
                        throw ScanDataError(SANE_STATUS_IO_ERROR, "read length");
                    frames.add(buffer.data(), std::size_t(got));
                }
                frames.endFrame();
                last = p.last_frame != SANE_FALSE;
            }
            result.outcome = Outcome::Picture;
            // dib raises if the frames do not make a whole picture, for example a last-frame flag
            // after only two colour passes.
            result.dib = frames.dib();
        } catch (Outcome o) {
            result.outcome = o;
        } catch (const ScanDataError& e) {
            // A device status of CANCELLED counts as a cancel, not a failure.
            result.outcome =
                e.status() == SANE_STATUS_CANCELLED ? Outcome::Cancelled : Outcome::Failed;
            result.status = e.status();
        } catch (const std::bad_alloc&) {
            result.outcome = Outcome::Failed;
            result.status = SANE_STATUS_NO_MEM;
        }
        // Every outcome except an empty feeder announces a transfer, failures and cancels
        // included, so that NativeTransfer reports them.
        const bool more = result.outcome != Outcome::NoMorePages;
        {
            std::lock_guard lock(mutex);
            // The page is stored before the message is posted, so ProcessEvent and NativeTransfer
            // find it.
            page = std::move(result);
        }
        if (sink) sink(more ? MSG_XFERREADY : MSG_CLOSEDSREQ);
    }

    void startReading(bool first) {
        // Joining any earlier reader first means at most one thread uses the handle, and the stale
        // page is dropped before the new thread starts.
        joinReader();
        stop = false;
        {
            std::lock_guard lock(mutex);
            page.reset();
        }
        // The thread captures this; stopReading and NativeTransfer join it.
        reader = std::thread([this, first] { readPage(first); });
    }

    void joinReader() {
        if (reader.joinable()) reader.join();
    }

    // Stops the reading after the block it reads, and ends the scan.
    void stopReading() {
        stop = true;
        joinReader();
        // Cancelling after the join keeps the device from being cancelled while the reader is
        // inside a call on it; dropping the page makes an XFERREADY already posted find nothing.
        if (scanning) cancel(handle);
        scanning = false;
        std::lock_guard lock(mutex);
        page.reset();
    }

    // Records the SANE status for GetStatus and returns TWRC_FAILURE.
    int failWith(int st) {
        status = st;
        return TWRC_FAILURE;
    }
};

// Only stores the library name and hooks; nothing is loaded until Load.
SaneDataSource::SaneDataSource(QString library, SaneHooks& hooks) : d_(std::make_unique<Impl>()) {
    d_->libraryName = std::move(library);
    d_->hooks = &hooks;
}

// The device is closed before SANE is exited, the order that CloseDSM also keeps.
SaneDataSource::~SaneDataSource() {
    if (d_->handle) CloseDS();
    if (d_->initialised) CloseDSM();
}

bool SaneDataSource::Load(QString* why) {
    // Calling Load again after it has succeeded does nothing.
    if (d_->library) return true;
    d_->library = platform::DynamicLibrary::open(d_->libraryName, why);
    if (!d_->library) return false;
    Impl& d = *d_;
    // All eleven entry points are required; && stops at the first one missing.
    const bool all = d.take(d.init, "sane_init") && d.take(d.exit, "sane_exit") &&
                     d.take(d.getDevices, "sane_get_devices") && d.take(d.open, "sane_open") &&
                     d.take(d.close, "sane_close") &&
                     d.take(d.descriptor, "sane_get_option_descriptor") &&
                     d.take(d.control, "sane_control_option") &&
                     d.take(d.parameters, "sane_get_parameters") && d.take(d.start, "sane_start") &&
                     d.take(d.read, "sane_read") && d.take(d.cancel, "sane_cancel");
    if (!all) {
        if (why) *why = QStringLiteral("%1: entry point missing").arg(d.libraryName);
        // On failure the library is released, so a later Load starts again from the beginning.
        d.library.reset();
    }
    return all;
}

// The application identity is not used; opening the manager only initialises SANE once.
int SaneDataSource::OpenDSM(const TwIdentity&) {
    if (!d_->library) return d_->failWith(SANE_STATUS_INVAL);
    if (d_->initialised) return TWRC_SUCCESS;
    SANE_Int version = 0;
    const SANE_Status st = d_->init(&version, nullptr);
    if (st != SANE_STATUS_GOOD) return d_->failWith(st);
    d_->initialised = true;
    return TWRC_SUCCESS;
}

int SaneDataSource::CloseDSM() {
    if (!d_->initialised) return TWRC_SUCCESS;
    // An open device is closed, which also stops any reading, before sane_exit.
    if (d_->handle) CloseDS();
    d_->exit();
    d_->initialised = false;
    return TWRC_SUCCESS;
}

int SaneDataSource::GetSources(std::vector<TwSourceInfo>& sources) {
    sources.clear();
    if (!d_->initialised) return d_->failWith(SANE_STATUS_INVAL);
    const SANE_Device** list = nullptr;
    // SANE_FALSE for local_only lists network devices as well as local ones.
    const SANE_Status st = d_->getDevices(&list, SANE_FALSE);
    if (st != SANE_STATUS_GOOD) return d_->failWith(st);
    // SANE ends the device list with a null entry.
    for (const SANE_Device** p = list; p && *p; ++p)
        sources.push_back(
            {text((*p)->name), text((*p)->vendor), text((*p)->model), text((*p)->type)});
    return TWRC_SUCCESS;
}

int SaneDataSource::UserSelect(TwIdentity& source) {
    std::vector<TwSourceInfo> sources;
    if (const int rc = GetSources(sources); rc != TWRC_SUCCESS) return rc;
    int current = -1;
    // The current source is matched by device name, and the last match wins.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].name == source.ProductName) current = int(i);
    std::optional<int> chosen;
    // With a chooseSource hook the user decides; without one, the current source is kept or else
    // the first is taken, and an empty list fails.
    if (d_->hooks->chooseSource)
        chosen = d_->hooks->chooseSource(sources, current);
    else if (!sources.empty())
        chosen = current >= 0 ? current : 0;
    else
        return d_->failWith(SANE_STATUS_INVAL);
    // No choice, or an index outside the list, counts as the user cancelling.
    if (!chosen || *chosen < 0 || *chosen >= int(sources.size())) return TWRC_CANCEL;
    const TwSourceInfo& s = sources[std::size_t(*chosen)];
    // Only name, vendor and model are written back; the name is what OpenDS opens.
    source.ProductName = s.name;
    source.Manufacturer = s.vendor;
    source.ProductFamily = s.model;
    return TWRC_SUCCESS;
}

int SaneDataSource::OpenDS(const TwIdentity& source) {
    if (!d_->initialised) return d_->failWith(SANE_STATUS_INVAL);
    // An open handle is kept, even when a different source is asked for.
    if (d_->handle) return TWRC_SUCCESS;
    const QByteArray name = source.ProductName.toUtf8();
    SANE_Handle h = nullptr;
    const SANE_Status st = d_->open(name.constData(), &h);
    if (st != SANE_STATUS_GOOD) return d_->failWith(st);
    d_->handle = h;
    return TWRC_SUCCESS;
}

int SaneDataSource::CloseDS() {
    if (!d_->handle) return TWRC_SUCCESS;
    // The source is disabled first, so the reader has stopped before the handle closes.
    if (d_->enabled) DisableDS();
    d_->close(d_->handle);
    d_->handle = nullptr;
    return TWRC_SUCCESS;
}

int SaneDataSource::EnableDS(bool showUI, TwEventSink sink) {
    Impl& d = *d_;
    if (!d.handle) return d.failWith(SANE_STATUS_INVAL);
    // The settings from the hooks apply unless the options window returns others.
    ScanSettings settings = d.hooks->settings;
    if (showUI && d.hooks->askSettings) {
        std::optional<ScanSettings> asked = d.hooks->askSettings(Choices());
        if (!asked) {
            // Cancelled in the options window: the transfer that follows is a cancel.
            d.enabled = true;
            d.sink = std::move(sink);
            {
                std::lock_guard lock(d.mutex);
                // A ready-made cancelled page and an immediate XFERREADY lead the caller's usual
                // transfer path to TWRC_CANCEL, without starting a reader thread.
                d.page = Impl::Page{Impl::Outcome::Cancelled, {}, SANE_STATUS_CANCELLED};
            }
            d.sink(MSG_XFERREADY);
            return TWRC_SUCCESS;
        }
        settings = std::move(*asked);
    }
    // Settings the device refuses make the enable fail before any reading starts.
    if (const SANE_Status st = d.apply(settings); st != SANE_STATUS_GOOD) return d.failWith(st);
    // The feeder flag follows the source that is actually active after the settings, not the one
    // asked for.
    d.feeder = isFeederName(d.stringValue(SANE_NAME_SCAN_SOURCE));
    d.enabled = true;
    d.sink = std::move(sink);
    // true marks the first page, so an empty feeder here is a failure, not the end of the session.
    d.startReading(true);
    return TWRC_SUCCESS;
}

int SaneDataSource::DisableDS() {
    Impl& d = *d_;
    if (!d.enabled) return TWRC_SUCCESS;
    // Stops and joins the reader, cancels the scan and drops any page not yet taken.
    d.stopReading();
    d.enabled = false;
    d.sink = nullptr;
    return TWRC_SUCCESS;
}

int SaneDataSource::ProcessEvent(int posted, int& message) {
    message = MSG_NULL;
    // Only the two source messages are claimed, and only while the source is enabled.
    if (!d_->enabled || (posted != MSG_XFERREADY && posted != MSG_CLOSEDSREQ))
        return TWRC_NOTDSEVENT;
    if (posted == MSG_XFERREADY) {
        // A page whose reading was reset meanwhile was announced but is not there.
        std::lock_guard lock(d_->mutex);
        if (!d_->page) return TWRC_NOTDSEVENT;
    }
    message = posted;
    return TWRC_DSEVENT;
}

int SaneDataSource::NativeTransfer(QByteArray& dib) {
    Impl& d = *d_;
    std::optional<Impl::Page> page;
    {
        std::lock_guard lock(d.mutex);
        // Swapping takes the page and leaves none behind, so each page is transferred at most
        // once.
        page.swap(d.page);
    }
    if (!page) return d.failWith(SANE_STATUS_INVAL);  // nothing announced
    // The reader stores the page just before it posts and finishes; joining here clears the thread
    // before the next read starts.
    d.joinReader();
    switch (page->outcome) {
        case Impl::Outcome::Picture:
            dib = std::move(page->dib);
            return TWRC_XFERDONE;
        case Impl::Outcome::Failed:
            // A failed page ends the device's scan before the failure is reported.
            if (d.scanning) d.cancel(d.handle);
            d.scanning = false;
            return d.failWith(page->status);
        // Covers Cancelled and NoMorePages.
        default:
            return TWRC_CANCEL;
    }
}

int SaneDataSource::EndXfer(int& pending) {
    Impl& d = *d_;
    if (d.feeder && d.enabled) {
        // The feeder may hold more pages: the next one is read now and announced when it
        // is there; an empty feeder asks to close the source instead.
        pending = -1;
        d.startReading(false);
    } else {
        // A flatbed scan, or a source no longer enabled, has no more pages, and the scan is ended
        // on the device.
        pending = 0;
        if (d.scanning) d.cancel(d.handle);
        d.scanning = false;
    }
    return TWRC_SUCCESS;
}

int SaneDataSource::ResetXfer() {
    // Stops the reader and cancels the scan, so no page announced earlier can still be taken.
    d_->stopReading();
    return TWRC_SUCCESS;
}

int SaneDataSource::GetStatus(int& conditionCode) {
    // Holds the status of the last failure and is never reset on success; it is GOOD only while
    // nothing has failed.
    conditionCode = d_->status;
    return TWRC_SUCCESS;
}

ScanChoices SaneDataSource::Choices() {
    Impl& d = *d_;
    ScanChoices c;
    // Without an open device every choice stays empty.
    if (!d.handle) return c;
    c.modes = d.stringList(SANE_NAME_SCAN_MODE);
    const SANE_Option_Descriptor* desc = nullptr;
    // A SANE word list keeps its length in element 0, so the values are elements 1 to n.
    if (d.findOption(SANE_NAME_BIT_DEPTH, &desc) >= 0 &&
        desc->constraint_type == SANE_CONSTRAINT_WORD_LIST)
        for (SANE_Int i = 1; i <= desc->constraint.word_list[0]; ++i)
            c.depths.push_back(desc->constraint.word_list[i]);
    bool lineArt = false;
    for (const QString& m : c.modes) lineArt |= m.compare(u"Lineart", Qt::CaseInsensitive) == 0;
    // Line art is offered when no mode has that name but the device has a depth of 1, the case
    // apply maps to grey at depth 1.
    if (!lineArt && std::find(c.depths.begin(), c.depths.end(), 1) != c.depths.end())
        c.modes << QStringLiteral("Lineart");
    if (d.findOption(SANE_NAME_SCAN_RESOLUTION, &desc) >= 0) {
        const bool fixed = desc->type == SANE_TYPE_FIXED;
        // FIXED resolutions are rounded to whole dpi.
        auto value = [fixed](SANE_Word w) { return fixed ? int(SANE_UNFIX(w) + 0.5) : int(w); };
        // A word list gives single resolutions, while a range gives only its minimum and maximum.
        if (desc->constraint_type == SANE_CONSTRAINT_WORD_LIST)
            for (SANE_Int i = 1; i <= desc->constraint.word_list[0]; ++i)
                c.resolutions.push_back(value(desc->constraint.word_list[i]));
        else if (desc->constraint_type == SANE_CONSTRAINT_RANGE) {
            c.minResolution = value(desc->constraint.range->min);
            c.maxResolution = value(desc->constraint.range->max);
        }
    }
    bool flatbed = false, adf = false;
    for (const QString& s : d.stringList(SANE_NAME_SCAN_SOURCE))
        (isFeederName(s) ? adf : flatbed) = true;
    if (flatbed) c.sources << QStringLiteral("flatbed");
    if (adf) c.sources << QStringLiteral("adf");
    c.current.mode = d.stringValue(SANE_NAME_SCAN_MODE);
    c.current.depth = d.numberValue(SANE_NAME_BIT_DEPTH);
    c.current.resolution = d.numberValue(SANE_NAME_SCAN_RESOLUTION);
    // A device without a source option is reported as flatbed, since its empty source name is not
    // a feeder name.
    c.current.source = isFeederName(d.stringValue(SANE_NAME_SCAN_SOURCE))
                           ? QStringLiteral("adf")
                           : QStringLiteral("flatbed");
    // When the hooks' settings name a mode, they replace all of the device's current values in
    // what the window shows.
    if (!d.hooks->settings.mode.isEmpty()) c.current = d.hooks->settings;
    return c;
}
