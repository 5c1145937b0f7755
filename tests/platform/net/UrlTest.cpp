/*
 * Checks the address helpers from single values up to whole addresses: percent encoding both ways,
 * adding query pairs, strict parsing, and shortening an address for traces. The host allow list
 * comes last because it judges the parsed result, not the text, so its cases pass through
 * parseWebUrl first. Most tests are tables of input and expected output, with the input attached
 * to each failure. The tests share no state and can run in any order.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include "platform/net/HostAllowList.h"

namespace {

using platform::HttpPairs;

struct EncodeCase {
    std::string text;
    std::string encoded;
};

TEST(UrlTest, PercentEncodingOfQueryValues) {
    // Each row is checked in both directions. Escapes stand for UTF-8 bytes, not letters, so the
    // five Arabic letters of the third row give ten escapes. The empty row matters for decoding:
    // it must succeed with an empty string, which differs from the empty result that marks a
    // refusal.
    const EncodeCase cases[] = {
        {"a b", "a%20b"},
        {"a&b=c", "a%26b%3Dc"},
        {"مرحبا", "%D9%85%D8%B1%D8%AD%D8%A8%D8%A7"},
        {"لاعب 1 & co=2", "%D9%84%D8%A7%D8%B9%D8%A8%201%20%26%20co%3D2"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"1+1%", "1%2B1%25"},
        {"/?#@:", "%2F%3F%23%40%3A"},
        {"line\nbreak", "line%0Abreak"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::percentEncode(c.text), c.encoded);
        EXPECT_EQ(platform::percentDecode(c.encoded), c.text);
    }
}

TEST(UrlTest, BrokenEscapesDoNotDecode) {
    // A lone percent sign, one digit instead of two, a digit that is not hexadecimal, and an
    // escape cut off by the end of the text.
    for (const char* broken : {"%", "%4", "%G0", "a%2"}) EXPECT_FALSE(platform::percentDecode(broken)) << broken;
    // A plus is a space only when asked for. The default must keep it, or text that holds a bare
    // plus would change on decoding.
    EXPECT_EQ(platform::percentDecode("a+b", /*plusIsSpace=*/true), "a b");
    EXPECT_EQ(platform::percentDecode("a+b"), "a+b");
}

TEST(UrlTest, QueryPairsAreAddedWhereTheyBelong) {
    struct Case {
        std::string url;
        HttpPairs pairs;
        std::string expected;
    };
    // The joining mark depends on what the address already has: a question mark if there is no
    // query, an ampersand after an existing one, and nothing more after a bare question mark. A
    // fragment stays last, so the pairs go in before it. No pairs leave the address as it was.
    const Case cases[] = {
        {"http://h/p", {}, "http://h/p"},
        {"http://h/pellunaMail.php",
         {{"to", "a@b.org"}, {"subject", "Hi & bye"}, {"message", "x=1"}},
         "http://h/pellunaMail.php?to=a%40b.org&subject=Hi%20%26%20bye&message=x%3D1"},
        {"http://h/p?x=1", {{"a", "b c"}}, "http://h/p?x=1&a=b%20c"},
        {"http://h/p?", {{"a", "1"}}, "http://h/p?a=1"},
        {"http://h/p#top", {{"a", "1"}}, "http://h/p?a=1#top"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::withQuery(c.url, c.pairs), c.expected) << c.url;
}

TEST(UrlTest, WebAddressesAreReadStrictly) {
    struct Good {
        std::string text, scheme, host;
        int port;
        std::string target;
        bool userInfo;
    };
    // Scheme and host come back in lower case, a missing port becomes 80 or 443 by scheme, and a
    // missing path becomes a slash even when a query follows. IPv6 brackets are not part of the
    // host. In the last row the name before the at sign is user information, so the host is what
    // follows it.
    const Good good[] = {
        {"http://127.0.0.1:8080/orvanta/xml/gameSetting.xml", "http", "127.0.0.1", 8080, "/orvanta/xml/gameSetting.xml",
         false},
        {"HTTPS://Pics.Example.org", "https", "pics.example.org", 443, "/", false},
        {"http://a.org?x=1", "http", "a.org", 80, "/?x=1", false},
        {"http://[::1]:81/x", "http", "::1", 81, "/x", false},
        {"http://allowed.org@evil.org/a.png", "http", "evil.org", 80, "/a.png", true},
    };
    for (const auto& g : good) {
        SCOPED_TRACE(g.text);
        auto url = platform::parseWebUrl(g.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme, g.scheme);
        EXPECT_EQ(url->host, g.host);
        EXPECT_EQ(url->port, g.port);
        EXPECT_EQ(url->target, g.target);
        EXPECT_EQ(url->hasUserInfo, g.userInfo);
    }
    // Ports must be whole numbers from 1 to 65535, so 0, 65536, "8o" and an empty port all fail.
    // Spaces, backslashes, percent escapes and non-ASCII bytes are refused instead of repaired.
    for (const char* bad : {"ftp://a.org/", "file:///etc/passwd", "http//a.org", "http://", "http://:80/",
                            "http://a b/", "http://a\\b@c/", "http://a:0/", "http://a:65536/", "http://a:8o/",
                            "http://a:/", "http://\xC3\xA9vil.org/", "http://a%2eb/", "http://[::1/", " http://a/"}) {
        EXPECT_FALSE(platform::parseWebUrl(bad)) << bad;
    }
}

TEST(UrlTest, TracesNeverShowQueriesOrUserInfo) {
    EXPECT_EQ(platform::redactedUrl("https://u:pw@web.example.org:8443/login.php?pass=secret#x"),
              "https://web.example.org:8443/login.php");
    // Shortening also has to work for a scheme that parseWebUrl refuses, so it cannot depend on a
    // successful parse.
    EXPECT_EQ(platform::redactedUrl("ftp://u:pw@host/x?pass=secret"), "ftp://host/x");
}

TEST(HostAllowListTest, HostsPortsAndSchemes) {
    // A bare host allows both schemes and any port, a host with a port allows that port alone, and
    // a full address keeps its https but not its path. The last two entries are malformed and
    // allow nothing, not even the host after the at sign.
    platform::HostAllowList hosts({"pics.example.org", "127.0.0.1:8080", "https://secure.example.org/ignored/path",
                                   "not a host", "user@sneaky.org"});
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://pics.example.org/a.png", true},
        {"https://PICS.example.org:444/a.png", true},
        {"http://127.0.0.1:8080/a.png", true},
        {"http://127.0.0.1:8081/a.png", false},
        {"http://127.0.0.1/a.png", false},
        {"https://secure.example.org/a.png", true},
        {"http://secure.example.org/a.png", false},
        {"http://evil.org/pics.example.org/a.png", false},
        {"http://pics.example.org.evil.org/a.png", false},
        {"http://sneaky.org/a.png", false},
    };
    for (const auto& c : cases) {
        auto url = platform::parseWebUrl(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(hosts.allows(*url), c.allowed) << c.url;
    }
    EXPECT_TRUE(platform::HostAllowList().empty());
}

}  // namespace
