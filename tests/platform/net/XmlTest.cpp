/*
 * Checks XML reading at two levels: parsing text or a file directly, and parsing the body of an
 * HTTP reply. A direct parse gives a result that tests as true with a document, or as false with a
 * reason in its error text. For replies, expectXml turns a document reader and a failure handler
 * into the callbacks of a request, and a fake client on a loop supplies the answer. The reply
 * tests all go through one fetch helper, which counts what each handler received.
 */
#include "platform/net/Xml.h"

#include <gtest/gtest.h>

#include "platform/net/FakeHttpClient.h"

namespace {

using platform::HttpFailureKind;
using platform::HttpMethod;
using Response = platform::FakeHttpClient::Response;

TEST(XmlTest, ReadsADocumentAndItsNodes) {
    auto parsed =
        platform::parseXml(R"(<?xml version="1.0"?><gameSetting androidversion="4.5.0"><a>x</a></gameSetting>)");
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_STREQ(parsed.document->root().name(), "gameSetting");
    EXPECT_STREQ(parsed.document->root().attribute("androidversion").value(), "4.5.0");
    EXPECT_STREQ(parsed.document->root().child("a").text().get(), "x");
}

TEST(XmlTest, MalformedTextIsRefusedWithAReason) {
    // Being well formed takes more than balanced tags: the empty text and the lone XML declaration
    // are refused because they have no root element.
    for (const char* text : {"<a><b></a>", "", "just text", "<a>", "<a x='1></a>", "<?xml version='1.0'?>"}) {
        SCOPED_TRACE(text);
        auto parsed = platform::parseXml(text);
        EXPECT_FALSE(parsed);
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(XmlTest, AMissingFileIsRefused) {
    auto parsed = platform::loadXmlFile("/nonexistent/xml/nodges.xml");
    EXPECT_FALSE(parsed);
    EXPECT_NE(parsed.error.find("nodges.xml"), std::string::npos);
}

class XmlReplyTest : public testing::Test {
protected:
    struct Outcome {
        int documents = 0;
        int failures = 0;
        std::string root;
        platform::HttpFailure failure;
    };
    // Runs one whole request and returns what the handlers saw. Both handlers write to the local
    // out by reference, so the reply has to arrive before this returns. The canned responses have
    // no delay, and advancing by 0 is enough to deliver them.
    Outcome fetch(Response response) {
        http.route(HttpMethod::Get, "http://web/orvanta/xml/gameSetting.xml", std::move(response));
        Outcome out;
        http.get("http://web/orvanta/xml/gameSetting.xml", {}, owner.token(),
                 platform::expectXml(
                     [&out](const platform::XmlDocument& doc) {
                         ++out.documents;
                         out.root = doc.root().name();
                     },
                     [&out](const platform::HttpFailure& f) {
                         ++out.failures;
                         out.failure = f;
                     }));
        loop.advance(0);
        return out;
    }

    platform::Loop loop;
    platform::FakeHttpClient http{loop};
    platform::Lifetime owner;
};

TEST_F(XmlReplyTest, AWellFormedReplyReachesTheReader) {
    const Outcome out = fetch(Response::text("<gameSetting/>"));
    EXPECT_EQ(out.documents, 1);
    EXPECT_EQ(out.failures, 0);
    EXPECT_EQ(out.root, "gameSetting");
}

TEST_F(XmlReplyTest, AMalformedReplyIsAFailureOfItsRequest) {
    const Outcome out = fetch(Response::text("<gameSetting><item></gameSetting>"));
    EXPECT_EQ(out.documents, 0);
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Malformed);
    // The transfer itself succeeded, so the failure keeps status 200; only its kind tells that the
    // body could not be read.
    EXPECT_EQ(out.failure.status, 200);
}

// The status decides before the body does: a readable error page must not reach the reader as if
// it were the document asked for.
TEST_F(XmlReplyTest, AnErrorStatusIsAFailureEvenWithAWellFormedBody) {
    const Outcome out = fetch(Response::text("<error/>", 500));
    EXPECT_EQ(out.documents, 0);
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Status);
}

}  // namespace
