// How the protocol layer reads the services' replies: error documents into the SDK's numbered
// error types, and the success documents of S3 and STS.
#include "aws/AwsError.h"
#include "aws/S3Responses.h"
#include "aws/StsClient.h"

#include <QtTest>

using namespace Brenn_AWS::aws;

class tst_AwsReplies : public QObject
{
    Q_OBJECT

private slots:
    void xmlErrors_data();
    void xmlErrors();
    void jsonErrors_data();
    void jsonErrors();
    void transportErrorsAreNetworkConnectionErrors();
    void listPages();
    void truncatedPageWithoutTokenIsAnError();
    void multipartReplies();
    void completeCanFailInsideA200();
    void completeBodyListsPartsInOrder();
    void assumeRoleReply();
    void repliesThatWouldMisleadLaterRequests_data();
    void repliesThatWouldMisleadLaterRequests();
};

void tst_AwsReplies::xmlErrors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const auto s3Error = [](const char *code, const char *message) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>") + code +
               "</Code><Message>" + message +
               "</Message><Resource>/mybucket/myfoto.jpg</Resource>"
               "<RequestId>4442587FB7D0A2F9</RequestId></Error>";
    };
    QTest::newRow("NoSuchKey") << 404
                               << s3Error("NoSuchKey", "The resource you requested does not exist")
                               << 137 << "NoSuchKey"
                               << "The resource you requested does not exist";
    QTest::newRow("NoSuchBucket") << 404 << s3Error("NoSuchBucket", "gone") << 136 << "NoSuchBucket"
                                  << "gone";
    QTest::newRow("NoSuchUpload") << 404 << s3Error("NoSuchUpload", "u") << 138 << "NoSuchUpload"
                                  << "u";
    QTest::newRow("AccessDenied") << 403 << s3Error("AccessDenied", "no") << 15 << "AccessDenied"
                                  << "no";
    QTest::newRow("SignatureDoesNotMatch")
        << 403 << s3Error("SignatureDoesNotMatch", "sig") << 22 << "SignatureDoesNotMatch"
        << "sig";
    QTest::newRow("InvalidAccessKeyId")
        << 403 << s3Error("InvalidAccessKeyId", "k") << 23 << "InvalidAccessKeyId"
        << "k";
    QTest::newRow("SlowDown") << 503 << s3Error("SlowDown", "s") << 19 << "SlowDown"
                              << "s";
    QTest::newRow("InternalError") << 500 << s3Error("InternalError", "i") << 1 << "InternalError"
                                   << "i";
    QTest::newRow("unknown code") << 400 << s3Error("EntityTooSmall", "small") << 100
                                  << "EntityTooSmall"
                                  << "Unable to parse ExceptionName: EntityTooSmall Message: small";
    QTest::newRow("HEAD 404 without body") << 404 << QByteArray() << 16 << ""
                                           << "No response body.";
    QTest::newRow("HEAD 403 without body") << 403 << QByteArray() << 15 << ""
                                           << "No response body.";
    QTest::newRow("HEAD 412 without body") << 412 << QByteArray() << 100 << ""
                                           << "No response body.";
    QTest::newRow("query protocol error")
        << 403
        << QByteArray("<ErrorResponse xmlns=\"https://sts.amazonaws.com/doc/2011-06-15/\"><Error>"
                      "<Type>Sender</Type><Code>AccessDenied</Code><Message>User is not "
                      "authorized</Message></Error><RequestId>foo-id</RequestId></ErrorResponse>")
        << 15 << "AccessDenied"
        << "User is not authorized";
    QTest::newRow("ExpiredToken") << 400 << s3Error("ExpiredToken", "old") << 28 << "ExpiredToken"
                                  << "old";
    QTest::newRow("no error document, status decides")
        << 503 << QByteArray("<html>Service Unavailable</html>") << 12 << ""
        << "Unable to parse the error document of an HTTP 503 response.";
}

