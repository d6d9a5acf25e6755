#pragma once
// Scanner tests against SANE's "test" backend: a configuration folder of the test's own
// (SANE_CONFIG_DIR with only "test" in dll.conf), temporary files in the test's scratch
// folder, and a fresh manager for every test. Acquisitions run the real manager, the real
// SANE library and the backend's virtual devices.

#include "app/frame/AppFrame.h"
#include "imaging/codecs/Bmp.h"
#include "platform/MessageOf.h"
#include "scanner/Twain.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <sane/sane.h>

class SaneTest : public ::testing::Test {
protected:
    SaneTest() : config_("SANE_CONFIG_DIR", dir.file("sane.d")), tmp_("TMPDIR", dir.file("tmp")) {}

    void SetUp() override {
        dir.write(QStringLiteral("sane.d/dll.conf"), "test\n");
        // Two inches by one (and a little, which the backend rounds away), so that sizes
        // follow from the resolution alone.
        dir.write(QStringLiteral("sane.d/test.conf"),
                  "number_of_devices 2\n"
                  "resolution 100\n"
                  "tl_x 0.0\ntl_y 0.0\nbr_x 50.85\nbr_y 25.45\n");
        QDir().mkpath(dir.file(QStringLiteral("tmp")));
        TTwainManager::Destroy();
        frame_.OnException = [this](const std::exception& e) { errors.push_back(MessageOf(e)); };
        frame_.OnMessageBox = [this](const QString& text, const TMsgDlgButtons& b, int d, int) {
            messages.push_back(text);
            return b.at(std::size_t(d));
        };
        TTwainManager::Instance().SourceIdentity().ProductName = QStringLiteral("test:0");
    }
    void TearDown() override { TTwainManager::Destroy(); }

    static ScanSettings settings(const QString& mode, int depth, int resolution,
                                 const QString& picture = QStringLiteral("Grid")) {
        ScanSettings s;
        s.mode = mode;
        s.depth = depth;
        s.resolution = resolution;
        s.source = QStringLiteral("flatbed");
        s.options.emplace_back(QStringLiteral("test-picture"), picture);
        return s;
    }

    // What one acquisition delivered.
    struct Result {
        std::vector<QByteArray> files;  // the BMP streams
        std::vector<QImage> pictures;
        int cancels = 0;
        int disables = 0;
        QStringList tempFilesSeen;  // the temporary folder during each transfer
    };

    // Processes events until `done` or 30 s.
    static bool waitFor(const std::function<bool()>& done) {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        return done();
    }

    Result acquire(const ScanSettings& s, bool multiple = false,
                   const std::function<void(TTwain&)>& prepare = {}) {
        TTwainManager::Instance().Hooks().settings = s;
        Result r;
        TTwain twain;
        twain.MultipleTransfer = multiple;
        twain.OnTransferFromStream = [&](TTwain&, QIODevice* stream, bool canceled) {
            r.tempFilesSeen << tempFiles();
            if (canceled) {
                EXPECT_EQ(stream, nullptr);
                ++r.cancels;
                return;
            }
            const QByteArray bytes = stream->readAll();
            r.files.push_back(bytes);
            r.pictures.push_back(codecs::ReadBmp(bytes));
        };
        twain.OnDisableSource = [&](TTwain&) { ++r.disables; };
        if (prepare) prepare(twain);
        try {
            twain.Acquire();
        } catch (const std::exception& e) {
            // A source that could not be enabled is closed without being disabled.
            errors.push_back(MessageOf(e));
            EXPECT_FALSE(TTwainManager::Instance().SourceOpen());
            return r;
        }
        EXPECT_TRUE(waitFor([&] { return r.disables > 0; }));
        return r;
    }

    QStringList tempFiles() const {
        return QDir(dir.file(QStringLiteral("tmp"))).entryList(QDir::Files);
    }

    TempDir dir;
    std::vector<QString> errors;
    QStringList messages;

private:
    ScopedEnv config_;
    ScopedEnv tmp_;

protected:
    TAppFrame frame_;
};
