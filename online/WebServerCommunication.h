#pragma once
// The client of the game's web relay: one push message to another player's device, posted as a form.
#include <functional>
#include <optional>
#include <string>

#include "foundation/SingletonComponent.h"
#include "online/FirebaseMessagingModal.h"
#include "online/PlayFabManager.h"

class WebServerCommunication : public SingletonComponent<WebServerCommunication> {
public:
    struct GetService {
        static constexpr const char* FirebaseMessaging = "/sendFirebaseMessage.php";
    };
    using Completion = std::function<void(bool success, const std::optional<ServerError>& error)>;

    // The relay's base address; "" uses the backend's.
    std::string WebServerURL;

    // Posts the message in a timed routine; the completion, when given, gets the outcome.
    void SendFirebaseMessaging(FirebaseMessagingModal message, Completion callback = {});

    // The address the relay is reached at now.
    std::string RelayAddress() const;

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Send(FirebaseMessagingModal message, Completion callback);
};
ENGINE_COMPONENT(WebServerCommunication)
