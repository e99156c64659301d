/*
 * Exercises the curl client over real loopback sockets, the scripted client without a network, and
 * the address check, then scans the engine's sources for TLS settings. A typical curl test starts
 * a OneShotServer, sends a request to its url() and lets await() poll the client until the request
 * is done. The server answers on its own thread and takes a single connection, so each test makes
 * its own. It is declared before the client and therefore destroyed after it, when its destructor
 * waits for that thread.
 */
#include "platform/http/CurlHttpClient.h"
#include "platform/http/ScriptedHttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// One connection on 127.0.0.1: reads the request head, then sends `reply` (or nothing) and
// closes. Bounded: gives up after two seconds.
class OneShotServer {
public:
    explicit OneShotServer(std::string reply, bool silent = false) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The port was left at 0, so the system picked a free one and parallel tests do not
        // collide; getsockname() tells which.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 1);
        // The socket already listens when the thread starts, so a client that connects right after
        // the constructor waits in the queue until accept(). The thread owns its reply.
        thread_ = std::thread([this, reply = std::move(reply), silent] {
            pollfd p{fd_, POLLIN, 0};
            // If no client ever connects, the thread ends here and the join in the destructor can
            // return.
            if (::poll(&p, 1, 2000) <= 0) return;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string head;
            char buf[4096];
            pollfd q{c, POLLIN, 0};
            // The head may arrive in pieces, so reading goes on to the blank line that ends it.
            // Nothing waits for a request body, so only the request line and the headers are sure
            // to be in the text.
            while (head.find("\r\n\r\n") == std::string::npos && ::poll(&q, 1, 2000) > 0) {
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                head.append(buf, size_t(n));
            }
            // Stored before the reply is sent, so it is filled in by the time the client has its
            // answer.
            request = head;
            if (silent) {
                ::poll(&q, 1, 2000); // until the client hangs up
            } else {
                ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(c);
        });
    }
    ~OneShotServer() {
        // The thread still uses fd_ in poll() and accept(), so it must end before the socket is
        // closed. Destroying a thread that was not joined would also terminate the process.
        thread_.join();
        ::close(fd_);
    }
    // Uses the numeric address because plain HTTP to the name localhost is refused.
    std::string url(const char* path = "/x") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string request;

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Polls about once a millisecond for up to ten seconds. After that it returns the request
// unfinished, which is why several tests assert done() first.
eng::HttpRequestPtr await(eng::HttpClient& client, eng::HttpRequestPtr request) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->done() && std::chrono::steady_clock::now() < giveUp) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request;
}

// Each header line in extra must bring its own line break, because the blank line that ends the
// head follows it directly.
std::string response(int status, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

// The limits fit the tests: a 300 ms deadline passes well before the server's two-second wait, and
// a 5000-byte body exceeds the 1024-byte cap.
eng::HttpOptions shortOptions() {
    eng::HttpOptions o;
    o.connectTimeout = std::chrono::milliseconds(1000);
    o.deadline = std::chrono::milliseconds(300);
    o.maxResponseBytes = 1024;
    return o;
}

TEST(HttpClientTest, OnlyHttpsOrLoopbackHttpAddressesAreAccepted) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://pay.example.test/api", true},   {"http://127.0.0.1:8080/a", true}, {"http://127.5.6.7/", true},
        {"http://[::1]:99/", true},               {"http://pay.example.test/", false}, {"http://localhost/", false},
        {"http://128.0.0.1/", false},             {"ftp://pay.example.test/", false},  {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},           {"https://user:pw@pay.example.test/", false},
        {"https://pay.example.test/a b", false},  {"https://pay.example.test/\r\nX: y", false}, {"", false},
    };
    // httpUrlProblem() returns a text that is empty when the address is accepted.
    for (const auto& c : cases) EXPECT_EQ(eng::httpUrlProblem(c.url).empty(), c.allowed) << c.url;
}

TEST(HttpClientTest, RefusedAddressFailsWithoutAnyTraffic) {
    eng::CurlHttpClient client(shortOptions());
    auto request = client.get("http://pay.example.test/", {});
    // The request is finished before any poll(), so a refusal is reported within get() itself.
    ASSERT_TRUE(request->done());
    EXPECT_TRUE(request->transportError());
    EXPECT_EQ(client.transfersRunning(), 0u);
}

TEST(HttpClientTest, PostDeliversBodyAndHeadersAndReturnsStatusAndBody) {
    OneShotServer server(response(201, R"({"ok":1})"));
    eng::CurlHttpClient client(shortOptions());
    auto request = await(client, client.post(server.url("/p"), "{\"a\":1}", {{"Content-Type", "application/json;charset=utf-8"}}));
    ASSERT_TRUE(request->done());
    EXPECT_FALSE(request->transportError()) << request->error();
    EXPECT_EQ(request->status(), 201);
    EXPECT_EQ(request->body(), R"({"ok":1})");
    EXPECT_NE(server.request.find("POST /p HTTP/1.1"), std::string::npos);
    EXPECT_NE(server.request.find("Content-Type: application/json;charset=utf-8"), std::string::npos);
}

