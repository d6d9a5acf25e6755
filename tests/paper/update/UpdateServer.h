#pragma once
// The catalogue update tests' HTTP server (update_server.py) on 127.0.0.1, started for one
// test and stopped with it, and the update catalogues it serves.

#include "imaging/codecs/Container.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PapersV2.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

class UpdateServer {
public:
    // Serves the files of `root`; the request log is kept beside them.
    explicit UpdateServer(const QString& root) : root_(root) {
        QDir().mkpath(root);
        proc_.start(QStringLiteral("python3"),
                    {QStringLiteral(VELLUMO_UPDATE_SERVER), root, logFile()});
        if (proc_.waitForReadyRead(10000)) port_ = proc_.readLine().trimmed().toInt();
    }
    ~UpdateServer() {
        proc_.kill();
        proc_.waitForFinished();
    }
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    int port() const { return port_; }
    // The address of a served file, in a folder like the program's update folder.
    QString url(const QString& name) const {
        return QStringLiteral("http://127.0.0.1:%1/updater/Vellumo/ppr/%2").arg(port_).arg(name);
    }
    QString put(const QString& name, const QByteArray& bytes) const {
        QFile f(root_ + u'/' + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    QString logFile() const { return root_ + QStringLiteral("/requests.log"); }
    QStringList log() const {
        QFile f(logFile());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString root_;
    QProcess proc_;
    int port_ = 0;
};

// A catalogue file with system papers `names` and the update number `number`.
inline QByteArray MakeUpdateCatalogue(const QString& scratch, int number,
                                      const QStringList& names) {
    {
        TPapersV2 p;
        p.Open(scratch, false);
        for (const QString& n : names) {
            TMatrixPaperInfo m;
            m.SetPaperName(n);
            m.SetGroupName(QStringLiteral("G"));
            m.SetReadOnly(true);
            m.SetPortraitSize(2100, 2970);
            p.StorePaper(m);
        }
        TPaperUpdate record;
        record.PPRNo = number;
        p.SetUpdateRecord(record);
        p.Close();
    }
    QFile f(scratch);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(scratch);
    return bytes;
}

// The three lines of an update description.
inline QByteArray Description(const QByteArray& numberAndDate, const QByteArray& fileName) {
    return "TOLVARINX VERSION UP FILE\r\n" + numberAndDate + "\r\n" + fileName + "\r\n";
}

// The working and download files the update left in `folder`.
inline QStringList UpdateLeftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("PPR*"), QStringLiteral("PPZ*")}, QDir::Files);
}
