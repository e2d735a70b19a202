// HTTP requests and downloads against servers on 127.0.0.1: answers, every
// transport fault, redirects to other schemes, TLS verification and the
// download target that only changes on a complete 2xx answer.
#include "tests/platform/loopback_server.h"

#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/net/http.h"
#include "platform/services/recording.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace orv;
using orv::testing::LoopbackServer;
namespace http = orv::testing::http;
using orv::testing::pollUntil;

namespace {

// The cap SetUp() puts on both responses and downloads. /big and /bigchunked size their bodies
// from it, so they stay over the limit if it changes.
constexpr std::size_t kLimit = 64 * 1024;
constexpr char kGarbageBytes[] = "\xff\xfe\x00\x01not utf-8 \xc3\x28 {\"half\":";
// The bytes hold a zero after the first two, so the length is given: built from the pointer alone,
// the string would end there. The 1 taken off is the literal's own terminator.
const std::string kGarbage(kGarbageBytes, sizeof kGarbageBytes - 1);

HttpRequest getOf(const std::string& url);

// One server serves the whole suite, while each test gets a service, limits and directory of its
// own. The service reports a result only as it is driven, by poll() or by engine frames, so a test
// starts a transfer and then keeps one of the two going until the callback has come.
class Http : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new LoopbackServer;
        auto& r = server_->routes();
        LoopbackServer* s = server_;
        r.Get("/text", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
        r.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        r.Get("/fail", [](const auto&, auto& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        r.Get("/garbage", [](const auto&, auto& res) {
            res.set_content(kGarbage, "application/octet-stream");
        });
        // Hangs before anything is set on the response, so the client gets not even a status line
        // while it waits.
        r.Get("/silent", [s](const auto&, auto& res) {
            s->hang();
            res.set_content("too late", "text/plain");
        });
        r.Get("/stall", [s](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain",
                                             [s](size_t offset, http::DataSink& sink) {
                                                 // One byte, then nothing: the transfer's speed
                                                 // falls to zero at once, so only the stall limit
                                                 // can end it (the handler holds on far longer than
                                                 // the test waits).
                                                 if (offset == 0) return sink.write("p", 1);
                                                 s->hang();
                                                 return false;
                                             });
        });
        // One byte over the limit, 65537 against 65536: the smallest body that must fail.
        r.Get("/big", [](const auto&, auto& res) {
            res.set_content(std::string(kLimit + 1, 'x'), "text/plain");
        });
        r.Get("/bigchunked", [](const auto&, auto& res) {
            // A chunked body announces no length, so the client can find it too long only by
            // counting what arrives. The 8192-byte pieces go on through offset 131072, 17 of them
            // or 139264 bytes in all, before the body would end.
            res.set_chunked_content_provider("text/plain", [](size_t offset, http::DataSink& sink) {
                if (offset > 2 * kLimit) {
                    sink.done();
                    return true;
                }
                return sink.write(std::string(8192, 'y').data(), 8192);
            });
        });
        r.Get("/cut", [](const auto&, auto& res) {
            // Announces 1000 bytes and sends 500, so the client can tell the body is short
            // although the answer began as a good 200.
            res.set_content_provider(1000, "text/plain",
                                     [](size_t offset, size_t, http::DataSink& sink) {
                                         if (offset == 0)
                                             return sink.write(std::string(500, 'c').data(), 500);
                                         return false; // hangs up half way
                                     });
        });
        r.Get("/tofile", [](const auto&, auto& res) { res.set_redirect("file:///etc/passwd"); });
        r.Get("/toftp", [](const auto&, auto& res) { res.set_redirect("ftp://127.0.0.1:21/x"); });
        // Points at itself, so only a limit on the number of redirects ends it.
        r.Get("/loop", [](const auto&, auto& res) { res.set_redirect("/loop"); });
        r.Get("/hop", [](const auto&, auto& res) { res.set_redirect("/text"); });
        // 0.0.0.0 reaches this machine's servers but is not a loopback address:
        // a headless run must not follow a redirect there (nor anywhere else).
        r.Get("/escape", [s](const auto&, auto& res) {
            res.set_redirect("http://0.0.0.0:" + std::to_string(s->port()) + "/text");
        });
        r.Get("/escapefar",
              [](const auto&, auto& res) { res.set_redirect("http://localhost.invalid/x"); });
        // A byte every 300 ms: never a stall, never an end.
        r.Get("/drip", [](const auto&, auto& res) {
            // Offsets 0 to 60 each send a byte, so the whole body is 61 bytes and takes about 18
            // s. The 300 ms gaps stay well under the one-second stall limit.
            res.set_chunked_content_provider("text/plain", [](size_t offset, http::DataSink& sink) {
                if (offset > 60) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return sink.write("d", 1);
            });
        });
        // Sends back what arrived, so the test can compare the request as the server saw it and
        // not as the client meant it.
        r.Post("/echo", [](const http::Request& req, auto& res) {
            nlohmann::json j = {{"body", req.body},
                                {"type", req.get_header_value("Content-Type")},
                                {"custom", req.get_header_value("X-Custom")}};
            res.set_content(j.dump(), "application/json");
        });
        r.Post("/form", [](const http::Request& req, auto& res) {
            // Not JSON: the picture's bytes are not text.
            res.set_content(req.get_file_value("message").content + "|" +
                                req.get_file_value("source").filename + "|" +
                                req.get_file_value("source").content_type + "|" +
                                req.get_file_value("source").content,
                            "application/octet-stream");
        });
        server_->start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        http_ = makeNetworkHttpService();
        HttpLimits limits;
        // Short enough that /silent and /stall fail in about a second, long before hang() would
        // let their handlers go.
        limits.stallSeconds = 1;
        limits.connectTimeoutMs = 2000;
        limits.maxResponseBytes = kLimit;
        limits.maxDownloadBytes = kLimit;
        http_->setLimits(limits);
        char tmpl[] = "/tmp/orv-http-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        // The trace outlives a single test, and the tests that count its lines need to find only
        // their own.
        trace().clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs one transfer to its end: `start` gets a callback that stores the result, and the
    // service is polled until it has come. After pollUntil's 10 s the test is marked failed and an
    // empty result is returned, so the caller's checks still have something to read.
    HttpResult wait(const std::function<void(HttpCallback)>& start) {
        std::optional<HttpResult> got;
        start([&](const HttpResult& r) { got = r; });
        EXPECT_TRUE(pollUntil([&] { http_->poll(); }, [&] { return got.has_value(); }));
        return got.value_or(HttpResult{});
    }
    HttpResult get(const std::string& url) {
        return wait([&](HttpCallback cb) { http_->request(getOf(url), std::move(cb)); });
    }
    HttpResult download(const std::string& url, const std::string& name) {
        return wait([&](HttpCallback cb) { http_->download(url, name, dir_, std::move(cb)); });
    }
    // Directory order is unspecified, so a caller that expects several names sorts them first.
    std::vector<std::string> dirEntries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            out.push_back(e.path().filename().string());
        return out;
    }

    static LoopbackServer* server_;
    std::unique_ptr<HttpService> http_;
    fs::path dir_;
};
LoopbackServer* Http::server_ = nullptr;

HttpRequest getOf(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

FormPart field(const std::string& name, const std::string& value) {
    FormPart p;
    p.name = name;
    p.value = value;
    return p;
}

FormPart filePart(const std::string& name, const fs::path& file, const std::string& type) {
    FormPart p;
    p.name = name;
    p.file = file;
    p.contentType = type;
    return p;
}

// One row of a table of routes. The status is compared only in rows that expect no error. For a
// request, `body` is the expected response, or nullopt to leave it unchecked; for a download it is
// what the target file must hold afterwards.
struct Case {
    const char* path;
    bool isError;
    long status;
    std::optional<std::string> body;
};

TEST_F(Http, RequestsReportAnswersAndTransportFaults) {
    // A 404 or 500 is an answer like any other, with its body, and not an error: isError is for
    // transfers that broke off, went over a limit or were redirected where they may not go.
    const std::vector<Case> cases = {
        {"/text", false, 200, "hello"},
        {"/missing", false, 404, "no such file"},
        {"/fail", false, 500, "boom"},
        {"/garbage", false, 200, kGarbage},
        {"/hop", false, 200, "hello"},
        {"/silent", true, 0, std::nullopt},
        {"/stall", true, 200, std::nullopt},
        {"/big", true, 200, std::nullopt},
        {"/bigchunked", true, 200, std::nullopt},
        {"/cut", true, 200, std::nullopt},
        {"/tofile", true, 302, std::nullopt},
        {"/toftp", true, 302, std::nullopt},
        {"/loop", true, 302, std::nullopt},
    };
    // All at once: the transfers run side by side and each ends on its own.
    std::vector<std::optional<HttpResult>> got(cases.size());
    // Each callback writes to its own slot by index. The vector already has its full size, so the
    // slots do not move while transfers are running.
    for (size_t i = 0; i < cases.size(); ++i)
        http_->request(getOf(server_->url(cases[i].path)),
                       [&got, i](const HttpResult& r) { got[i] = r; });
    // Waits for the service to have nothing left, not for a count of callbacks; the loop below
    // then checks that each request did get its result.
    ASSERT_TRUE(pollUntil([&] { http_->poll(); }, [&] { return http_->pending() == 0; }));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(got[i]);
        const HttpResult& r = *got[i];
        EXPECT_EQ(r.isError, c.isError) << r.errorMessage;
        if (!c.isError) {
            EXPECT_EQ(r.status, c.status);
        } else {
            EXPECT_FALSE(r.errorMessage.empty());
        }
        if (c.body) {
            EXPECT_EQ(r.response, *c.body);
        }
    }
    EXPECT_EQ(http_->pending(), 0u);
}

TEST_F(Http, OtherSchemesAndClosedPortsAreErrors) {
    // Starting and stopping a server yields a port that was free a moment ago and has no listener
    // now, so a connection to it is refused. The URL is taken while the port is known to be the
    // server's.
    LoopbackServer closed;
    closed.start();
    const std::string refused = closed.url("/text");
    closed.stop();
    for (const std::string& url :
         {refused, std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"),
          std::string("javascript:alert(1)"), std::string("")}) {
        SCOPED_TRACE(url);
        HttpResult r = get(url);
        EXPECT_TRUE(r.isError);
        // No server answered, so there is no HTTP status to report.
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(Http, PostSendsHeadersAndBodyAsGiven) {
    HttpRequest req;
    req.method = "POST";
    req.url = server_->url("/echo");
    req.headers = {{"Content-Type", "application/json"}, {"X-Custom", "a b;c"}};
    req.body = R"({"request":{"x":1}})";
    HttpResult r = wait([&](HttpCallback cb) { http_->request(req, std::move(cb)); });
    ASSERT_FALSE(r.isError) << r.errorMessage;
    auto j = nlohmann::json::parse(r.response);
    // The body must come back byte for byte, so the client may not reformat the JSON it is given.
    EXPECT_EQ(j["body"], req.body);
    EXPECT_EQ(j["type"], "application/json");
    EXPECT_EQ(j["custom"], "a b;c");

    // A header that would smuggle another line is refused outright.
    req.headers = {{"X-Custom", "x\r\nInjected: yes"}};
    r = wait([&](HttpCallback cb) { http_->request(req, std::move(cb)); });
    EXPECT_TRUE(r.isError);
}

TEST_F(Http, MultipartPostCarriesFieldsAndAFile) {
    const fs::path picture = dir_ / "help.jpg";
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before the request reads it. The explicit length keeps zero bytes in the content,
    // and the expected response below is built the same way.
    std::ofstream(picture, std::ios::binary) << std::string("\xff\xd8jpeg\x00bytes", 12);
    HttpRequest req;
    req.method = "POST";
    req.url = server_->url("/form");
    req.form = {field("message", "Can you help?"), filePart("source", picture, "image/jpeg")};
    HttpResult r = wait([&](HttpCallback cb) { http_->request(req, std::move(cb)); });
    ASSERT_FALSE(r.isError) << r.errorMessage;
    EXPECT_EQ(r.status, 200);
    // The part carries the file's bare name, help.jpg, without the directory it was read from.
    EXPECT_EQ(r.response,
              "Can you help?|help.jpg|image/jpeg|" + std::string("\xff\xd8jpeg\x00bytes", 12));
}

TEST_F(Http, DownloadsReplaceTheTargetOnlyWhenCompleteAnd2xx) {
    // The last column is the target's content afterwards. Only /text may replace "old": a 404 or
    // 500 completes without an error, yet its body must not land in the file, and /cut,
    // /bigchunked and /stall fail after some bytes have already arrived.
    const std::vector<Case> cases = {
        {"/text", false, 200, "hello"},    {"/missing", false, 404, "old"},
        {"/fail", false, 500, "old"},      {"/cut", true, 200, "old"},
        {"/bigchunked", true, 200, "old"}, {"/stall", true, 200, "old"},
        {"/tofile", true, 302, "old"},
    };
    std::vector<std::optional<HttpResult>> got(cases.size());
    std::vector<std::string> names;
    for (size_t i = 0; i < cases.size(); ++i) {
        names.push_back("icon" + std::to_string(i) + ".png");
        // Each target exists beforehand, so a failed download that emptied, removed or partly
        // overwrote it would show.
        ASSERT_TRUE(writeFileAtomic(dir_ / names[i], "old"));
        http_->download(server_->url(cases[i].path), names[i], dir_,
                        [&got, i](const HttpResult& r) { got[i] = r; });
    }
    ASSERT_TRUE(pollUntil([&] { http_->poll(); }, [&] { return http_->pending() == 0; }));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(got[i]);
        const HttpResult& r = *got[i];
        EXPECT_EQ(r.isError, c.isError) << r.errorMessage;
        if (!c.isError) {
            EXPECT_EQ(r.status, c.status);
        }
        // The result names its target even when the transfer failed and the file was left as it
        // was.
        EXPECT_EQ(r.file, dir_ / names[i]);
        EXPECT_EQ(readFile(dir_ / names[i]), *c.body);
    }
    std::sort(names.begin(), names.end());
    auto entries = dirEntries();
    std::sort(entries.begin(), entries.end());
    // The directory holds exactly the targets, so whatever a download wrote on the side has been
    // cleared away, for failed transfers too.
    EXPECT_EQ(entries, names) << "no temporary file left";
}

TEST_F(Http, DownloadsStayInsideTheirDirectory) {
    fs::create_directory(dir_ / "inner");
    // A climb to the parent, a subdirectory, the parent itself and no name at all: each must fail
    // although the server would answer 200.
    for (const char* name : {"../escaped", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        HttpResult r = wait([&](HttpCallback cb) {
            http_->download(server_->url("/text"), name, dir_ / "inner", cb);
        });
        EXPECT_TRUE(r.isError);
    }
    // The downloads were aimed at inner, so "../escaped" would have shown up here, beside it, and
    // the other names inside it.
    EXPECT_EQ(dirEntries(), std::vector<std::string>{"inner"});
    EXPECT_TRUE(fs::is_empty(dir_ / "inner"));
    // The same URL works with a plain name, so the refusals above come from the names and not from
    // the transfer. A directory that does not exist is an error.
    HttpResult r = download(server_->url("/text"), "x"),
               missing = wait([&](HttpCallback cb) {
                   http_->download(server_->url("/text"), "x", dir_ / "no-such-dir", cb);
               });
    EXPECT_FALSE(r.isError);
    EXPECT_TRUE(missing.isError);
}

TEST_F(Http, CertificatesAreVerified) {
    if (std::system("command -v openssl >/dev/null") != 0)
        GTEST_SKIP() << "no openssl to make a certificate";
    const std::string cert = (dir_ / "c.pem").string(), key = (dir_ / "k.pem").string();
    // Makes a certificate signed by its own key, with the server's address as its name and valid
    // for a day. No authority the client knows vouches for it, so the connection must be turned
    // down.
    const std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
        " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    LoopbackServer server(cert, key);
    // Without this check a certificate that failed to load would also make the request fail, and
    // the test would pass for the wrong reason.
    ASSERT_TRUE(server.is_valid());
    server.routes().Get("/text",
                        [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
    server.start();
    HttpResult r = get(server.url("/text", "https"));
    EXPECT_TRUE(r.isError);
    // The message must speak of the certificate, so that a refused connection or a timeout does
    // not count as verification.
    EXPECT_NE(r.errorMessage.find("certificate"), std::string::npos) << r.errorMessage;
}

TEST_F(Http, CompletionsArriveFromTheFrameAndAreTraced) {
    std::optional<HttpResult> got;
    http_->request(getOf(server_->url("/missing")), [&](const HttpResult& r) { got = r; });
    // No callback is given, so the wait below looks at pending() to know when this one has
    // finished.
    http_->download(server_->url("/text"), "t.txt", dir_, nullptr);
    EXPECT_FALSE(got) << "never inside the call";
    // Nothing here calls poll(): the completions have to come from advanceFrame() alone, as they
    // do in the run loop.
    ASSERT_TRUE(
        pollUntil([] { advanceFrame(1000.0 / 60); }, [&] { return got && http_->pending() == 0; }));
    EXPECT_EQ(got->status, 404);

    auto lines = trace().linesOfKind("http");
    // Exactly one line of each kind, so a download is traced as a download and not as a request as
    // well.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["method"], "GET");
    EXPECT_EQ(lines[0]["url"], server_->url("/missing"));
    EXPECT_EQ(lines[0]["status"], 404);
    auto downloads = trace().linesOfKind("download");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]["file"], "t.txt");
    EXPECT_EQ(downloads[0]["status"], 200);
}

TEST_F(Http, ATransferThatTricklesEndsAtItsDeadline) {
    // Starts from the limits in force and changes only the deadlines, so the one-second stall
    // limit stays and must not be what ends the drip.
    HttpLimits limits = http_->limits();
    limits.requestDeadlineMs = 1500;
    limits.downloadDeadlineMs = 1500;
    http_->setLimits(limits);
    const auto started = std::chrono::steady_clock::now();
    const HttpResult r = get(server_->url("/drip"));
    const HttpResult d = download(server_->url("/drip"), "drip.txt");
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(r.isError);
    EXPECT_TRUE(d.isError);
    // The two transfers run one after the other, so about 3 s are expected; 6 s leaves room for a
    // slow machine and is still far below the 18 s of a single full drip.
    EXPECT_LT(took, std::chrono::seconds(6)) << "both cut at 1.5 s, not after the whole drip";
    EXPECT_TRUE(dirEntries().empty()) << "no target and no part file";
}

// A server that takes the connection and says nothing fails a request that
// wants an answer soon, at its deadline; one that answers in time is a
// normal transfer, however long it then takes.
TEST_F(Http, ARequestThatWantsAnAnswerSoonFailsOnAServerThatSaysNothing) {
    // The connection itself succeeds, since the kernel accepts it into the queue, so the connect
    // timeout does not come into play and only the wait for an answer can run out.
    const orv::testing::SilentListener quiet;
    ASSERT_TRUE(quiet.listening());
    const auto soon = [](const std::string& url) {
        HttpRequest r = getOf(url);
        // Below the one-second stall limit, so this deadline is the one that strikes first and its
        // own message can be checked.
        r.answerWithinMs = 400;
        return r;
    };
    const auto started = std::chrono::steady_clock::now();
    const HttpResult dead =
        wait([&](HttpCallback cb) { http_->request(soon(quiet.url("/ma.txt")), std::move(cb)); });
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(dead.isError);
    EXPECT_EQ(dead.errorMessage, "no answer within 400 ms");
    // The lower bound rules out a failure for some other reason before the deadline was reached.
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::seconds(3));
    const HttpResult answered =
        wait([&](HttpCallback cb) { http_->request(soon(server_->url("/text")), std::move(cb)); });
    EXPECT_FALSE(answered.isError) << answered.errorMessage;
    EXPECT_EQ(answered.response, "hello");
    EXPECT_EQ(http_->pending(), 0u);
}

TEST_F(Http, HeadlessTransfersStayOnLoopbackThroughRedirects) {
    // Has its own transfers, separate from http_, so it is the one polled below.
    RecordingHttp recording;
    struct Hop {
        const char* path;
        bool reaches;
    };
    for (const Hop& c : {Hop{"/hop", true}, Hop{"/escape", false}, Hop{"/escapefar", false}}) {
        SCOPED_TRACE(c.path);
        // Requests and downloads are separate calls, so each redirect is tried through both.
        for (bool asDownload : {false, true}) {
            std::optional<HttpResult> got;
            auto done = [&](const HttpResult& res) { got = res; };
            if (asDownload)
                recording.download(server_->url(c.path), "hop.txt", dir_, done);
            else
                recording.request(getOf(server_->url(c.path)), done);
            ASSERT_TRUE(pollUntil([&] { recording.poll(); }, [&] { return got.has_value(); }));
            // One check for both directions: where the redirect must not be followed, an error and
            // an answer other than 200 both count as not having reached /text.
            EXPECT_EQ(!got->isError && got->status == 200, c.reaches) << got->errorMessage;
            // A download's body goes to the file, so only a request has a response to compare.
            if (!asDownload) {
                EXPECT_EQ(got->response == "hello", c.reaches);
            }
        }
    }
}

} // namespace
