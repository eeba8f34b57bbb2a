#include "http/cookie_jar.h"
#include "http/http_object.h"
#include "http/url_parts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(UrlParts, SplitsEveryPart)
{
    struct Case {
        const char* url;
        std::array<const char*, 8> parts;
    } const cases[] = {
        {"https://u:p@h:8443/a/b?q=1#f", {"https", "u", "p", "h", "8443", "/a/b", "q=1", "f"}},
        {"http://h/a#frag", {"http", "", "", "h", "", "/a#frag", "", ""}},
        {"http://h:81", {"http", "", "", "h", "81", "", "", ""}},
        {"h/x?y", {"", "", "", "h", "", "/x", "y", ""}},
        {"http:\\\\h\\dir\\f", {"http", "", "", "h", "", "/dir/f", "", ""}},
        {"http:///x", {"http", "", "", "", "", "/x", "", ""}},
        {"http://user@h/", {"http", "user", "", "h", "", "/", "", ""}},
    };
    for (const auto& c : cases) {
        const http::url_parts parts(c.url);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(parts.part(i), c.parts[static_cast<std::size_t>(i)]) << c.url << " part " << i;
    }
}

TEST(UrlParts, OriginKeys)
{
    struct Case {
        const char* url;
        const char* key;
    } const cases[] = {
        {"https://h/x", "https://h:443"},   {"http://h:8080/x", "http://h:8080"}, {"http://h/x", "http://h:80"},
        {"HTTPS://h/x", "https://h:443"},   {"https://h:443/", "https://h:443"},  {"ftp://h/", "ftp://h:80"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::origin_key(c.url), c.key) << c.url;
}

class UrlCall : public http::url_call {
public:
    explicit UrlCall(std::string url) : http::url_call(std::move(url)) {}
};

TEST(UrlParts, CallUrlPartsComparesSchemeIgnoringCase)
{
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        uint16_t port;
        const char* path;
        bool tls;
        const char* key;
    } const cases[] = {
        {"HTTPS://h/x?q#f", true, "h", 443, "/x", true, "HTTPS://h"},
        {"http://h:8080", true, "h", 8080, "/", false, "http://h:8080"},
        {"http:\\\\h\\a", true, "h", 80, "/a", false, "http://h"},
        {"ftp://h/", false, "", 0, "", false, ""},
        {"h/x", false, "", 0, "", false, ""},
    };
    for (const auto& c : cases) {
        plinth::CRefObj<UrlCall> call(new UrlCall(c.url));
        http::call_target target;
        ASSERT_EQ(http::call_url_parts(call.get(), target), c.ok) << c.url;
        if (!c.ok)
            continue;
        EXPECT_EQ(target.host, c.host);
        EXPECT_EQ(target.port, c.port);
        EXPECT_EQ(target.path, c.path);
        EXPECT_EQ(target.tls, c.tls);
        EXPECT_EQ(target.stream_key, c.key);
    }
}

TEST(Encoding, FormJsonAndMultipart)
{
    plinth::CRefObj<http::parameters> params(new http::parameters);
    EXPECT_EQ(params->encode("application/json"), "");
    EXPECT_EQ(params->encode(nullptr), "");
    params->add("a", "1");
    params->add("b", "x y");
    EXPECT_EQ(params->encode(""), "a=1&b=x%20y&");
    EXPECT_EQ(params->encode(nullptr), "a=1&b=x%20y&");
    EXPECT_EQ(params->encode("application/json; charset=utf-8"), "a=1&b=x%20y&");
    EXPECT_EQ(params->encode("Application/JSON"), "{\n\t\"a\" : \"1\",\n\t\"b\" : \"x y\"\n}\n");
    params->add("a", "2");
    EXPECT_EQ(params->encode("application/json"), "{\n\t\"a\" : \"2\",\n\t\"b\" : \"x y\"\n}\n");
    EXPECT_EQ(http::encode_pair("n", "v&=", false), "n=v%26%3D&");
    EXPECT_EQ(http::encode_pair("n", "v", true),
              "--d280XPGGNXTXBPHNM\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\nv\r\n");
}