void tst_AwsReplies::xmlErrors()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const AwsError error = xmlError(status, body);
    QCOMPARE(error.type, type);
    QCOMPARE(error.exceptionName, name);
    QCOMPARE(error.message, message);
    QCOMPARE(error.httpStatus, status);
}

void tst_AwsReplies::jsonErrors_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("errorTypeHeader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("header names the error")
        << 400 << QByteArray("ThrottlingException:http://internal.amazon.com/coral/")
        << QByteArray(R"({"__type":"Other","Message":"slow down"})") << 13 << "ThrottlingException"
        << "slow down";
    QTest::newRow("namespaced __type")
        << 400 << QByteArray()
        << QByteArray(R"({"__type":"com.amazonaws.translate#UnrecognizedClientException",)"
                      R"("message":"The security token included in the request is invalid."})")
        << 17 << "UnrecognizedClientException"
        << "The security token included in the request is invalid.";
    QTest::newRow("service-specific name")
        << 400 << QByteArray()
        << QByteArray(R"({"__type":"UnsupportedLanguagePairException","Message":"xx to yy"})")
        << 100 << "UnsupportedLanguagePairException"
        << "Unable to parse ExceptionName: UnsupportedLanguagePairException Message: xx to yy";
    QTest::newRow("no type, status decides")
        << 500 << QByteArray() << QByteArray(R"({"Message":"boom"})") << 1 << ""
        << "boom";
    QTest::newRow("unparsable") << 400 << QByteArray() << QByteArray("<html/>") << 100 << ""
                                << "Failed to parse error payload: illegal value";
}

void tst_AwsReplies::jsonErrors()
{
    QFETCH(int, status);
    QFETCH(QByteArray, errorTypeHeader);
    QFETCH(QByteArray, body);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const AwsError error = jsonError(status, errorTypeHeader, body);
    QCOMPARE(error.type, type);
    QCOMPARE(error.exceptionName, name);
    QCOMPARE(error.message, message);
}

void tst_AwsReplies::transportErrorsAreNetworkConnectionErrors()
{
    const AwsError error = transportError(7, QStringLiteral("Couldn't connect to server"));
    QCOMPARE(error.type, 99);
    QCOMPARE(error.exceptionName, QString());
    QCOMPARE(error.message, QStringLiteral("curlCode: 7, Couldn't connect to server"));
    QCOMPARE(error.httpStatus, -1);
}

void tst_AwsReplies::listPages()
{
    const QByteArray body = R"(<?xml version="1.0" encoding="UTF-8"?>
<ListBucketResult xmlns="http://s3.amazonaws.com/doc/2006-03-01/">
  <Name>bucket</Name>
  <Prefix></Prefix>
  <NextContinuationToken>1ueGcxLPRx1Tr/XYExHnhbYLgveDs2J/wm36Hy4vbOwM=</NextContinuationToken>
  <KeyCount>2</KeyCount>
  <MaxKeys>1000</MaxKeys>
  <IsTruncated>true</IsTruncated>
  <Contents>
    <Key>happyface.jpg</Key>
    <LastModified>2014-11-21T19:40:05.000Z</LastModified>
    <ETag>&quot;70ee1738b6b21e2c8a43f3a5ab0eee71&quot;</ETag>
    <Size>11</Size>
    <StorageClass>STANDARD</StorageClass>
  </Contents>
  <Contents><Key> a &amp; b/</Key><ETag>"x"</ETag><Size>0</Size></Contents>
</ListBucketResult>)";
    const Outcome<ListPage> page = parseListObjectsV2(body);
    QVERIFY(page.isSuccess());
    QVERIFY(page.value().truncated);
    QCOMPARE(page.value().nextContinuationToken,
             QStringLiteral("1ueGcxLPRx1Tr/XYExHnhbYLgveDs2J/wm36Hy4vbOwM="));
    QCOMPARE(page.value().objects.size(), 2);
    QCOMPARE(page.value().objects.at(0).key, QStringLiteral("happyface.jpg"));
    QCOMPARE(page.value().objects.at(0).eTag,
             QStringLiteral("\"70ee1738b6b21e2c8a43f3a5ab0eee71\""));
    QCOMPARE(page.value().objects.at(0).size, 11);
    // Keys are kept exactly, blanks included.
    QCOMPARE(page.value().objects.at(1).key, QStringLiteral(" a & b/"));
}

