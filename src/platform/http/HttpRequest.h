#pragma once
// One HTTP exchange, shared between the code that asked for it and the client that runs it.
// The client fills it in on the main thread (inside HttpClient::poll) and then marks it done;
// after that nothing changes. A sequence waits with `co_await eng::WaitUntil([&]{ return r->done(); })`.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class HttpRequest {
public:
    bool done() const { return done_; }
    // HTTP status of the response; 0 when there was none (transport error).
    int status() const { return status_; }
    const std::string& body() const { return body_; }
    // True when no complete, acceptable response arrived: refused address, DNS, TLS, connect
    // time-out, deadline, reset, a redirect, or a body over the size cap.
    bool transportError() const { return transportError_; }
    // What went wrong, for the diagnostic log (never contains the request's body or query).
    const std::string& error() const { return error_; }
    // Completed with a usable answer: no transport error and a status below 400.
    bool ok() const { return done_ && !transportError_ && status_ < 400; }

    // For backends only.
    void complete(int status, std::string body) {
        status_ = status;
        body_ = std::move(body);
        done_ = true;
    }
    void fail(std::string error) {
        transportError_ = true;
        error_ = std::move(error);
        body_.clear();
        done_ = true;
    }

private:
    bool done_ = false;
    bool transportError_ = false;
    int status_ = 0;
    std::string body_;
    std::string error_;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

} // namespace eng