TEST(Encoding, MultipartPiecesAndFileNames)
{
    EXPECT_EQ(http::file_name_of("C:\\dir\\file.txt"), "file.txt");
    EXPECT_EQ(http::file_name_of("/a/b/c.bin"), "c.bin");
    EXPECT_EQ(http::file_name_of("plain"), "plain");
    EXPECT_EQ(http::multipart_end(), "--d280XPGGNXTXBPHNM--\r\n");
    plinth::CRefObj<http::file_part> part(new http::file_part("f1", "/x/A", 5000));
    const std::string header = http::multipart_file_header(*part);
    EXPECT_EQ(header, "--d280XPGGNXTXBPHNM\r\nContent-Disposition: form-data; name=\"f1\"; filename=\"A\"\r\n\r\n");
    std::vector<plinth::CRefObj<http::file_part>> files{part, plinth::CRefObj<http::file_part>(new http::file_part("g", "B", 10))};
    EXPECT_EQ(http::multipart_files_length(files), header.size() + 5000 + 2 + http::multipart_file_header(*files[1]).size() + 10 + 2);
    EXPECT_EQ(http::to_int("", 7), 7);
    EXPECT_EQ(http::to_int("  42x", 7), 42);
    EXPECT_EQ(http::to_int("x", 7), 0);
}

