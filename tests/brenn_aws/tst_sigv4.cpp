// The signer against AWS's published SigV4 test suite and the S3 examples of the AWS
// documentation.
#include "aws/Signer.h"

#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

using namespace Brenn_AWS::aws;

namespace {

QString suiteDir()
{
    return TestPaths::sourceDir() + QStringLiteral("/tests/brenn_aws/sigv4-suite");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// A suite request file: request line, headers (a folded line is another value of the same
// header), blank line, body.
struct SuiteRequest
{
    HttpRequest request;
    QByteArray body;
};

SuiteRequest parseRequestFile(const QByteArray &text)
{
    SuiteRequest parsed;
    const qsizetype bodyStart = text.indexOf("\n\n");
    const QList<QByteArray> lines = (bodyStart < 0 ? text : text.left(bodyStart)).split('\n');
    if (bodyStart >= 0)
        parsed.body = text.mid(bodyStart + 2);
    const QList<QByteArray> requestLine = lines.first().split(' ');
    parsed.request.method = requestLine.first();
    // The target may hold blanks ("/example space/"): everything up to " HTTP/1.1".
    const QByteArray target = lines.first().mid(requestLine.first().size() + 1).chopped(9);
    const qsizetype question = target.indexOf('?');
    parsed.request.path = question < 0 ? target : target.left(question);
    if (question >= 0) {
        for (const QByteArray &pair : target.mid(question + 1).split('&')) {
            const qsizetype equals = pair.indexOf('=');
            parsed.request.addQuery(equals < 0 ? pair : pair.left(equals),
                                    equals < 0 ? QByteArray() : pair.mid(equals + 1));
        }
    }
    QByteArray lastName;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith(' ') || line.startsWith('\t')) {
            parsed.request.headers.append({lastName, line});
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        lastName = line.left(colon);
        if (lastName.compare("host", Qt::CaseInsensitive) == 0)
            parsed.request.host = line.mid(colon + 1);
        parsed.request.headers.append({lastName, line.mid(colon + 1)});
    }
    return parsed;
}

SigningParameters suiteParameters(const QString &sessionToken = {})
{
    return SigningParameters{Credentials{QStringLiteral("AKIDEXAMPLE"),
                                         QStringLiteral("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY"),
                                         sessionToken},
                             QStringLiteral("us-east-1"), QStringLiteral("service"),
                             QDateTime(QDate(2015, 8, 30), QTime(12, 36, 0), Qt::UTC), false};
}

const QString suiteToken = QStringLiteral(
    "AQoDYXdzEPT//////////"
    "wEXAMPLEtc764bNrC9SAPBSM22wDOk4x4HIZ8j4FZTwdQWLWsKWHGBuFqwAeMicRXmxfpSPfIeoIYRqTflfKD8YUuwthA"
    "x7mSEI/qkPpKPi/kMcGdQrmGdeehM4IC1NtBmUpp2wUE8phUZampKsburEDy0KPkyQDYwT7WZ0wq5VSXDvp75YU9HFvlRd"
    "8Tx6q6fE8YQcHNVXAkiY9q6d+xo0rKwT38xVqr7ZD0u0iPPkUL64lIZbqBAz+"
    "scqKmlzm8FDrypNC9Yjc8fPOLn9FX9KSYv"
    "KTr4rvx3iSIlTJabIQwj2ICCR/oLxBA==");

} // namespace

class tst_SigV4 : public QObject
{
    Q_OBJECT

private slots:
    void suiteCase_data();
    void suiteCase();
    void s3PathsAreSignedAsTheyStand_data();
    void s3PathsAreSignedAsTheyStand();
    void sessionTokenIsSignedAsHeader();
    void resigningReplacesTheOldAuthorization();
    void uriEncodingKeepsOnlyUnreservedBytes();
    void s3DocumentationExamples();
};

