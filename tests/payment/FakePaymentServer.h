#pragma once
// A payment server on 127.0.0.1 (ephemeral port) for the integration tests. It checks every
// request the way the real server would (fields, types, order, fresh nonces and order ids, the
// signature recomputed with its own Base64 and MD5) and answers from a script, one reply per
// request in arrival order. A "hang" reply holds the connection until the server stops.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace test {

class FakePaymentServer {
public:
    static constexpr const char* appKey = "ABCDEFGH12345678";
    static constexpr const char* secret = "0123456789abcdef0123456789abcdef";

    struct Reply {
        int status = 200;
        std::string body;
        bool hang = false;
    };
    struct Seen {
        std::string method;
        std::string path;
        nlohmann::ordered_json fields; // body fields, or query parameters in their order (decoded)
    };

    FakePaymentServer();
    ~FakePaymentServer();

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void script(std::vector<Reply> replies);
    std::vector<Seen> seen() const;
    std::vector<std::string> problems() const;
    std::vector<std::string> methods() const;

    static std::string signatureOf(const nlohmann::ordered_json& fields);

private:
    void handle(const httplib::Request& request, httplib::Response& response, const std::string& method);
    void check(const std::string& method, const std::string& path, const nlohmann::ordered_json& fields,
               const httplib::Request& request);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::deque<Reply> replies_;
    std::vector<Seen> seen_;
    std::vector<std::string> problems_;
    std::set<std::string> nonces_;
    std::set<std::string> orderIds_;
};

} // namespace test
