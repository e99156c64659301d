#pragma once
// HttpClient over libcurl's multi interface: every transfer advances inside poll(), on the
// calling thread, without waiting.
#include "platform/http/HttpClient.h"

#include <memory>
#include <optional>
#include <vector>

namespace eng {

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpOptions options = {});
    ~CurlHttpClient() override; // transfers still running end as transport errors
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestPtr post(std::string_view url, std::string body, const HttpHeaders& headers) override;
    HttpRequestPtr get(std::string_view url, const HttpHeaders& headers) override;
    void poll() override;

    size_t transfersRunning() const { return transfers_.size(); }

private:
    struct Transfer;
    HttpRequestPtr start(std::string_view url, std::optional<std::string> body, const HttpHeaders& headers);
    void finish(Transfer& transfer, int curlCode);

    HttpOptions options_;
    void* multi_ = nullptr; // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

} // namespace eng