void tst_SigV4::suiteCase_data()
{
    QTest::addColumn<QString>("caseDir");
    QTest::addColumn<bool>("normalizePath");
    QVERIFY2(QDir(suiteDir()).exists(), qPrintable(suiteDir()));
    QDirIterator cases(suiteDir(), {QStringLiteral("*.req")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int count = 0;
    while (cases.hasNext()) {
        const QFileInfo request(cases.next());
        const QString name = request.completeBaseName();
        const bool pathCase = request.path().contains(QLatin1String("normalize-path"));
        // Cases without dot segments or double slashes sign the same either way; the path cases
        // apply only to services that normalise.
        QTest::addRow("%s normalised", qPrintable(name)) << request.path() << true;
        if (!pathCase)
            QTest::addRow("%s as-is", qPrintable(name)) << request.path() << false;
        ++count;
    }
    QCOMPARE(count, 31);
}

void tst_SigV4::suiteCase()
{
    QFETCH(QString, caseDir);
    QFETCH(bool, normalizePath);
    const QString base = caseDir + QLatin1Char('/') + QFileInfo(caseDir).fileName();
    SuiteRequest suite = parseRequestFile(readFile(base + QLatin1String(".req")));
    SigningParameters parameters = suiteParameters();
    parameters.normalizePath = normalizePath;
    const QByteArray payloadHash = sha256Hex(suite.body);

    const QByteArray canonical = sigv4::canonicalRequest(suite.request, payloadHash, normalizePath);
    QCOMPARE(canonical, readFile(base + QLatin1String(".creq")));
    QCOMPARE(sigv4::stringToSign(canonical, parameters), readFile(base + QLatin1String(".sts")));

    signRequest(suite.request, payloadHash, parameters);
    QCOMPARE(suite.request.header("Authorization"), readFile(base + QLatin1String(".authz")));
}

void tst_SigV4::s3PathsAreSignedAsTheyStand_data()
{
    QTest::addColumn<QByteArray>("rawPath");
    QTest::addColumn<QByteArray>("canonicalUri");
    QTest::newRow("double slashes") << QByteArray("//example//") << QByteArray("//example//");
    QTest::newRow("dot segments") << QByteArray("/example1/example2/../..")
                                  << QByteArray("/example1/example2/../..");
    QTest::newRow("single dot") << QByteArray("/./example") << QByteArray("/./example");
    QTest::newRow("blank") << QByteArray("/example space/") << QByteArray("/example%20space/");
    QTest::newRow("plus equals ampersand")
        << QByteArray("/bucket/a+b=c&d") << QByteArray("/bucket/a%2Bb%3Dc%26d");
    QTest::newRow("utf-8") << QByteArray("/bucket/\xc3\xa4") << QByteArray("/bucket/%C3%A4");
}

void tst_SigV4::s3PathsAreSignedAsTheyStand()
{
    QFETCH(QByteArray, rawPath);
    QFETCH(QByteArray, canonicalUri);
    QCOMPARE(sigv4::canonicalUri(rawPath, false), canonicalUri);
}

void tst_SigV4::sessionTokenIsSignedAsHeader()
{
    // post-vanilla signed with a session token must give post-sts-header-before.
    SuiteRequest suite =
        parseRequestFile(readFile(suiteDir() + QLatin1String("/post-vanilla/post-vanilla.req")));
    signRequest(suite.request, sha256Hex(suite.body), suiteParameters(suiteToken));
    QCOMPARE(suite.request.header("X-Amz-Security-Token"), suiteToken.toUtf8());
    QCOMPARE(suite.request.header("Authorization"),
             readFile(suiteDir() + QLatin1String("/post-sts-token/post-sts-header-before/"
                                                 "post-sts-header-before.authz")));
}

void tst_SigV4::resigningReplacesTheOldAuthorization()
{
    SuiteRequest suite =
        parseRequestFile(readFile(suiteDir() + QLatin1String("/get-vanilla/get-vanilla.req")));
    signRequest(suite.request, sha256Hex({}), suiteParameters());
    signRequest(suite.request, sha256Hex({}), suiteParameters());
    QCOMPARE(suite.request.header("Authorization"),
             readFile(suiteDir() + QLatin1String("/get-vanilla/get-vanilla.authz")));
}

void tst_SigV4::uriEncodingKeepsOnlyUnreservedBytes()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QByteArray encoded = uriEncode(all, false);
    QByteArray expected;
    for (int byte = 0; byte < 256; ++byte) {
        if (QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~")
                .contains(static_cast<char>(byte)))
            expected.append(static_cast<char>(byte));
        else
            expected.append('%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper());
    }
    QCOMPARE(encoded, expected);
    QCOMPARE(uriEncode("/a b/c/", true), QByteArray("/a%20b/c/"));
    QCOMPARE(uriEncode("/a b/c/", false), QByteArray("%2Fa%20b%2Fc%2F"));
}

void tst_SigV4::s3DocumentationExamples()
{
    // The GET Object and presigned URL examples of the S3 API reference (SigV4 header and query
    // authentication), virtual-hosted bucket "examplebucket".
    const SigningParameters parameters{
        Credentials{QStringLiteral("AKIAIOSFODNN7EXAMPLE"),
                    QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"),
                    {}},
        QStringLiteral("us-east-1"), QStringLiteral("s3"),
        QDateTime(QDate(2013, 5, 24), QTime(0, 0, 0), Qt::UTC), false};
    HttpRequest get;
    get.host = "examplebucket.s3.amazonaws.com";
    get.path = "/test.txt";
    get.setHeader("Range", "bytes=0-9");
    get.setHeader("x-amz-content-sha256", sha256Hex({}));
    signRequest(get, sha256Hex({}), parameters);
    QCOMPARE(get.header("Authorization"),
             QByteArray("AWS4-HMAC-SHA256 "
                        "Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
                        "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, "
                        "Signature="
                        "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"));

    HttpRequest presigned;
    presigned.host = "examplebucket.s3.amazonaws.com";
    presigned.path = "/test.txt";
    presignRequest(presigned, 86400, parameters);
    QCOMPARE(presigned.query.last().first, QByteArray("X-Amz-Signature"));
    QCOMPARE(presigned.query.last().second,
             QByteArray("aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404"));
}

QTEST_GUILESS_MAIN(tst_SigV4)
#include "tst_sigv4.moc"
