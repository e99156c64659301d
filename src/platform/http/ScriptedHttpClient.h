#pragma once
// A test backend: records every request and answers from a script, one reply per request in
// order. A reply arrives at the earliest in the poll() after the request was made, like a real
// network; with no reply left, a request never completes.
#include "platform/http/HttpClient.h"

#include <deque>
#include <vector>

namespace eng {

class ScriptedHttpClient final : public HttpClient {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool transportError = false; // then `body` is the error text
        bool never = false;          // the request stays unanswered
    };
    struct Call {
        std::string method;
        std::string url;
        std::string body;
        HttpHeaders headers;
    };

    void script(Reply reply) { replies_.push_back(std::move(reply)); }
    void scriptJson(std::string body, int status = 200) { script(Reply{status, std::move(body), false, false}); }
    const std::vector<Call>& calls() const { return calls_; }
    size_t unansweredReplies() const { return replies_.size(); }

    HttpRequestPtr post(std::string_view url, std::string body, const HttpHeaders& headers) override;
    HttpRequestPtr get(std::string_view url, const HttpHeaders& headers) override;
    void poll() override;

private:
    HttpRequestPtr start(std::string method, std::string_view url, std::string body, const HttpHeaders& headers);

    std::deque<Reply> replies_;
    std::vector<Call> calls_;
    std::vector<std::pair<HttpRequestPtr, Reply>> due_;
};

} // namespace eng
