/*
 * Runs one HTTP GET or form POST and keeps its outcome in the request object. Send copies the
 * stored settings into a backend spec, and the response callback, queued to the main thread, fills
 * in status, text and error state before it calls the completion.
 */
#include "platform/sdk/WebRequest.h"

#include "platform/backend/HttpClient.h"

namespace sdk {

WebRequest::WebRequest(std::string method, std::string url, Fields fields, Options options)
    : method_(std::move(method)), url_(std::move(url)), fields_(std::move(fields)), options_(std::move(options)) {}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, Fields fields, Options options) {
    // make_shared can't reach the private constructor. Shared ownership is required, because Send
    // calls shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url), std::move(fields), std::move(options)));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, Options options) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}, std::move(options)));
}

void WebRequest::Send(std::function<void(WebRequest&)> done) {
    // A second call returns here, and its `done` is never called.
    if (sent_) return;
    sent_ = true;
    backend::HttpRequest spec;
    spec.method = method_;
    spec.url = url_;
    spec.headers = options_.headers;
    spec.timeout = std::chrono::seconds(options_.timeoutSeconds);
    // Connecting gets at most 10 seconds of the total: a timeout of 30 gives 10, a timeout of 5
    // gives 5.
    spec.connectTimeout = std::chrono::seconds(std::min(options_.timeoutSeconds, 10));
    if (method_ == "POST") {
        spec.body = FormBody(fields_);
        spec.contentType = "application/x-www-form-urlencoded";
    }
    engine::MainThreadQueue* queue = options_.queue ? options_.queue : &engine::MainThreadQueue::Default();
    // Captured by the callback, so the request survives even if the caller drops its pointer.
    auto self = shared_from_this();
    auto deliver = [queue](std::function<void()> fn) { queue->Post(std::move(fn)); };
    SharedHttpClient().Send(std::move(spec), [self, done = std::move(done)](const backend::HttpResponse& r) {
        if (!r.transportOk) {
            self->networkError_ = true;
            self->error_ = r.error.empty() ? "Cannot connect to destination host" : r.error;
        } else {
            self->responseCode_ = r.status;
            self->text_ = r.body;
            if (r.status >= 400) {
                self->httpError_ = true;
                self->error_ = "HTTP/1.1 " + std::to_string(r.status);
            }
        }
        self->done_ = true;
        if (done) done(*self);
    }, deliver);
}

}  // namespace sdk
