// Fuzz target for the cover template scanner and the content catalogues: the bytes are
// written as a template file and scanned with and without a face filter, first-only and
// names-only; then read as INI text by the figure, background and ID catalogues. Reading
// may skip the file but must never crash or read outside the input.
#include "app/ProgramClasses.h"
#include "library/ContentCatalogues.h"
#include "library/TemplateList.h"
#include "platform/Exception.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString folder =
        QDir::temp().filePath(QStringLiteral("template-fuzz-%1").arg(::getpid()));
    static const bool made = [] {
        RegisterProgramClasses();
        return QDir().mkpath(folder);
    }();
    if (!made) return 0;
    const QString path = folder + QStringLiteral("/t.vlt");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TFaceInfo any;
    any.FacePurpose = QStringLiteral("*");
    TFaceInfo cover;
    cover.FacePurpose = QStringLiteral("FrontCover");
    cover.FaceRect = {0, 0, 2040, 2910};
    for (int round = 0; round < 3; ++round) {
        TTemplateList list;
        list.firstOnly = round == 1;
        list.namesOnly = round == 2;
        list.Scan(folder,
                  round == 0 ? std::optional<TFaceInfo>(any) : std::optional<TFaceInfo>(cover));
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i).fileName != path || list.Item(i).sheet < 0 || list.Item(i).face < 0)
                __builtin_trap();
    }

    const auto ini = platform::IniFile::fromBytes(QByteArray(
        reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 1 << 16))));
    const TShadeList shades(ini);
    int index = -1;
    (void)shades.FindGroup(path, index);
    const TBackGroundList backgrounds(ini);
    int group = -1, sub = -1;
    (void)backgrounds.FindGenre(path, group, sub);
    try {
        const TImageIDList ids(ini);
        (void)ids.IDOfFile(QStringLiteral("/x/Data/Figure/A001.png"));
        (void)ids.FileOfID(QStringLiteral("F001"));
        for (int i = 0; i < ids.HolderCount(); ++i)
            if (ids.Holder(i).names.size() != ids.Holder(i).ids.size()) __builtin_trap();
    } catch (const Exception&) {
    }
    return 0;
}
