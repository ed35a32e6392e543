#include "gaming/client/authentication/AuthenticationProcessor.h"

namespace gaming::client {

void AuthenticationProcessor::processAuthenticationResponse(const std::shared_ptr<Message>&) {}

}  // namespace gaming::client
