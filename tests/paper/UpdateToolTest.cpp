// corvane-tool papers check-update / fetch-update / unpack and env show / apply, against
// the private update server: the settings' proxy is used, the password is never printed,
// and a failed fetch leaves the catalogue as it was.
#include "paper/PapersV2.h"
#include "tests/paper/update/UpdateServer.h"
#include "tests/support/ToolRunner.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh server folder holding update.ppz, a compressed catalogue numbered 12 with
// papers A and B. It also holds Vellumo.vup describing that file, and broken.vup naming
// short-update.ppz, which the fixture never puts. Beside them sits system.ppr, a catalogue
// numbered 3 with the single paper Z.
class UpdateTool : public ToolFixture {
protected:
    UpdateTool() : server(dir.file("www")) {
        // The same scratch path serves both catalogues because MakeUpdateCatalogue removes the
        // scratch file once it has read it back.
        update = MakeUpdateCatalogue(dir.file("scratch.ppr"), 12, {"A", "B"});
        server.put("update.ppz", codecs::Compress(update));
        // The line "12,2004/03/15 10:20:30" is what check-update is expected to print as "0012", a
        // tab, "2004-03-15 10:20:30", a tab and the address of update.ppz in the same server
        // folder.
        server.put("Vellumo.vup", Description("12,2004/03/15 10:20:30", "update.ppz"));
        server.put("broken.vup", Description("12,2004/03/15 10:20:30", "short-update.ppz"));
        const QByteArray system = MakeUpdateCatalogue(dir.file("scratch.ppr"), 3, {"Z"});
        QFile f(dir.file("system.ppr"));
        f.open(QIODevice::WriteOnly);
        f.write(system);
    }
    // Reads the whole catalogue so a failed fetch can be compared with it byte for byte.
    QByteArray systemBytes() const {
        QFile f(dir.file("system.ppr"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Any PPR* or PPZ* file found in the test folder counts as a working or download file that an
    // update run left behind.
    QStringList leftovers() const { return UpdateLeftovers(dir.path()); }

    UpdateServer server;
    QByteArray update;
};

TEST_F(UpdateTool, ChecksFetchesAndUnpacks) {
    ToolRun r = run({"papers", "check-update", "--url", server.url("Vellumo.vup")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "0012\t2004-03-15 10:20:30\t" + server.url("update.ppz"));

    r = run({"papers", "fetch-update", dir.file("system.ppr"), "--url", server.url("Vellumo.vup")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("0012\t")) << r.out.toStdString();
    {
        TPapersV2 p;
        p.Open(dir.file("system.ppr"), true);
        EXPECT_EQ(p.UpdateRecord().PPRNo, 12);
        // Z alone plus A and B from update 12 gives the count of three.
        EXPECT_EQ(p.Count(), 3);
    }
    EXPECT_TRUE(leftovers().isEmpty());

    // put returns the local file path, so unpack is given a file rather than an address.
    r = run(
        {"papers", "unpack", server.put("in.ppz", codecs::Compress(update)), dir.file("out.ppr")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile out(dir.file("out.ppr"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), update);
}

TEST_F(UpdateTool, AFailedFetchLeavesTheCatalogueAndTheTemporaryFolder) {
    const QByteArray before = systemBytes();
    // Two failures are tried: a description naming a missing file, and a description that is
    // itself missing. Each must exit with 1 and an error text, keep system.ppr byte-identical and
    // leave no working files.
    for (const char* name : {"broken.vup", "404-Vellumo.vup"}) {
        const ToolRun r =
            run({"papers", "fetch-update", dir.file("system.ppr"), "--url", server.url(name)});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(systemBytes(), before);
        EXPECT_TRUE(leftovers().isEmpty()) << name;
    }
    // The unconfigured default address fails cleanly.
    const ToolRun r = run({"papers", "check-update", "--proxy", "direct"});
    EXPECT_EQ(r.code, 1);
}

TEST_F(UpdateTool, EnvironmentSettingsCarryTheProxyWithoutEchoingThePassword) {
    // The proxy is the test server itself, so its request log shows what the tool sends through a
    // proxy.
    ToolRun r = run({"env", "apply", "--banding", "2", "--disp-limit", "off", "--proxy",
                     QStringLiteral("127.0.0.1:%1").arg(server.port()), "--proxy-user", "me",
                     "--proxy-password", "hush-1234"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("hush-1234"));
    r = run({"env", "show"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("banding\t2\n"));
    EXPECT_TRUE(r.out.contains("disp-limit\toff\n"));
    EXPECT_TRUE(r.out.contains("proxy-password\tset\n"));
    EXPECT_FALSE(r.out.contains("hush-1234"));
    EXPECT_FALSE(run({"settings", "list"}).out.contains("hush-1234"));

    // The check goes through the settings' proxy with the Basic credentials.
    r = run({"papers", "check-update", "--url",
             "http://update.vellumo.invalid/updater/Vellumo/ppr/Vellumo.vup"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList log = server.log();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], "GET http://update.vellumo.invalid/updater/Vellumo/ppr/Vellumo.vup HTTP/1.0");
    // The header carries the base64 of "user:password", here "me:hush-1234".
    EXPECT_EQ(log[1], "Proxy-Authorization: Basic " +
                          QString::fromLatin1(QByteArray("me:hush-1234").toBase64()));
    EXPECT_EQ(log[2], "User-Agent: corvane-tool");

    // A banding of 5 is rejected with exit code 1, while "direct" is accepted and shown back by
    // env show.
    EXPECT_EQ(run({"env", "apply", "--banding", "5"}).code, 1);
    EXPECT_EQ(run({"env", "apply", "--proxy", "direct"}).code, 0);
    EXPECT_TRUE(run({"env", "show"}).out.contains("proxy\tdirect\n"));
}

}  // namespace
