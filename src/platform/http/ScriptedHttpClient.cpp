/*
 * Answers HTTP requests from a queue of prepared replies, with no network. post() and get() both
 * go through start(), which checks the address, records the call and pairs it with the next reply;
 * poll() then delivers the pairs.
 */
#include "platform/http/ScriptedHttpClient.h"

namespace eng {

HttpRequestPtr ScriptedHttpClient::post(std::string_view url, std::string body, const HttpHeaders& headers) {
    return start("POST", url, std::move(body), headers);
}

HttpRequestPtr ScriptedHttpClient::get(std::string_view url, const HttpHeaders& headers) {
    return start("GET", url, {}, headers);
}

HttpRequestPtr ScriptedHttpClient::start(std::string method, std::string_view url, std::string body,
                                         const HttpHeaders& headers) {
    auto request = std::make_shared<HttpRequest>();
    // A refused request comes back already done, is not recorded in calls_ and uses up no reply.
    if (std::string problem = httpUrlProblem(url); !problem.empty()) {
        request->fail("request refused: " + problem);
        return request;
    }
    calls_.push_back(Call{std::move(method), std::string(url), std::move(body), headers});
    if (replies_.empty()) return request;
    Reply reply = std::move(replies_.front());
    replies_.pop_front();
    // A `never` reply has left the queue by now, so the following request gets the one after it.
    if (!reply.never) due_.emplace_back(request, std::move(reply));
    return request;
}

void ScriptedHttpClient::poll() {
    // Moved out and then cleared, because a moved-from vector has no guaranteed contents.
    auto due = std::move(due_);
    due_.clear();
    for (auto& [request, reply] : due) {
        if (reply.transportError) {
            request->fail(reply.body);
        } else if (reply.status >= 300 && reply.status < 400) {
            request->fail("redirect refused (HTTP " + std::to_string(reply.status) + ")");
        } else {
            request->complete(reply.status, std::move(reply.body));
        }
    }
}

} // namespace eng
