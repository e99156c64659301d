/*
 * Holds the one HTTP client the program shares and decides which addresses may be requested.
 * HttpClient::current() builds a libcurl client on first use if none was installed, and
 * setCurrent() replaces the owner. httpUrlProblem() parses an address with curl's URL functions
 * and returns the first rule it breaks.
 */
#include "platform/http/HttpClient.h"

#include "platform/http/CurlHttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace eng {
namespace {

std::unique_ptr<HttpClient>& currentClient() {
    static std::unique_ptr<HttpClient> client;
    return client;
}

struct UrlHandle {
    CURLU* url = curl_url();
    ~UrlHandle() { curl_url_cleanup(url); }
};

// Copies the part out because curl allocates `text` and it must go back through curl_free(). A
// part that is missing reads as empty.
std::string part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

bool isLoopbackLiteral(const std::string& host) {
    if (host == "[::1]") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) != 1) return false; // names are never trusted as loopback
    return (ntohl(v4.s_addr) >> 24) == 127;
}

} // namespace

HttpClient& HttpClient::current() {
    auto& client = currentClient();
    if (!client) client = std::make_unique<CurlHttpClient>();
    return *client;
}

void HttpClient::setCurrent(std::unique_ptr<HttpClient> client) { currentClient() = std::move(client); }

std::string httpUrlProblem(std::string_view text) {
    UrlHandle handle;
    if (!handle.url) return "out of memory";
    std::string copy(text);
    // The explicit length 5 keeps the NUL in the set; c_str() below would cut the address at one.
    if (copy.find_first_of(std::string_view("\r\n\t \0", 5)) != std::string::npos)
        return "address contains white space or control characters";
    if (curl_url_set(handle.url, CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return "malformed address";
    std::string scheme = part(handle.url, CURLUPART_SCHEME);
    std::string host = part(handle.url, CURLUPART_HOST);
    if (host.empty()) return "address has no host";
    if (!part(handle.url, CURLUPART_USER).empty()) return "address carries user credentials";
    if (scheme == "https") return {};
    if (scheme == "http") {
        if (isLoopbackLiteral(host)) return {};
        return "plain http is only allowed to a loopback address";
    }
    return "only https addresses are allowed";
}

} // namespace eng
