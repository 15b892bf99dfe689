#include "ComponentsExchange.h"
#include "ComponentsFile.h"
#include "ConsoleHarness.h"
#include "InfoHarness.h"
#include "OpenDialogs.h"
#include "RecordingHttpServer.h"
#include "ZeltClientFactory.h"
#include "Zelt_ExportDialog.h"
#include "service/ZeltMeetingServiceApi.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QWidget>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace Zelt_Service_API;
using Kind = Prompt::Kind;

Q_DECLARE_METATYPE(ComponentChoices)

namespace {
QJsonObject fileObject(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

// Each array as sorted compact texts, spawn points without their meeting: what two meetings
// can have in common.
QMap<QString, QStringList> comparable(const QJsonObject &file)
{
    QMap<QString, QStringList> result;
    for (auto member = file.begin(); member != file.end(); ++member) {
        for (const QJsonValue &element : member.value().toArray()) {
            QJsonObject object = element.toObject();
            object.remove("MeetingId");
            result[member.key()] << QJsonDocument(object).toJson(QJsonDocument::Compact);
        }
        result[member.key()].sort();
    }
    return result;
}

// Over a meeting: untick the kinds not wanted and press OK once the dialog shows.
void chooseOnDialog(QStringList untick, QString *title = nullptr)
{
    whenDialogShows<Zelt_ExportDialog>([untick, title](Zelt_ExportDialog *dialog) {
        if (title)
            *title = dialog->windowTitle();
        for (const QString &box : untick)
            dialog->findChild<QCheckBox *>(box)->setChecked(false);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
}

// A folder no one may write to; root may write anywhere but into /proc.
QString unwritableFolder(const QTemporaryDir &dir)
{
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    return geteuid() == 0 ? QStringLiteral("/proc") : dir.path();
}

// One line per literal: moc misreads "//" inside raw strings that span lines.
const QString Rich =
    R"({"meetingId": "M1", "assets": [)"
    R"({"Id": 1, "MeetingId": "M1", "Name": "a.fbx", "Mode": 0, "StgHost": "host.example",)"
    R"("StgBucket": "bkt", "StgRelPath": "https://anna:s3cret@cloud.example/dav/a.fbx",)"
    R"("StgSize": 99, "StgPreSgnPath": "https://x/?sig=k", "StgChecksum": "c0ffee",)"
    R"("StgCredentials": {"User": "AKIA", "Pass": "s3cret"}, "Position": {"x": 1, "y": 2, "z": 3}},)"
    R"({"Id": 22000, "Name": "edge", "Mode": 3, "StgRelPath": "https://e.example/"},)"
    R"({"Id": 22003, "Name": "slot", "Mode": 3, "StgRelPath": "https://u.example/?q=1",)"
    R"("Scale": {"x": 2, "y": 2, "z": 2}}],)"
    R"("assetBundles": [{"Id": "AB-2", "UserId": "u", "Name": "B", "Mode": 1, "StgSize": [5]}],)"
    R"("spawnPoints": [{"Id": 4, "PlayerId": 2, "MeetingId": "M1", "Name": "Stage",)"
    R"("Position": {"x": 0, "y": 0, "z": 1}, "Rotation": {"x": 0, "y": 90, "z": 0}}]})";
} // namespace

// The meeting components file: what it keeps, what an import takes from it, and both flows
// against the stand-in.
class TestComponentsFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<InfoHarness> harness;
    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<QWidget> window;
    ZeltMeetingServiceApi *service = nullptr;
    std::unique_ptr<ComponentsExchange> exchange;
    QTemporaryDir dir;

    ZeltMeetingInfo liveInfo(const QString &meetingId)
    {
        return ZeltMeetingInfo(QString::fromUtf8(
            QJsonDocument(harness->sim.meetingInfo(meetingId)).toJson(QJsonDocument::Compact)));
    }
    QList<QJsonObject> received(const char *operation) const
    {
        QList<QJsonObject> bodies;
        for (const auto &request : harness->sim.received(QString::fromLatin1(operation)))
            bodies << QJsonDocument::fromJson(request.request.body).object();
        return bodies;
    }
    // The writes the stand-in had received once a request sent after them was answered.
    int writesAfterRoundTrip()
    {
        QSignalSpy answered(service, &ZeltMeetingServiceApi::meetingInfoSignal);
        service->meetingInfo(QStringLiteral("Acme02"));
        return answered.wait(10000)
                   ? int(received("assetAdd").size() + received("meetingInfoUpdate").size())
                   : -1;
    }

private slots:
    void init()
    {
        prompt = std::make_unique<ScriptedPrompt>();
        harness = std::make_unique<InfoHarness>();
        QVERIFY2(harness->error().isEmpty(), qPrintable(harness->error()));
        QVERIFY(harness->signIn(QStringLiteral("anna")));
        window = std::make_unique<QWidget>();
        service =
            newZeltClient<ZeltMeetingServiceApi>(harness->sim.mainServiceUrl().toString(),
                                                 QString(), ZeltDefaultHeaders::Json, window.get());
        service->setBearerToken(harness->login.accessToken);
        exchange = std::make_unique<ComponentsExchange>(service, window.get());
    }
    void cleanup()
    {
        closeOpenDialogs();
        exchange.reset();
        window.reset();
        harness.reset();
        prompt.reset();
    }

    void writerKeepsTheChosenKinds_data()
    {
        QTest::addColumn<ComponentChoices>("choices");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QList<int>>("assetIds");
        QTest::addColumn<QList<int>>("urlIds");
        QTest::newRow("all") << ComponentChoices{}
                             << QStringList{"assetbundles", "assets", "spawnpoints", "urls"}
                             << QList<int>{1} << QList<int>{22000, 22003};
        QTest::newRow("placeholders as assets")
            << ComponentChoices{true, false, false, false} << QStringList{"assets"}
            << QList<int>{1, 22000, 22003} << QList<int>{};
        QTest::newRow("placeholders only")
            << ComponentChoices{false, true, false, false} << QStringList{"urls"} << QList<int>{}
            << QList<int>{22000, 22003};
    }
    void writerKeepsTheChosenKinds()
    {
        QFETCH(ComponentChoices, choices);
        QFETCH(QStringList, members);
        QFETCH(QList<int>, assetIds);
        QFETCH(QList<int>, urlIds);
        const QJsonObject file =
            QJsonDocument::fromJson(ComponentsFile::write(ZeltMeetingInfo(Rich), choices)).object();
        QCOMPARE(file.keys(), members);
        for (const auto &[member, expected] :
             {std::pair{"assets", assetIds}, std::pair{"urls", urlIds}}) {
            QList<int> ids;
            for (const QJsonValue &element : file.value(member).toArray())
                ids << element["Id"].toInt();
            QCOMPARE(ids, expected);
        }
        // Placeholders written as assets keep their geometry.
        if (!choices.urls && choices.assets)
            QCOMPARE(file["assets"][2]["Scale"]["x"].toDouble(), 2.0);
    }

    void writtenFileHoldsNoStorageDetails()
    {
        const QByteArray text = ComponentsFile::write(ZeltMeetingInfo(Rich), {});
        const QJsonObject file = QJsonDocument::fromJson(text).object();
        QCOMPARE(file["assets"][0].toObject().keys(),
                 (QStringList{"Id", "Mode", "Name", "Position", "StgRelPath"}));
        QCOMPARE(file["assets"][0]["StgRelPath"].toString(),
                 QStringLiteral("https://cloud.example/dav/a.fbx"));
        QCOMPARE(file["urls"][0].toObject().keys(),
                 (QStringList{"Id", "Mode", "Name", "StgRelPath"}));
        QCOMPARE(file["assetbundles"][0].toObject().keys(), (QStringList{"Id", "Mode", "Name"}));
        QCOMPARE(file["spawnpoints"][0].toObject().size(), 6);
        for (const char *secret : {"s3cret", "AKIA", "bkt", "host.example", "c0ffee", "sig="})
            QVERIFY2(!text.contains(secret), secret);
    }

    void importTakesWhatItCanUse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QStringList>("sent"); // "StgRelPath" of each asset to add
        QTest::addColumn<int>("bundles");      // -1: left as they are
        QTest::addColumn<int>("spawnPoints");  // -1: left as they are
        const auto row = [](const char *name, const char *json, bool parsed, QStringList sent = {},
                            int bundles = -1, int spawnPoints = -1) {
            QTest::newRow(name) << QByteArray(json) << parsed << sent << bundles << spawnPoints;
        };
        row("not JSON", "Vorel", false);
        row("truncated", R"({"assets": [{"Id": 1, "StgRelPath": "f"})", false);
        row("array", R"([{"Id": 1}])", false);
        row("empty object", "{}", true);
        row("members not arrays", R"({"assets": {"Id": 1}, "spawnpoints": 3})", true);
        row("elements not objects", R"({"assets": [1, "f", null, []]})", true);
        row("id as text", R"({"assets": [{"Id": "7", "StgRelPath": "f"}]})", true);
        row("id beyond 32 bits", R"({"assets": [{"Id": 4294967296, "StgRelPath": "f"}]})", true);
        row("name as array", R"({"assets": [{"Id": 7, "Name": ["n"], "StgRelPath": "f"}]})", true);
        row("position as text",
            R"({"urls": [{"Id": 22001, "StgRelPath": "u", "Position": {"x": "1"}}]})", true);
        // Beyond float's range an axis would be sent as infinity, which JSON writes as null.
        row("axis beyond float",
            R"({"assets": [{"StgRelPath": "a", "Rotation": {"y": 9e93}},
                {"StgRelPath": "b", "Rotation": {"y": 3e38}}]})",
            true, {"b"});
        row("file ids below the slots",
            R"({"assets": [{"Id": 21999, "StgRelPath": "a"}, {"Id": 22000, "StgRelPath": "b"},
                {"StgRelPath": "c"}]})",
            true, {"a", "c"});
        row("slot range",
            R"({"urls": [{"Id": 21999, "StgRelPath": "p"}, {"Id": 22005, "StgRelPath": "q"},
                {"Id": 23000, "StgRelPath": "r"}, {"Id": 23001, "StgRelPath": "s"}]})",
            true, {"q", "r"});
        row("names in any case, files first",
            R"({"URLS": [{"Id": 22005, "StgRelPath": "u"}], "Assets": [{"Id": 3, "StgRelPath": "f"}]})",
            true, {"f", "u"});
        row("bundles need an id", R"({"assetbundles": [{"Name": "x"}, {"Id": "AB-2"}, {"Id": 7}]})",
            true, {}, 1);
        row("spawn points need an id",
            R"({"spawnpoints": [{"Name": "a"}, {"Id": 1}, {"Id": "2"}]})", true, {}, -1, 1);
    }
    void importTakesWhatItCanUse()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, parsed);
        QFETCH(QStringList, sent);
        QFETCH(int, bundles);
        QFETCH(int, spawnPoints);
        const auto components = ComponentsFile::read(content);
        QCOMPARE(components.has_value(), parsed);
        if (!components)
            return;
        QStringList paths;
        for (const ZeltAsset &asset : components->assets)
            paths << asset.stgRelPath();
        QCOMPARE(paths, sent);
        QCOMPARE(components->assetBundles ? int(components->assetBundles->size()) : -1, bundles);
        QCOMPARE(components->spawnPoints ? int(components->spawnPoints->size()) : -1, spawnPoints);
    }

    void spawnPointsMergeById()
    {
        const auto points = ZeltMeetingInfo(R"({"spawnPoints": [{"Id": 2, "Name": "kept"},
            {"Id": 1, "Name": "old"}, {"Id": 3, "Name": "new"}]})")
                                .spawnPoints();
        QStringList names;
        for (const auto &point :
             ComponentsFile::mergeSpawnPoints(points.mid(0, 2), {points[2], points[1]}))
            names << QString::number(point.id()) + point.name();
        QCOMPARE(names, (QStringList{"1old", "2kept", "3new"}));
    }

    void exportWithSpawnPointsOnly()
    {
        QString title;
        chooseOnDialog({"chkAssets", "chkURLs", "chkAssetBundles"}, &title);
        prompt->answer(dir.filePath("acme.VRL"));
        exchange->exportMeeting(liveInfo("Acme01"));
        QCOMPARE(title, QStringLiteral("Export Meeting Acme01"));
        const QJsonObject file = fileObject(dir.filePath("acme.VRL.vrl"));
        QCOMPARE(file.keys(), QStringList{"spawnpoints"});
        QCOMPARE(file["spawnpoints"].toArray().size(), 2);
        QCOMPARE(prompt->texts(Kind::Information), QStringList{"Meeting components exported to " +
                                                               dir.filePath("acme.VRL.vrl") + "."});
    }

    void roundTripIntoAnEmptyMeeting()
    {
        chooseOnDialog({});
        prompt->answer(dir.filePath("acme01.vrl"));
        exchange->exportMeeting(liveInfo("Acme01"));
        prompt->answer(dir.filePath("acme01.vrl"));
        exchange->importInto(liveInfo("Acme02"));
        QTRY_COMPARE_WITH_TIMEOUT(received("assetAdd").size(), 3, 10000);
        // The info went first, so its asset list cannot drop the added assets.
        const auto all = harness->sim.received();
        const auto firstOf = [&all](const char *operation) {
            return std::find_if(all.begin(), all.end(),
                                [&](const auto &r) { return r.operation == operation; }) -
                   all.begin();
        };
        QVERIFY(firstOf("meetingInfoUpdate") < firstOf("assetAdd"));
        for (const QJsonObject &asset : received("assetAdd")) {
            QCOMPARE(asset["StgSize"].toInt(-1), 0);
            QVERIFY(!asset.contains("StgCredentials") && !asset.contains("StgHost"));
            if (asset["Id"].toInt() >= 22000)
                QCOMPARE(asset["Position"].toObject(), (QJsonObject{{"x", 0}, {"y", 0}, {"z", 0}}));
            else
                QCOMPARE(asset["Id"].toInt(-1), 0);
        }
        chooseOnDialog({});
        prompt->answer(dir.filePath("acme02.vrl"));
        exchange->exportMeeting(liveInfo("Acme02"));
        QCOMPARE(comparable(fileObject(dir.filePath("acme02.vrl"))),
                 comparable(fileObject(dir.filePath("acme01.vrl"))));
    }

    void importWaitsForTheAnswerToItsOwnInfoWrite()
    {
        // The import's info write is held unanswered; a mute's write on the same client is not.
        RecordingHttpServer peer;
        QVERIFY(peer.listen());
        peer.setHandler([](const RecordingHttpServer::Request &request) {
            auto reply = RecordingHttpServer::Reply::json("{}");
            reply.answer = !request.path().endsWith("/Acme02/info");
            return reply;
        });
        auto *client = newZeltClient<ZeltMeetingServiceApi>(peer.url(), QString(),
                                                            ZeltDefaultHeaders::Json, window.get());
        ComponentsExchange importer(client, window.get());
        const auto assetsSent = [&peer] {
            const auto requests = peer.requests();
            return std::count_if(requests.begin(), requests.end(),
                                 [](const auto &request) { return request.method == "POST"; });
        };
        QVERIFY(ComponentsFile::save(dir.filePath("rich.vrl"),
                                     ComponentsFile::write(ZeltMeetingInfo(Rich), {})));
        prompt->answer(dir.filePath("rich.vrl"));
        importer.importInto(ZeltMeetingInfo(R"({"meetingId": "Acme02"})"));
        QSignalSpy muted(client, &ZeltMeetingServiceApi::meetingInfoUpdateSignal);
        client->meetingInfoUpdate("Acme01", ZeltMeetingInfo());
        QVERIFY(muted.wait(10000));
        // Sent after the mute's answer, so answered after whatever that answer let through.
        QSignalSpy roundTrip(client, &ZeltMeetingServiceApi::meetingInfoSignal);
        client->meetingInfo("Acme01");
        QVERIFY(roundTrip.wait(10000));
        QCOMPARE(assetsSent(), 0);
        peer.answerHeld(RecordingHttpServer::Reply::json("{}"));
        QTRY_COMPARE_WITH_TIMEOUT(assetsSent(), 3, 10000);
    }

    void importOfTenThousandAssetsStaysWithinTheFileLimit()
    {
        // One request in flight per asset would need a socket each: far more than 256 files.
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit before = limit;
        limit.rlim_cur = qMin<rlim_t>(256, limit.rlim_max);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
        const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_NOFILE, &before); });

        constexpr int Count = 10000;
        QJsonArray assets;
        for (int index = 1; index <= Count; ++index)
            assets.append(
                QJsonObject{{"Id", index},
                            {"Name", QStringLiteral("part%1.fbx").arg(index)},
                            {"Mode", 0},
                            {"StgRelPath", QStringLiteral("parts/part%1.fbx").arg(index)}});
        const ZeltMeetingInfo many(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"meetingId", "M1"}, {"assets", assets}}).toJson()));
        QVERIFY(ComponentsFile::save(dir.filePath("many.vrl"), ComponentsFile::write(many, {})));
        // A plain peer: the stand-in's own bookkeeping is not what is measured here.
        RecordingHttpServer peer;
        QVERIFY(peer.listen());
        peer.setReply(RecordingHttpServer::Reply::json("{}"));
        auto *client = newZeltClient<ZeltMeetingServiceApi>(peer.url(), QString(),
                                                            ZeltDefaultHeaders::Json, window.get());
        ComponentsExchange importer(client, window.get());
        QSignalSpy added(client, &ZeltMeetingServiceApi::assetAddSignal);
        QSignalSpy failed(client, &ZeltMeetingServiceApi::assetAddSignalE);
        prompt->answer(dir.filePath("many.vrl"));
        importer.importInto(ZeltMeetingInfo(R"({"meetingId": "Acme02"})"));
        QTRY_COMPARE_WITH_TIMEOUT(added.size() + failed.size(), qsizetype(Count), 120000);
        QCOMPARE(failed.size(), 0);
    }

    void importFailuresSendNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // "-": no file at all
        QTest::addColumn<QStringList>("titles");
        const QStringList parsing{"Error parsing import file"};
        QTest::newRow("missing") << QByteArray("-") << QStringList{"Cannot open import file"};
        QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n") << parsing;
        QTest::newRow("too large")
            << QByteArray("{}").leftJustified(ComponentsFile::maximumFileSize + 1, ' ') << parsing;
        QTest::newRow("empty object") << QByteArray("{}") << QStringList();
    }
    void importFailuresSendNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, titles);
        const QString path = dir.filePath("import.vrl");
        QFile file(path);
        if (content != "-")
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        prompt->answer(path);
        exchange->importInto(liveInfo("Acme01"));
        QCOMPARE(prompt->titles(Kind::Critical), titles);
        QCOMPARE(writesAfterRoundTrip(), 0);
        QFile::remove(path);
    }

    void exportIntoUnwritableFolderSaysSo()
    {
        QTemporaryDir locked;
        chooseOnDialog({});
        prompt->answer(unwritableFolder(locked) + "/acme01.vrl");
        exchange->exportMeeting(liveInfo("Acme01"));
        QCOMPARE(prompt->texts(Kind::Critical), QStringList{"Export file could not be opened."});
        QVERIFY(prompt->texts(Kind::Information).isEmpty());
        QFile::setPermissions(locked.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_MAIN(TestComponentsFile)
#include "tst_componentsfile.moc"