void tst_AwsReplies::truncatedPageWithoutTokenIsAnError()
{
    const Outcome<ListPage> page =
        parseListObjectsV2("<ListBucketResult><IsTruncated>true</IsTruncated></ListBucketResult>");
    QVERIFY(!page.isSuccess());
    QCOMPARE(page.error().type, 100);
}

void tst_AwsReplies::multipartReplies()
{
    const Outcome<QString> uploadId = parseInitiateMultipartUpload(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InitiateMultipartUploadResult "
        "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Bucket>example-bucket</"
        "Bucket><Key>example-object</Key><UploadId>VXBsb2FkIElEIGZvciA2aWWpbmcncyBteS1tb3ZpZS5tMnRz"
        "IHVwbG9hZA</UploadId></InitiateMultipartUploadResult>");
    QVERIFY(uploadId.isSuccess());
    QCOMPARE(uploadId.value(),
             QStringLiteral("VXBsb2FkIElEIGZvciA2aWWpbmcncyBteS1tb3ZpZS5tMnRzIHVwbG9hZA"));

    // S3 may send blanks ahead of the document while it assembles the object.
    const Outcome<QString> eTag = parseCompleteMultipartUpload(
        "   \n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CompleteMultipartUploadResult "
        "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Location>http://Example-Bucket.s3."
        "amazonaws.com/Example-Object</Location><Bucket>Example-Bucket</Bucket><Key>Example-Object"
        "</Key><ETag>\"3858f62230ac3c915f300c664312c11f-9\"</ETag></"
        "CompleteMultipartUploadResult>");
    QVERIFY(eTag.isSuccess());
    QCOMPARE(eTag.value(), QStringLiteral("\"3858f62230ac3c915f300c664312c11f-9\""));

    QVERIFY(!parseInitiateMultipartUpload("not xml").isSuccess());
    QVERIFY(!parseInitiateMultipartUpload("<Other/>").isSuccess());
}

void tst_AwsReplies::completeCanFailInsideA200()
{
    const Outcome<QString> eTag = parseCompleteMultipartUpload(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error>\n  <Code>InternalError</Code>\n  "
        "<Message>We encountered an internal error. Please try again.</Message>\n  "
        "<RequestId>656c76696e6727732072657175657374</RequestId>\n</Error>");
    QVERIFY(!eTag.isSuccess());
    QCOMPARE(eTag.error().type, 1);
    QCOMPARE(eTag.error().exceptionName, QStringLiteral("InternalError"));
    QCOMPARE(eTag.error().message,
             QStringLiteral("We encountered an internal error. Please try again."));
}

void tst_AwsReplies::completeBodyListsPartsInOrder()
{
    const QByteArray body =
        completeMultipartUploadBody({{1, QStringLiteral("\"a54357aff0632cce46d942af68356b38\"")},
                                     {2, QStringLiteral("\"0c78aef83f66abc1fa1e8477f296d394\"")}});
    QCOMPARE(body.trimmed(),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<CompleteMultipartUpload "
                        "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
                        "<Part><ETag>&quot;a54357aff0632cce46d942af68356b38&quot;</ETag>"
                        "<PartNumber>1</PartNumber></Part>"
                        "<Part><ETag>&quot;0c78aef83f66abc1fa1e8477f296d394&quot;</ETag>"
                        "<PartNumber>2</PartNumber></Part>"
                        "</CompleteMultipartUpload>"));
}

