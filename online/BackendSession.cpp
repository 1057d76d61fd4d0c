/*
 * Keeps the one shared backend client and forwards its login tokens to push delivery.
 */
#include "online/BackendSession.h"

#include "platform/backend/Client.h"
#include "platform/sdk/Services.h"

namespace {

std::shared_ptr<backend::Client>& Slot() {
    static std::shared_ptr<backend::Client> client;
    return client;
}

void HandToPush(const std::string& entityToken) {
    if (auto* services = sdk::Services::Instance()) services->Push().SetSession(entityToken);
}

}  // namespace

void BackendSession::Install(std::shared_ptr<backend::Client> client) {
    // The replaced client may live on elsewhere, so it must stop feeding push delivery.
    if (auto& old = Slot()) old->SetLoginListener({});
    Slot() = std::move(client);
    if (!Slot()) return;
    Slot()->SetLoginListener(HandToPush);
    // A login made before the listener was set is handed over here.
    if (auto login = Slot()->CurrentLogin()) HandToPush(login->entityToken);
}

backend::Client* BackendSession::Client() { return Slot().get(); }
