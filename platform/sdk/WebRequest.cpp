#include "platform/sdk/WebRequest.h"

#include "platform/sdk/Http.h"

namespace sdk {

WebRequest::WebRequest(std::string method, std::string url, Fields fields, Options options)
    : method_(std::move(method)), url_(std::move(url)), fields_(std::move(fields)), options_(std::move(options)) {}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, Fields fields, Options options) {
    return std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url), std::move(fields), std::move(options)));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, Options options) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}, std::move(options)));
}

void WebRequest::Send(std::function<void(WebRequest&)> done) {
    if (sent_) return;
    sent_ = true;
    HttpRequestSpec spec;
    spec.method = method_;
    spec.url = url_;
    spec.headers = options_.headers;
    spec.readTimeoutSeconds = options_.timeoutSeconds;
    spec.connectTimeoutSeconds = std::min(options_.timeoutSeconds, 10);
    if (method_ == "POST") {
        spec.isForm = true;
        spec.formFields = fields_;
    }
    engine::MainThreadQueue* queue = options_.queue ? options_.queue : &engine::MainThreadQueue::Default();
    auto self = shared_from_this();
    HttpWorkers::Shared().Send(std::move(spec), [queue, self, done = std::move(done)](HttpResponse r) mutable {
        queue->Post([self, r = std::move(r), done = std::move(done)] {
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
        });
    });
}

}  // namespace sdk