TEST(HttpClientTest, ErrorStatusIsAnAnswerNotATransportError) {
    OneShotServer server(response(500, "down"));
    eng::CurlHttpClient client(shortOptions());
    auto request = await(client, client.get(server.url(), {}));
    // A 500 arrived as a complete answer, so transportError() is false while ok() is false as
    // well; callers have to tell the two apart.
    EXPECT_FALSE(request->transportError());
    EXPECT_EQ(request->status(), 500);
    EXPECT_FALSE(request->ok());
}

TEST(HttpClientTest, RedirectsAreRefused) {
    // The 302 itself must end the request with an error; its target is not followed.
    OneShotServer server(response(302, "", "Location: http://127.0.0.1:1/elsewhere\r\n"));
    eng::CurlHttpClient client(shortOptions());
    auto request = await(client, client.get(server.url(), {}));
    EXPECT_TRUE(request->transportError());
    EXPECT_NE(request->error().find("redirect"), std::string::npos);
}

TEST(HttpClientTest, ResponsesOverTheCapAreCutOff) {
    OneShotServer server(response(200, std::string(5000, 'x')));
    eng::CurlHttpClient client(shortOptions());
    auto request = await(client, client.get(server.url(), {}));
    EXPECT_TRUE(request->transportError());
    // The caller gets no partial data: the body is empty, not the first 1024 bytes.
    EXPECT_TRUE(request->body().empty());
}

TEST(HttpClientTest, AServerThatNeverAnswersEndsAtTheDeadline) {
    // The server accepts and reads but holds the connection open, so the connect timeout does not
    // apply and the 300 ms deadline has to end the request.
    OneShotServer server("", /*silent=*/true);
    eng::CurlHttpClient client(shortOptions());
    auto request = await(client, client.get(server.url(), {}));
    ASSERT_TRUE(request->done());
    EXPECT_TRUE(request->transportError());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST(HttpClientTest, HeadersWithLineBreaksAreRefused) {
    eng::CurlHttpClient client(shortOptions());
    // Nothing needs to listen on this port, because the header is refused before a connection is
    // tried.
    auto request = client.get("http://127.0.0.1:9/", {{"X-Test", "a\r\nInjected: yes"}});
    ASSERT_TRUE(request->done());
    EXPECT_TRUE(request->transportError());
}

TEST(HttpClientTest, ScriptedClientAnswersOnTheNextPollInOrder) {
    eng::ScriptedHttpClient client;
    // Answers are queued before the requests and handed out in request order: the first goes to a,
    // the second to b.
    client.scriptJson("first");
    client.script({0, "reset by peer", true, false});
    auto a = client.post("https://pay.example.test/a", "body", {});
    auto b = client.get("https://pay.example.test/b", {});
    // Even a scripted answer waits for poll(), so code under test sees a pending request first, as
    // with a real client.
    EXPECT_FALSE(a->done());
    client.poll();
    EXPECT_EQ(a->body(), "first");
    EXPECT_TRUE(b->transportError());
    EXPECT_EQ(client.calls().size(), 2u);
    EXPECT_EQ(client.calls()[0].body, "body");
}

// No path of the engine may turn certificate checks off: every setting of the two curl options
// in the sources sets them on, and no source disables them another way.
TEST(HttpClientTest, NoSourceTurnsCertificateVerificationOff) {
    namespace fs = std::filesystem;
    // The source folder is found next to the asset folder, so this test needs the source tree at
    // run time.
    fs::path root = fs::path(PLATFORMER_ASSET_DIR).parent_path() / "src";
    ASSERT_TRUE(fs::exists(root)) << root;
    int verifyPeer = 0, verifyHost = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::string where = entry.path().string() + ":" + std::to_string(number);
            // The search is plain text, line by line: the option and its value must share a line
            // in exactly this spelling, and a comment that names the option counts as a use.
            if (line.find("CURLOPT_SSL_VERIFYPEER") != std::string::npos) {
                ++verifyPeer;
                EXPECT_NE(line.find("CURLOPT_SSL_VERIFYPEER, 1L"), std::string::npos) << where;
            }
            // curl expects 2 here to match the certificate against the host name, while the peer
            // option above takes 1.
            if (line.find("CURLOPT_SSL_VERIFYHOST") != std::string::npos) {
                ++verifyHost;
                EXPECT_NE(line.find("CURLOPT_SSL_VERIFYHOST, 2L"), std::string::npos) << where;
            }
            // The proxy names do not contain the texts searched for above, so they need entries of
            // their own. The verbose and debug options are listed because they expose request
            // traffic, and the last entry matches the refusal of redirects.
            for (const char* off : {"CURLOPT_PROXY_SSL_VERIFYPEER", "CURLOPT_PROXY_SSL_VERIFYHOST", "CURLSSLOPT_NO_REVOKE",
                                    "CURLOPT_SSL_VERIFYSTATUS, 0", "CURLOPT_VERBOSE", "CURLOPT_DEBUGFUNCTION",
                                    "CURLOPT_FOLLOWLOCATION, 1"})
                EXPECT_EQ(line.find(off), std::string::npos) << where << " uses " << off;
        }
    }
    // Exactly one use of each is expected, so a removed setting fails as well as a second one;
    // code that sets up another curl handle has to change these counts.
    EXPECT_EQ(verifyPeer, 1);
    EXPECT_EQ(verifyHost, 1);
}

} // namespace