TEST(Encoding, BlockingPathRequestText)
{
    http::default_headers().clear();
    http::http_request_record get{"h", "/p", http::kGet, "a=1&", "", ""};
    EXPECT_EQ(http::build_request(get), "GET /p?a=1& HTTP/1.1\r\nAccept: */*\r\nHost: h\r\nUser-Agent: VNRC 1.0(window)\r\n"
                                         "Content-Type: application/x-www-form-urlencoded\r\n\r\n");
    EXPECT_EQ(get.request.substr(0, 3), "GET");
    http::http_request_record put{"h", "/p", http::kPut, "body", "c=1", ""};
    EXPECT_EQ(http::build_request(put), "PUT /p HTTP/1.1\r\nAccept: */*\r\nHost: h\r\nUser-Agent: VNRC 1.0(window)\r\n"
                                         "Content-Type: application/x-www-form-urlencoded\r\nCookie: c=1\r\n\r\n");
    http::default_headers()["Accept"] = "text/plain";
    http::default_headers()["Cookie"] = "d=1";
    http::http_request_record post{"h", "/", http::kPost, "xy", "c=1", ""};
    EXPECT_EQ(http::build_request(post), "POST / HTTP/1.1\r\nAccept: text/plain\r\nCookie: d=1\r\nHost: h\r\n"
                                          "User-Agent: VNRC 1.0(window)\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                          "Content-Length: 2\r\nCookie: d=1;c=1\r\n\r\nxy");
    http::default_headers().clear();
}

TEST(CallObjects, IdsBodyCacheAndErrors)
{
    plinth::CRefObj<UrlCall> first(new UrlCall("http://h/"));
    plinth::CRefObj<UrlCall> second(new UrlCall("http://h/"));
    EXPECT_EQ(second->call_id, first->call_id + 1);

    EXPECT_STREQ(first->post_data(), "");
    first->add_parameter("a", "1");
    EXPECT_STREQ(first->post_data(), "a=1&");
    first->add_parameter("b", "2");
    EXPECT_STREQ(first->post_data(), "a=1&"); // a body once made stays as it is

    const int32_t code = -6;
    first->error_code(&code);
    first->error_text("net timeout");
    first->error_text("");
    first->error_text(nullptr);
    EXPECT_EQ(first->error_text(nullptr), "net timeout");
    EXPECT_EQ(first->error_code(nullptr), -6);

    second->headers["Content-Type"] = "application/json";
    second->add_parameter("k", "v");
    EXPECT_STREQ(second->post_data(), "{\n\t\"k\" : \"v\"\n}\n");
}

TEST(CallObjects, RedirectObjectsReportToTheirSource)
{
    plinth::CRefObj<UrlCall> get(new UrlCall("http://h/a"));
    get->add_parameter("x", "1");
    {
        plinth::CRefObj<http::refer_object3> follow(new http::refer_object3("http://h/b?y=2", get.get()));
        EXPECT_STREQ(follow->url(), "http://h/b");
        EXPECT_STREQ(follow->post_data(), "y=2");
        EXPECT_EQ(get->redirect_link, follow.get());
        follow->set_status(302);
        follow->set_content("own");
        follow->on_content("moved");
        const int32_t code = 0;
        follow->error_code(&code);
        EXPECT_EQ(get->status(), 302);
        EXPECT_EQ(get->content(), "moved");
        EXPECT_EQ(follow->root(), get.get());
    }
    EXPECT_EQ(get->redirect_link, nullptr);

    plinth::CRefObj<UrlCall> post(new UrlCall("http://h/a"));
    post->set_method(http::kPost);
    post->add_parameter("x", "1");
    plinth::CRefObj<http::refer_object3> follow(new http::refer_object3("http://h/b?y=2", post.get()));
    EXPECT_STREQ(follow->url(), "http://h/b?y=2");
    EXPECT_STREQ(follow->post_data(), "x=1&");
    EXPECT_EQ(follow->method(), http::kPost);
}

TEST(CookieJar, StoresByOriginAndSkipsAttributes)
{
    http::cookie_jar_clear();
    http::cookie_jar_put("http://127.0.0.1:81/x", "a=1; Path=/; HttpOnly");
    std::string text;
    http::cookie_jar_get("http://127.0.0.1:81/other", text);
    EXPECT_EQ(text, "HttpOnly=; Path=/; a=1");
    http::cookie_jar_get("http://127.0.0.1:82/", text);
    EXPECT_EQ(text, "");
    http::cookie_jar_get("https://127.0.0.1:81/", text);
    EXPECT_EQ(text, "");

    http::cookie_jar_put("http://h/", "a=1; path=/; httponly; expires=Thu");
    http::cookie_jar_put("http://h/", "a=2");
    http::cookie_jar_get("http://h:80/", text);
    EXPECT_EQ(text, "a=2");
    http::cookie_jar_clear();
    EXPECT_EQ(http::cookie_jar_size(), 0u);

    EXPECT_STREQ(http::name_of(-11), "bad client ca");
    EXPECT_STREQ(http::name_of(404), "unkown error");
    EXPECT_STREQ(http::name_of(0), "ok");
}

} // namespace

TEST(LocationTarget, RelativeReferencesResolveAgainstTheAnsweredUrl)
{
    struct Case {
        const char* base;
        const char* location;
        const char* target;
    };
    const Case cases[] = {
        {"http://h:8/a/b?q=1", "https://o/x", "https://o/x"},
        {"http://h:8/a/b?q=1", "/rel/2", "http://h:8/rel/2"},
        {"http://h:8/a/b?q=1", "/x?y=2", "http://h:8/x?y=2"},
        {"https://h/a/b", "c", "https://h/a/c"},
        {"https://h/a/b", "../c/./d", "https://h/c/d"},
        {"https://h/a/b", "../../../c", "https://h/c"},
        {"https://h/a/b/", "..", "https://h/a/"},
        {"https://h", "p", "https://h/p"},
        {"https://h/a/b?q", "?r", "https://h/a/b?r"},
        {"https://h/a", "//other:9/p", "https://other:9/p"},
        {"https://h/a", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(http::resolve_location(c.base, c.location), c.target) << c.base << " + " << c.location;
}
