/*
 * Lists the servers that plug-in libraries in a folder offer, and runs one image server to get its
 * image. Load opens each file of the folder as a dynamic library, asks it for a server list
 * through the exported creation function, and keeps the entries whose category equals category_,
 * recording the library path of each. RunImageServer finds that library again by path through
 * library(), which reuses a library already held in libraries_. It then creates the image server
 * and collects the BMP bytes it writes. Plug-in objects are held in PluginPtr, so Release() runs
 * on every way out of a scope, thrown exceptions included.
 */
#include "app/frame/PluginList.h"

#include "platform/Exception.h"
#include "platform/Format.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {
// Deleter that frees plug-in objects through Release(), as the interfaces' protected destructors
// require.
struct Releaser {
    void operator()(plugin::IQCObject* o) const {
        if (o) o->Release();
    }
};
template <class T>
using PluginPtr = std::unique_ptr<T, Releaser>;

// Collects everything an image server writes into one QByteArray. A negative size, or a null
// pointer with bytes to write, gives kFail and appends nothing.
class ByteSink final : public plugin::IQCStream {
public:
    int Write(const void* data, int size) override {
        if (size < 0 || (size > 0 && !data)) return plugin::kFail;
        bytes.append(static_cast<const char*>(data), size);
        return plugin::kOk;
    }
    QByteArray bytes;
};

// A null pointer from a plug-in gives a null QString, so missing fields compare and store as empty
// text.
QString text(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}
}  // namespace

// Linear search by path, so a library is opened at most once per list. Null when the file cannot
// be opened as a library.
const platform::DynamicLibrary* TPluginList::library(const QString& file) {
    for (const auto& l : libraries_)
        if (l.path() == file) return &l;
    auto lib = platform::DynamicLibrary::open(file);
    if (!lib) return nullptr;
    libraries_.push_back(std::move(*lib));
    return &libraries_.back();
}

void TPluginList::Load(const QString& folder, plugin::IQCClientV1x* client) {
    // Sorted by name, so servers are listed in file-name order, and within one library in the
    // order its list gives them.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        const QString path = f.absoluteFilePath();
        const platform::DynamicLibrary* lib = library(path);
        if (!lib) continue;
        auto* create = lib->function<VellumoCreatePluginObjectFn>(kPluginEntryPoint);
        if (!create) continue;
        // The object created for the server list identifiers is taken to be an IQCServerList.
        PluginPtr<plugin::IQCServerList> list(static_cast<plugin::IQCServerList*>(
            create(plugin::kServerListClassId, plugin::kServerListInterfaceId)));
        if (!list) continue;
        list->SetClient(client);
        int count = 0;
        // A failing count skips the whole library, while a failing GetServer skips only that
        // entry.
        if (list->GetServerCount(&count) != plugin::kOk) continue;
        for (int i = 0; i < count; ++i) {
            plugin::TQCServerEntry e{};
            if (list->GetServer(i, &e) != plugin::kOk) continue;
            // The category comparison ignores case, so an identifier written in lower case still
            // matches.
            if (text(e.categoryId).compare(category_, Qt::CaseInsensitive) != 0) continue;
            // The strings are copied here because an entry's strings stay valid only until `list`
            // is released at the end of this iteration.
            servers_.push_back({text(e.classId), text(e.categoryId), text(e.displayName), path});
        }
    }
}

// Returns empty bytes when the server reports no image, and throws when it cannot be created or
// fails to write.
QByteArray TPluginList::RunImageServer(const TServerInfo& server, plugin::IQCClientV1x* client) {
    const platform::DynamicLibrary* lib = library(server.FileName);
    auto* create = lib ? lib->function<VellumoCreatePluginObjectFn>(kPluginEntryPoint) : nullptr;
    PluginPtr<plugin::IQCImageServer> s(
        create ? static_cast<plugin::IQCImageServer*>(
                     create(server.ClassID.toUtf8().constData(), plugin::kImageServerInterfaceId))
               : nullptr);
    // A missing library, a missing entry point and a refused creation all give this same message.
    if (!s)
        throw Exception(platform::format(QStringLiteral("プラグイン「%s」を起動できませんでした"),
                                         server.DisplayName));
    s->SetClient(client);
    int has = 0;
    // A failing HasImage counts as "no image" rather than as an error.
    if (s->HasImage(&has) != plugin::kOk || !has) return {};
    ByteSink sink;
    if (s->WriteImage(&sink) != plugin::kOk)
        throw Exception(platform::format(
            QStringLiteral("プラグイン「%s」から画像を取り込めませんでした"), server.DisplayName));
    return sink.bytes;
}
