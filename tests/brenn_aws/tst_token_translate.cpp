// Token_Service and Translate against a local stand-in that answers in the services' own wire
// formats.
#include "StorageTestSupport.h"

#include "RecordingHttpServer.h"

#include <Brenn_AWS/Token_Service.h>
#include <Brenn_AWS/Translate.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>

using namespace Brenn_AWS;
using StorageTest::thrownBy;

namespace {

QByteArray assumeRoleReply(const QByteArray &expiration)
{
    return "<AssumeRoleResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
           "<AssumeRoleResult><SourceIdentity>Alice</SourceIdentity><AssumedRoleUser>"
           "<Arn>arn:aws:sts::123456789012:assumed-role/demo/TestAR</Arn>"
           "<AssumedRoleId>ARO123EXAMPLE123:TestAR</AssumedRoleId></AssumedRoleUser>"
           "<Credentials><AccessKeyId>ASIAIOSFODNN7EXAMPLE</AccessKeyId>"
           "<SecretAccessKey>wJalrXUtnFEMI/K7MDENG/bPxRfiCYzEXAMPLEKEY</SecretAccessKey>"
           "<SessionToken>IQoJb3JpZ2luX2VjEOz////////////////////wEXAMPLE==</SessionToken>"
           "<Expiration>" +
           expiration +
           "</Expiration></Credentials><PackedPolicySize>6</PackedPolicySize>"
           "</AssumeRoleResult><ResponseMetadata><RequestId>c6104cbe-af31-11e0-8154-"
           "cbc7ccf896c7</RequestId></ResponseMetadata></AssumeRoleResponse>";
}

QUrlQuery formOf(const RecordingHttpServer::Request &request)
{
    return QUrlQuery(QString::fromUtf8(request.body));
}

// Sets environment variables for one scope and restores them after.
class ScopedEnvironment
{
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char *, QByteArray>> values)
    {
        for (const auto &[name, value] : values) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto &saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

} // namespace

class tst_TokenTranslate : public QObject
{
    Q_OBJECT

private slots:
    void assumeRoleSingleUser();
    void assumeRoleMultiUser();
    void assumeRoleModes();
    void assumeRoleFailure();
    void assumeRoleFromTheEnvironment();
    void translateWithAndWithoutSource();
    void translateFailure();
    void translateFromTheSharedCredentialsFile();
    void translateWithoutCredentials();
};

void tst_TokenTranslate::assumeRoleSingleUser()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    server.addReply(200, assumeRoleReply("2024-05-06T12:34:56.789Z"));
    Token_Service sts(MinIO, server.url(), QStringLiteral("AKID"), QStringLiteral("SECRET"));
    const STSInfo info = sts.AssumeRole(QStringLiteral("arn:aws:iam::123456789012:role/demo"),
                                        QStringLiteral("TestAR"), QString());
    QCOMPARE(info.accessKeyId, QStringLiteral("ASIAIOSFODNN7EXAMPLE"));
    QCOMPARE(info.secretAccessKey, QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYzEXAMPLEKEY"));
    QCOMPARE(info.sessionToken,
             QStringLiteral("IQoJb3JpZ2luX2VjEOz////////////////////wEXAMPLE=="));
    QCOMPARE(info.assumedRoleId, QStringLiteral("ARO123EXAMPLE123:TestAR"));
    QCOMPARE(info.arn, QStringLiteral("arn:aws:sts::123456789012:assumed-role/demo/TestAR"));
    // Cut to the second, in UTC.
    QCOMPARE(info.expiration, QDateTime(QDate(2024, 5, 6), QTime(12, 34, 56), Qt::UTC));
    QCOMPARE(info.expiration.timeSpec(), Qt::UTC);
    QCOMPARE(info.expiration.time().msec(), 0);

    const auto request = server.requests().first();
    QCOMPARE(formOf(request).queryItemValue(QStringLiteral("Action")),
             QStringLiteral("AssumeRole"));
    QVERIFY(!formOf(request).hasQueryItem(QStringLiteral("Policy")));
    QVERIFY(request.header("X-Amz-Security-Token").isNull());
    QVERIFY(request.header("Authorization").startsWith("AWS4-HMAC-SHA256 Credential=AKID/"));
    QVERIFY(request.header("Authorization").contains("/eu-central-1/sts/aws4_request"));
}

void tst_TokenTranslate::assumeRoleMultiUser()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    server.addReply(200, assumeRoleReply("2030-01-02T03:04:05Z"));
    Token_Service sts;
    const QString policy = QStringLiteral(R"({"Version":"2012-10-17","Statement":[]})");
    const STSInfo info =
        sts.AssumeRole(MinIO, server.url(), QStringLiteral("OTHER"), QStringLiteral("SECRET"),
                       QStringLiteral("arn:role"), QStringLiteral("s"), policy);
    QCOMPARE(info.expiration, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const auto request = server.requests().first();
    QCOMPARE(formOf(request).queryItemValue(QStringLiteral("Policy"), QUrl::FullyDecoded), policy);
    QVERIFY(request.header("Authorization").contains("Credential=OTHER/"));
}

void tst_TokenTranslate::assumeRoleModes()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    Token_Service single(MinIO, server.url(), QStringLiteral("AKID"), QStringLiteral("SECRET"));
    Token_Service multi;
    const QAWSException wrongForSingle = thrownBy([&] {
        single.AssumeRole(MinIO, server.url(), QStringLiteral("A"), QStringLiteral("S"),
                          QStringLiteral("arn"), QStringLiteral("s"), QString());
    });
    QCOMPARE(wrongForSingle.code, 188);
    QCOMPARE(wrongForSingle.message, QStringLiteral("Not in Multi User mode!"));
    const QAWSException wrongForMulti =
        thrownBy([&] { multi.AssumeRole(QStringLiteral("arn"), QStringLiteral("s"), QString()); });
    QCOMPARE(wrongForMulti.code, 187);
    QCOMPARE(wrongForMulti.name, QStringLiteral("Wrong Mode!"));
    QCOMPARE(server.requests().size(), 0);
}

