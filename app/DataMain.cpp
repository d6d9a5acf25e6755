/*
 * TdataMain holds the program's shared data: two plug-in server lists, the startup data files and
 * the frame configured for the program path. Startup runs in a fixed order: plug-ins, registered
 * install steps, start conditions, splash, image limits, data files, then the main window. It
 * returns false at the first failed check or file. The thumbnail cache is created on first use,
 * and an open paper catalogue is closed on destruction.
 */
#include "app/DataMain.h"

#include "app/frame/ProgramMacros.h"
#include "document/ProductDB.h"
#include "library/ThumbnailCache.h"
#include "objects/AlbumPhotoShared.h"
#include "paper/Papers.h"
#include "paper/PapersV2.h"
#include "platform/Format.h"
#include "platform/MessageOf.h"
#include "platform/UserFolders.h"

#include <QFileInfo>

using platform::format;

TdataMain::TdataMain(const QString& programPath)
    : imageServers_(QString::fromLatin1(plugin::kImageServerCategory)),
      otherServers_(QString::fromLatin1(plugin::kSecondServerCategory)),
      files_(StartupDataFiles()) {
    ConfigureProgramFrame(frame_, programPath);
}

TdataMain::~TdataMain() {
    // The catalogue writes itself back when it was changed; a failure is reported, and the
    // file keeps its previous content.
    if (!papers_) return;
    try {
        papers_->Close();
    } catch (const std::exception& e) {
        frame_.HandleException(e);
    }
}

TThumbnailCache& TdataMain::Thumbnails() {
    // The cache is created on the first request; every later call returns the same cache.
    if (!thumbnails_) {
        auto cache = std::make_unique<TThumbnailCache>(cacheLock_);
        const QString file = frame_.ExpandOrKeep(QStringLiteral("$(ImageCacheFile)"));
        platform::makePrivateFolder(QFileInfo(file).absolutePath());
        cache->Open(file);
        // thumbnails_ must be set before ApplyCacheSettings, because that method reaches the cache
        // through Thumbnails(); otherwise it would start building a second cache.
        thumbnails_ = std::move(cache);
        ApplyCacheSettings();
    }
    return *thumbnails_;
}

void TdataMain::ApplyCacheSettings() {
    // The setting names are used exactly as stored. The defaults are caching enabled and a limit
    // of 0.
    Thumbnails().ApplyCacheSettings(ReadBoolSetting(QStringLiteral("CacheEnabl"), true),
                                    ReadIntegerSetting(QStringLiteral("CacheLimit"), 0));
}

void TdataMain::LoadPlugins() {
    const QString folder = frame_.ExpandOrKeep(QStringLiteral("$(ExeDir)Plugins"));
    // Both lists load from the same Plugins folder and share client_; each list was constructed
    // with its own category.
    imageServers_.Load(folder, &client_);
    otherServers_.Load(folder, &client_);
}

void TdataMain::ReadImageLimits() {
    const bool disp = frame_.ReadBool(QStringLiteral("ImageDispLimit"), true);
    // A limit that is switched off becomes 0. For example, ImageDispLimit false gives displayLimit
    // 0 whatever size is stored, while true with no stored size gives 800.
    limits_.displayLimit = disp ? frame_.ReadInteger(QStringLiteral("ImageDispLimitSize"), 800) : 0;
    const bool print = frame_.ReadBool(QStringLiteral("ImagePrintLimit"), true);
    limits_.printLimit =
        print ? frame_.ReadInteger(QStringLiteral("ImagePrintLimitSize"), 3000) : 0;
    // The limits are also copied into AlbumPhotoShared(), so a later call (for example after the
    // environment dialog) updates both places.
    AlbumPhotoShared().displayLimit = limits_.displayLimit;
    AlbumPhotoShared().printLimit = limits_.printLimit;
}

bool TdataMain::OpenDataFiles(std::vector<TStartupFileResult>* report) {
    static const QString kCannotOpen =
        QStringLiteral("アプリケーションに必要なファイル「%s」が開けませんでした");
    static const QString kReadOnly =
        QStringLiteral("実行に必要なファイル「%s」が読み取り専用になっています");
    // Files are opened in files_ order. The first failure ends the loop, so later files are
    // neither opened nor added to the report.
    for (const TStartupFile& f : files_) {
        const QString path = frame_.ExpandOrKeep(f.fileMacro);
        // The message names the expansion of messageFileMacro when one is given, and otherwise the
        // path that was opened.
        const QString named =
            f.messageFileMacro.isEmpty() ? path : frame_.ExpandOrKeep(f.messageFileMacro);
        // Adds the failure to the optional report, shows the message and yields false for the
        // caller to return.
        auto fail = [&](const QString& pattern, const QString& detail) {
            if (report) report->push_back({f.label, path, false, detail});
            frame_.MessageBox(format(pattern, named), {mbOK});
            return false;
        };
        if (f.mustExist && !QFileInfo(path).isFile())
            return fail(kCannotOpen, QStringLiteral("missing"));
        try {
            if (f.open) f.open(context(), path);
        } catch (const EReadOnlyDataFile& e) {
            return fail(kReadOnly, e.message());
        } catch (const std::exception& e) {
            return fail(kCannotOpen, MessageOf(e));
        }
        if (report) report->push_back({f.label, path, true, QString()});
    }
    return true;
}

bool TdataMain::Startup(const TStartupHooks& hooks) {
    // The cache lock and the plug-in client exist with the data module.
    LoadPlugins();
    // Registrations without an install function are skipped.
    for (const TStartupRegistration& step : StartupRegistrations())
        if (step.install) step.install(context());
    if (!frame_.CheckStartConditions()) return false;
    if (hooks.showSplash) hooks.showSplash();
    ReadImageLimits();
    if (!OpenDataFiles()) return false;
    if (hooks.createMainWindow) hooks.createMainWindow();
    startupFinished_ = true;
    return true;
}
