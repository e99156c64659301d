/*
 * Runs HTTP requests side by side on one curl multi handle without blocking the caller. post and
 * get both go through start, which checks the request, sets up a Transfer and returns a shared
 * HttpRequest at once. Nothing moves on until poll is called, so it must be called repeatedly; it
 * drives all transfers and hands each ended one to finish, which completes or fails the request.
 * Refused requests come back already failed.
 */
#include "platform/http/CurlHttpClient.h"

#include "platform/crypto/Encoding.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace eng {
namespace {

// Collects the body up to a limit; overflow records why the transfer was cut short, which curl's
// own error code does not tell.
struct ResponseSink {
    std::string bytes;
    size_t limit = 0;
    bool overflow = false;
};

size_t collectResponse(char* data, size_t size, size_t count, void* user) {
    auto& sink = *static_cast<ResponseSink*>(user);
    size_t n = size * count;
    // The limit itself is allowed: with a limit of 100 and 90 bytes held, 10 more are kept and 20
    // more abort the transfer.
    if (sink.bytes.size() + n > sink.limit) {
        sink.overflow = true;
        return 0; // makes curl abort the transfer with CURLE_WRITE_ERROR
    }
    sink.bytes.append(data, n);
    return n;
}

// Runs once per process, before the first handle is made. If it throws, the once_flag stays unset
// and the next client tries again.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init failed");
    });
}

// A line break inside a value would start a header of its own, and a colon in a name would move
// the point where the value begins.
bool headerAcceptable(const std::string& name, const std::string& value) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c <= 32 || c >= 127 || c == ':') return false;
    for (unsigned char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// Gives early failures the same form as late ones, so callers have one path to handle and get a
// request object either way.
HttpRequestPtr failedAtOnce(std::string why) {
    auto request = std::make_shared<HttpRequest>();
    request->fail(std::move(why));
    return request;
}

} // namespace

// Everything one request needs until it ends. curl holds plain pointers to the body, the header
// list, the sink and errorText, so the object lives behind a unique_ptr and its address stays the
// same when transfers_ changes.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody; // may hold card data: wiped when the transfer ends
    ResponseSink response;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpRequestPtr request;

    ~Transfer() {
        // The easy handle goes first, because it still points to the header list and the body
        // released after it.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        secureWipe(requestBody);
    }
};

CurlHttpClient::CurlHttpClient(HttpOptions options) : options_(std::move(options)) {
    globalInit();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("curl_multi_init failed");
}

CurlHttpClient::~CurlHttpClient() {
    // Pending requests are failed so that their holders do not wait for ever. Each easy handle
    // leaves the multi handle before it is destroyed, and the multi handle goes last.
    for (auto& transfer : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
        transfer->request->fail("cancelled: the HTTP client was shut down");
    }
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestPtr CurlHttpClient::post(std::string_view url, std::string body, const HttpHeaders& headers) {
    return start(url, std::move(body), headers);
}

HttpRequestPtr CurlHttpClient::get(std::string_view url, const HttpHeaders& headers) {
    return start(url, std::nullopt, headers);
}

// An empty optional means GET; a body, even one of zero length, means POST.
HttpRequestPtr CurlHttpClient::start(std::string_view url, std::optional<std::string> body, const HttpHeaders& headers) {
    if (std::string problem = httpUrlProblem(url); !problem.empty()) {
        if (body) secureWipe(*body);
        return failedAtOnce("request refused: " + problem);
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>();
    transfer->response.limit = options_.maxResponseBytes;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return failedAtOnce("curl_easy_init failed");

    for (const auto& [name, value] : headers) {
        if (!headerAcceptable(name, value)) {
            if (body) secureWipe(*body);
            return failedAtOnce("request refused: malformed header");
        }
        std::string line = name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");

    CURL* easy = transfer->easy;
    // curl needs a terminated string, which a string_view does not promise. It copies the URL, so
    // this local may go.
    std::string urlText(url);
    curl_easy_setopt(easy, CURLOPT_URL, urlText.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed; finish reports them as failures.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Peer and host verification stay on for every transfer; nothing in this client can lower them.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!options_.caBundlePath.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caBundlePath.c_str());
    // Loopback traffic never goes through a proxy taken from the environment.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(options_.connectTimeout.count()));
    // Covers the whole transfer, connecting included.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(options_.deadline.count()));
    // Stops early when the server announces too large a size; collectResponse catches bodies whose
    // size was not announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collectResponse);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->response);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    if (body) {
        transfer->requestBody = std::move(*body);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer->requestBody.size()));
        // Not copied by curl, so the one copy can be wiped when the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    // On failure the Transfer is destroyed here, which also wipes the body it took over.
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) return failedAtOnce("curl_multi_add_handle failed");
    HttpRequestPtr request = transfer->request;
    transfers_.push_back(std::move(transfer));
    return request;
}

// Does the work that is possible now and returns without waiting for the network.
void CurlHttpClient::poll() {
    if (transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& t) { return t->easy == message->easy_handle; });
        if (it == transfers_.end()) continue;
        // Read before the handle is removed, since curl's message is no longer valid after that.
        int code = message->data.result;
        // Taken out of the list before finish runs, so if completing a request starts another, the
        // list is already consistent.
        std::unique_ptr<Transfer> transfer = std::move(*it);
        transfers_.erase(it);
        curl_multi_remove_handle(multi, transfer->easy);
        finish(*transfer, code);
    }
}

void CurlHttpClient::finish(Transfer& transfer, int curlCode) {
    HttpRequest& request = *transfer.request;
    if (curlCode == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        // Other statuses, such as 404 or 500, count as complete answers; the caller must look at
        // the status.
        if (status >= 300 && status < 400) {
            request.fail("redirect refused (HTTP " + std::to_string(status) + ")");
        } else {
            request.complete(int(status), std::move(transfer.response.bytes));
        }
        return;
    }
    auto code = static_cast<CURLcode>(curlCode);
    // Tested first, because a stop by collectResponse reaches this point as a mere write error.
    if (transfer.response.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        request.fail("response larger than " + std::to_string(options_.maxResponseBytes) + " bytes");
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        request.fail(std::string("timed out: ") + transfer.errorText);
    } else {
        // curl may leave errorText empty, in which case the general text for the code stands in.
        std::string detail = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
        request.fail(std::string(curl_easy_strerror(code)) + ": " + detail);
    }
}

} // namespace eng