void tst_TokenTranslate::assumeRoleFailure()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    server.addReply(403, "<ErrorResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\">"
                         "<Error><Type>Sender</Type><Code>AccessDenied</Code><Message>User: "
                         "arn:aws:iam::123456789012:user/X is not authorized to perform: "
                         "sts:AssumeRole</Message></Error><RequestId>r</RequestId>"
                         "</ErrorResponse>");
    Token_Service sts(MinIO, server.url(), QStringLiteral("AKID"), QStringLiteral("SECRET"));
    const QAWSException denied =
        thrownBy([&] { sts.AssumeRole(QStringLiteral("arn"), QStringLiteral("s"), QString()); });
    QCOMPARE(denied.code, 15);
    QCOMPARE(denied.name, QStringLiteral("AccessDenied"));
    QVERIFY(denied.message.startsWith(QLatin1String("User: arn:aws:iam::123456789012:user/X")));
}

void tst_TokenTranslate::assumeRoleFromTheEnvironment()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    RecordingHttpServer unused(RecordingHttpServer::OnOwnThread);
    server.addReply(200, assumeRoleReply("2030-01-02T03:04:05Z"));
    // The service's own variable wins over the general one.
    const ScopedEnvironment environment{{"AWS_ENDPOINT_URL_STS", server.url().toUtf8()},
                                        {"AWS_ENDPOINT_URL", unused.url().toUtf8()},
                                        {"AWS_REGION", "eu-north-1"}};
    Token_Service sts(AWS, QString(), QStringLiteral("AKID"), QStringLiteral("SECRET"));
    sts.AssumeRole(QStringLiteral("arn"), QStringLiteral("s"), QString());
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(unused.requests().size(), 0);
    QVERIFY(server.requests().first().header("Authorization").contains("/eu-north-1/sts/"));
}

void tst_TokenTranslate::translateWithAndWithoutSource()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    server.addReply(
        200,
        R"({"TranslatedText":"¡Hola, mundo!","SourceLanguageCode":"en","TargetLanguageCode":"es"})");
    server.addReply(
        200, R"({"TranslatedText":"Bonjour","SourceLanguageCode":"de","TargetLanguageCode":"fr"})");
    const ScopedEnvironment environment{{"AWS_ENDPOINT_URL", server.url().toUtf8()},
                                        {"AWS_ENDPOINT_URL_TRANSLATE", QByteArray()},
                                        {"AWS_REGION", "eu-west-1"},
                                        {"AWS_ACCESS_KEY_ID", "AKIDTRANSLATE"},
                                        {"AWS_SECRET_ACCESS_KEY", "secret"},
                                        {"AWS_SESSION_TOKEN", "token"}};
    Translate translate;
    QString result;
    translate.TranslateText(QStringLiteral("en"), QStringLiteral("Hello, world!"),
                            QStringLiteral("es"), result);
    QCOMPARE(result, QStringLiteral("¡Hola, mundo!"));
    translate.TranslateText(QStringLiteral("Guten Tag"), QStringLiteral("fr"), result);
    QCOMPARE(result, QStringLiteral("Bonjour"));

    const auto requests = server.requests();
    const QJsonObject first = QJsonDocument::fromJson(requests.at(0).body).object();
    const QJsonObject second = QJsonDocument::fromJson(requests.at(1).body).object();
    QCOMPARE(first.value(QStringLiteral("SourceLanguageCode")).toString(), QStringLiteral("en"));
    QCOMPARE(first.value(QStringLiteral("Text")).toString(), QStringLiteral("Hello, world!"));
    QVERIFY(!second.contains(QStringLiteral("SourceLanguageCode")));
    QCOMPARE(second.value(QStringLiteral("TargetLanguageCode")).toString(), QStringLiteral("fr"));
    for (const auto &request : requests) {
        QVERIFY(request.header("Authorization").contains("Credential=AKIDTRANSLATE/"));
        QVERIFY(request.header("Authorization").contains("/eu-west-1/translate/aws4_request"));
        QCOMPARE(request.header("X-Amz-Security-Token"), QByteArray("token"));
    }
}

