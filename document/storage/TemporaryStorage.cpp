#include "document/storage/TemporaryStorage.h"

#include "document/storage/StorageMode.h"
#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"
#include "platform/cfb/CfbError.h"

#include <QScopeGuard>

using platform::cfb::CompoundFile;

TTemporaryStorage::TTemporaryStorage() {
    CreateFresh();
    TakeSnapshot();
}

void TTemporaryStorage::CreateFresh() {
    const QString folder = platform::tempFolder();
    platform::makePrivateFolder(folder);
    platform::TemporaryFile temp;
    try {
        temp = platform::TemporaryFile::create(folder, QStringLiteral("mtf"));
    } catch (const platform::FileError& e) {
        platform::cfb::throwIo(folder, e.error());
    }
    temp.closeDescriptor();  // the compound file opens and locks it by its name
    std::unique_ptr<CompoundFile> file = CompoundFile::create(temp.path());
    // From here the root deletes the file when it is released.
    Attach(std::move(file), storagemode::ReadWrite, temp.keep());
}

void TTemporaryStorage::LoadFrom(const QString& fileName) {
    // Readers may share the file while it is copied; writers are kept out.
    auto source =
        CompoundFile::open(fileName, platform::cfb::Access::Read, platform::cfb::Share::DenyWrite);
    auto previous = state_;
    auto restoreOnFailure = qScopeGuard([&] { state_ = std::move(previous); });
    CreateFresh();
    auto root = state_->file->root();
    const auto info = source->root().stat();
    root.setClsid(info.clsid);
    root.setStateBits(info.stateBits);
    CopyStorageTree(source->root(), root);
    restoreOnFailure.dismiss();
    source->close();
    TakeSnapshot();
}

void TTemporaryStorage::SaveTo(const QString& fileName) {
    try {
        // Beside the target; an existing file keeps its permissions.
        platform::FileReplacement replacement(fileName);
        replacement.closeDescriptor();  // the compound file opens and locks it by its name
        {
            auto out = CompoundFile::create(replacement.temporaryPath());
            auto root = out->root();
            const auto info = state_->file->root().stat();
            root.setClsid(info.clsid);
            root.setStateBits(info.stateBits);
            CopyStorageTree(state_->file->root(), root);
            out->sync();
            out->close();
        }
        replacement.commit();
    } catch (const platform::FileError& e) {
        platform::cfb::throwIo(fileName, e.error());
    }
    TakeSnapshot();
}
