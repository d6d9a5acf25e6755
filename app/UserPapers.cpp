#include "app/UserPapers.h"

#include "paper/PapersV2.h"
#include "platform/Exception.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

void ImportUserPapers(TPapersV2& catalogue, const QString& file) {
    TPapersV2 source;
    source.Open(file, true);
    catalogue.MergeFrom(source, true, {}, false);
}

void ExportUserPapers(TPapersV2& catalogue, const QString& file) {
    const QFileInfo info(file);
    const QString partial =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        TPapersV2 target;
        target.Open(partial, false);
        target.MergeFrom(catalogue, true, {}, false);
        target.Close();
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) !=
        0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        throw Exception(msg::cannotReplaceFile(file, reason));
    }
}
