#pragma once
// Asynchronous web requests for game code: a form post of URL-encoded UTF-8 fields or a page download.
// The outcome is filled in on the main thread, then the completion (if any) runs there.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/Common.h"

namespace sdk {

struct WebRequestOptions {
    engine::MainThreadQueue* queue = nullptr;  // default: the engine's main-thread queue
    int timeoutSeconds = 30;
    std::vector<std::pair<std::string, std::string>> headers;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using Options = WebRequestOptions;
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // Form post; fields are sent in the given order.
    static std::shared_ptr<WebRequest> Post(std::string url, Fields fields, Options options = {});
    // Page download.
    static std::shared_ptr<WebRequest> Get(std::string url, Options options = {});

    // Starts the request once; `done` runs on the main thread after the outcome is set.
    void Send(std::function<void(WebRequest&)> done = {});

    bool IsSent() const { return sent_; }
    bool IsDone() const { return done_; }
    bool IsNetworkError() const { return networkError_; }  // no answer: unreachable, refused, timed out, bad address
    bool IsHttpError() const { return httpError_; }        // an answer with a status of 400 or above
    long ResponseCode() const { return responseCode_; }
    const std::string& Error() const { return error_; }   // empty when neither error holds
    const std::string& Text() const { return text_; }     // the response body as received
    const std::string& Url() const { return url_; }
    const std::string& Method() const { return method_; }

private:
    WebRequest(std::string method, std::string url, Fields fields, Options options);
    std::string method_, url_;
    Fields fields_;
    Options options_;
    bool sent_ = false, done_ = false, networkError_ = false, httpError_ = false;
    long responseCode_ = 0;
    std::string error_, text_;
};

}  // namespace sdk
