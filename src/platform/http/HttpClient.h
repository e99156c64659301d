#pragma once
// The HTTP client: asynchronous requests that never block the frame. poll() advances every
// transfer and is called once per frame on the main thread by the frame loop (calling it more
// often is harmless). Completed requests are marked done inside poll().
//
// Rules every backend keeps:
// - only https URLs, except plain http to a literal loopback address (127.x.x.x, [::1]);
// - TLS peer and host verification always on; redirects are not followed (a 3xx is a transport error);
// - a connect time-out, an overall deadline and a response size cap (HttpOptions);
// - nothing of a request's body, query or headers is ever logged.
#include "platform/http/HttpRequest.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds deadline{30'000};
    size_t maxResponseBytes = 256 * 1024;
    // CA bundle file for peer verification; empty uses the system store. Android ships one.
    std::string caBundlePath;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual HttpRequestPtr post(std::string_view url, std::string body, const HttpHeaders& headers) = 0;
    virtual HttpRequestPtr get(std::string_view url, const HttpHeaders& headers) = 0;
    virtual void poll() = 0;

    // The client the game uses: libcurl unless a test put another in.
    static HttpClient& current();
    static void setCurrent(std::unique_ptr<HttpClient> client);
};

// Why `url` may not be requested (empty when it may): the scheme and host rules above.
std::string httpUrlProblem(std::string_view url);

} // namespace eng
