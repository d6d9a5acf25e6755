/*
 * Moves a picture out to a temporary file and back by streaming it inside a TTemporaryPicture
 * holder whose only property is the picture. Spill writes the holder as a component resource into
 * a private per-user folder and returns the file's name. ReadBack reads that file into a new
 * holder and assigns its picture, and Delete removes the file. Both directions register the holder
 * class first, since the component stream needs it to read the resource back.
 */
#include "imaging/picture/TemporaryPicture.h"

#include "document/Messages.h"
#include "document/stream/ClassRegistry.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/PropertyBuilder.h"
#include "document/stream/Stream.h"
#include "imaging/Messages.h"
#include "platform/Exception.h"
#include "platform/TemporaryFile.h"
#include "platform/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <mutex>

VELLUMO_DEFINE_PERSISTENT(TTemporaryPicture)

void TTemporaryPicture::DeclareProperties(PropertyBuilder<TTemporaryPicture>& p) {
    p.persistent("Picture", &TTemporaryPicture::Picture);
}

void RegisterTemporaryPicture() {
    // The registry lookup keeps a class already registered elsewhere from being registered twice;
    // call_once makes the check run once across threads.
    static std::once_flag once;
    std::call_once(once, [] {
        if (!LookupClass(u"TTemporaryPicture")) RegisterPersistentClass<TTemporaryPicture>();
    });
}

QString TemporaryPictureFolder() {
    // One folder per user, so that users sharing the temporary folder do not lock each
    // other out.
    const QString folder =
        platform::tempFolder() + QStringLiteral("/vellumo-%1.tmp").arg(qulonglong(::geteuid()));
    const QByteArray name = QFile::encodeName(folder);
    auto unusable = [&] {
        return Exception(QStringLiteral("一時フォルダ %1 を使用できません").arg(folder));
    };
    // An existing folder is accepted here and checked below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) throw unusable();
    // The folder may be shared by every user of the machine: only a real folder that
    // belongs to us is used, and nobody else may look into it.
    struct stat st {};
    // lstat rather than stat, so a symbolic link under that name is not followed and is refused as
    // not a directory.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw unusable();
    // Group and other permission bits are removed from an existing folder.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0) throw unusable();
    return folder;
}

QString TTemporaryPicture::Spill(const TPictureEx& picture) {
    RegisterTemporaryPicture();
    TTemporaryPicture holder;
    holder.Picture()->Assign(picture);
    TMemoryStream memory;
    // The picture is serialised into memory before any file exists, so a streaming failure creates
    // no file.
    WriteComponentResource(memory, QStringLiteral("ImageData"), holder);

    const QString folder = TemporaryPictureFolder();
    platform::TemporaryFile file;
    try {
        file =
            platform::TemporaryFile::create(folder, QStringLiteral("vlw"), QStringLiteral(".tmp"));
    } catch (const platform::FileError&) {
        throw Exception(msg::cannotCreateFile(folder + QStringLiteral("/vlwXXXXXX.tmp")));
    }
    try {
        file.write(memory.Data());
    } catch (const platform::FileError&) {
        throw Exception(msg::streamWriteError());
    }
    // The name returned is what ReadBack and Delete take.
    return file.keep();
}

// The picture is assigned only after the whole resource has been read, so a read failure leaves it
// unchanged.
void TTemporaryPicture::ReadBack(const QString& fileName, TPictureEx& picture) {
    RegisterTemporaryPicture();
    TFileStream file(fileName, TFileStream::OpenRead);
    TTemporaryPicture holder;
    ReadComponentResource(file, &holder);
    picture.Assign(*holder.Picture());
}

void TTemporaryPicture::Delete(const QString& fileName) {
    // An empty name is ignored, and so is a failed removal.
    if (!fileName.isEmpty()) QFile::remove(fileName);
}