void tst_AwsReplies::assumeRoleReply()
{
    // The documentation's sample, whose token and secret are wrapped across lines.
    const QByteArray body =
        R"(<AssumeRoleResponse xmlns="https://sts.amazonaws.com/doc/2011-06-15/">
<AssumeRoleResult>
<Credentials>
  <SessionToken>
   AQoDYXdzEPT//////////wEXAMPLEtc764bNrC9SAPBSM22wDOk4x4HIZ8j4FZTwdQW
   LWsKWHGBuFqwAeMicRXmxfpSPfIeoIYRqTflfKD8YUuwthAx7mSEI/qkPpKPi/kMcGd
  </SessionToken>
  <SecretAccessKey>
   wJalrXUtnFEMI/K7MDENG/bPxRfiCYzEXAMPLEKEY
  </SecretAccessKey>
  <Expiration>2019-07-15T23:28:33.359Z</Expiration>
  <AccessKeyId>AKIAIOSFODNN7EXAMPLE</AccessKeyId>
</Credentials>
<AssumedRoleUser>
  <Arn>arn:aws:sts::123456789012:assumed-role/demo/John</Arn>
  <AssumedRoleId>ARO123EXAMPLE123:John</AssumedRoleId>
</AssumedRoleUser>
<PackedPolicySize>8</PackedPolicySize>
</AssumeRoleResult>
<ResponseMetadata>
<RequestId>c6104cbe-af31-11e0-8154-cbc7ccf896c7</RequestId>
</ResponseMetadata>
</AssumeRoleResponse>)";
    const Outcome<AssumedRole> role = parseAssumeRoleResponse(body);
    QVERIFY(role.isSuccess());
    QCOMPARE(role.value().accessKeyId, QStringLiteral("AKIAIOSFODNN7EXAMPLE"));
    QCOMPARE(role.value().secretAccessKey,
             QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYzEXAMPLEKEY"));
    QCOMPARE(role.value().sessionToken,
             QStringLiteral("AQoDYXdzEPT//////////wEXAMPLEtc764bNrC9SAPBSM22wDOk4x4HIZ8j4FZTwdQW"
                            "LWsKWHGBuFqwAeMicRXmxfpSPfIeoIYRqTflfKD8YUuwthAx7mSEI/qkPpKPi/kMcGd"));
    QCOMPARE(role.value().expiration, QStringLiteral("2019-07-15T23:28:33.359Z"));
    QCOMPARE(role.value().assumedRoleId, QStringLiteral("ARO123EXAMPLE123:John"));
    QCOMPARE(role.value().arn, QStringLiteral("arn:aws:sts::123456789012:assumed-role/demo/John"));

    QVERIFY(!parseAssumeRoleResponse("<AssumeRoleResponse/>").isSuccess());
}

// Replies that parse as XML but carry nothing a later request could use: a size that is no byte
// count, an upload without id, credentials without their key pair.
void tst_AwsReplies::repliesThatWouldMisleadLaterRequests_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<QByteArray>("body");
    const auto listing = [](const char *size) {
        return QByteArray("<ListBucketResult><Contents><Key>a</Key><Size>") + size +
               "</Size></Contents></ListBucketResult>";
    };
    QTest::newRow("negative size") << 0 << listing("-1");
    QTest::newRow("size not a number") << 0 << listing("12kB");
    QTest::newRow("size missing") << 0 << listing("");
    QTest::newRow("empty upload id")
        << 1
        << QByteArray("<InitiateMultipartUploadResult><UploadId> </UploadId>"
                      "</InitiateMultipartUploadResult>");
    QTest::newRow("no secret key")
        << 2
        << QByteArray("<AssumeRoleResponse><AssumeRoleResult><Credentials><AccessKeyId>A"
                      "</AccessKeyId></Credentials></AssumeRoleResult></AssumeRoleResponse>");
}

void tst_AwsReplies::repliesThatWouldMisleadLaterRequests()
{
    QFETCH(int, reply);
    QFETCH(QByteArray, body);
    const bool accepted = reply == 0   ? parseListObjectsV2(body).isSuccess()
                          : reply == 1 ? parseInitiateMultipartUpload(body).isSuccess()
                                       : parseAssumeRoleResponse(body).isSuccess();
    QVERIFY(!accepted);
}

QTEST_GUILESS_MAIN(tst_AwsReplies)
#include "tst_aws_replies.moc"
