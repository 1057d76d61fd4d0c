/*
 * Sends one push message to the relay as a form post and turns every outcome into a single
 * completion call. SendFirebaseMessaging starts the Send coroutine, which works out the address,
 * refuses it or posts the form, waits for the request to end and reports the result. A refused
 * address, a failed request and an HTTP error all reach the caller as the same connection error;
 * any other answer is left to relayreply::ReadReply.
 */
#include "online/WebServerCommunication.h"

#include <memory>

#include "online/BackendSession.h"
#include "online/RelayReply.h"
#include "platform/backend/Client.h"
#include "platform/sdk/WebRequest.h"

void WebServerCommunication::Describe(engine::TypeBuilder& t) {
    DescribeSingleton<WebServerCommunication>(t);
    t.Field("WebServerURL", &WebServerCommunication::WebServerURL);
}

std::string WebServerCommunication::RelayAddress() const {
    std::string base = WebServerURL;
    if (base.empty())
        if (auto* client = BackendSession::Client()) base = client->BaseUrl();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + GetService::FirebaseMessaging;
}

void WebServerCommunication::SendFirebaseMessaging(FirebaseMessagingModal message, Completion callback) {
    StartCoroutine(Send(std::move(message), std::move(callback)));
}

// Both parameters are taken by value, so they live in the coroutine frame and outlast the caller
// across the wait; `report` refers to that copy of the callback.
engine::Routine WebServerCommunication::Send(FirebaseMessagingModal message, Completion callback) {
    auto report = [&](const std::optional<ServerError>& error) {
        if (callback) callback(!error, error);
    };
    const std::string url = RelayAddress();
    // The form carries a push token: never over plain HTTP to another machine.
    if (!relayreply::AddressAllowed(url)) {
        engine::LogError("Relay address refused: HTTPS is required");
        report(relayreply::ConnectionError());
        co_return;
    }
    sdk::WebRequest::Fields form = {
        {"Event", "SendMessage"},
        {"title", message.title},
        {"body", message.body},
        {"clientID", message.clientID},
        {"isOnlyInAppMessaging", message.isOnlyInAppMessaging ? "1" : "0"},
        {"data", message.GetSerializedData()},
    };
    sdk::WebRequest::Options options;
    // Without a client, or without a held login, the form goes out with no authentication header.
    if (auto* client = BackendSession::Client())
        for (auto& header : client->AuthHeaders()) options.headers.push_back(header);
    auto request = sdk::WebRequest::Post(url, std::move(form), std::move(options));
    request->Send();
    // The frame keeps the request alive while the wait looks at it.
    const sdk::WebRequest* pending = request.get();
    co_await engine::WaitUntil([pending] { return pending->IsDone(); });
    // IsDone is asked again after the wait, so a request that is still unfinished counts as a
    // connection error and its text isn't read.
    if (!request->IsDone() || request->IsNetworkError() || request->IsHttpError() || !request->Error().empty()) {
        report(relayreply::ConnectionError());
    } else {
        report(relayreply::ReadReply(request->Text()));
    }
    request.reset();
}