void tst_TokenTranslate::translateFailure()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    server.addReply(
        400,
        R"({"__type":"com.amazonaws.translate.v20170701#UnsupportedLanguagePairException","Message":"Unsupported language pair: xx to es","SourceLanguageCode":"xx","TargetLanguageCode":"es"})");
    server.addReply(
        400, R"({"Message":"Rate exceeded"})",
        {{"X-Amzn-ErrorType", "ThrottlingException:http://internal.amazon.com/coral/"}});
    const ScopedEnvironment environment{{"AWS_ENDPOINT_URL_TRANSLATE", server.url().toUtf8()},
                                        {"AWS_ACCESS_KEY_ID", "AKID"},
                                        {"AWS_SECRET_ACCESS_KEY", "secret"}};
    Translate translate;
    QString result = QStringLiteral("untouched");
    const QAWSException unsupported = thrownBy([&] {
        translate.TranslateText(QStringLiteral("xx"), QStringLiteral("text"), QStringLiteral("es"),
                                result);
    });
    QCOMPARE(unsupported.code, 100);
    QCOMPARE(unsupported.name, QStringLiteral("UnsupportedLanguagePairException"));
    QCOMPARE(result, QStringLiteral("untouched"));
    const QAWSException throttled = thrownBy(
        [&] { translate.TranslateText(QStringLiteral("text"), QStringLiteral("es"), result); });
    QCOMPARE(throttled.code, 13);
    QCOMPARE(throttled.name, QStringLiteral("ThrottlingException"));
    QCOMPARE(throttled.message, QStringLiteral("Rate exceeded"));
}

void tst_TokenTranslate::translateFromTheSharedCredentialsFile()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    server.addReply(200, R"({"TranslatedText":"ok"})");
    QTemporaryDir folder;
    const QString credentials = folder.filePath(QStringLiteral("credentials"));
    QVERIFY(StorageTest::writeFile(credentials, "[default]\naws_access_key_id = AKIDDEFAULT\n"
                                                "aws_secret_access_key = s1\n\n[work]\n"
                                                "aws_access_key_id=AKIDWORK\n"
                                                "aws_secret_access_key=s2\n"));
    const ScopedEnvironment environment{{"AWS_ENDPOINT_URL_TRANSLATE", server.url().toUtf8()},
                                        {"AWS_ACCESS_KEY_ID", QByteArray()},
                                        {"AWS_SECRET_ACCESS_KEY", QByteArray()},
                                        {"AWS_SESSION_TOKEN", QByteArray()},
                                        {"AWS_SHARED_CREDENTIALS_FILE", credentials.toUtf8()},
                                        {"AWS_PROFILE", "work"}};
    Translate translate;
    QString result;
    translate.TranslateText(QStringLiteral("text"), QStringLiteral("de"), result);
    QCOMPARE(result, QStringLiteral("ok"));
    QVERIFY(server.requests().first().header("Authorization").contains("Credential=AKIDWORK/"));
}

void tst_TokenTranslate::translateWithoutCredentials()
{
    RecordingHttpServer server(RecordingHttpServer::OnOwnThread);
    const ScopedEnvironment environment{
        {"AWS_ENDPOINT_URL_TRANSLATE", server.url().toUtf8()},
        {"AWS_ACCESS_KEY_ID", QByteArray()},
        {"AWS_SECRET_ACCESS_KEY", QByteArray()},
        {"AWS_SHARED_CREDENTIALS_FILE", QDir::temp().filePath("no-such-credentials").toUtf8()}};
    Translate translate;
    QString result;
    const QAWSException missing = thrownBy(
        [&] { translate.TranslateText(QStringLiteral("text"), QStringLiteral("de"), result); });
    QCOMPARE(missing.code, 8);
    QCOMPARE(server.requests().size(), 0);
}

QTEST_GUILESS_MAIN(tst_TokenTranslate)
#include "tst_token_translate.moc"
