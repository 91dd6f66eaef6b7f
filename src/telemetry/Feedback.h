#pragma once

#include <QString>

class TelemetryService;
class UsageEventHook;

namespace Feedback {

// Reports the remark through `hook` and asks `service` (when there is one) to upload it at
// once; returns the message to show. The message does not say that the upload succeeded.
QString submitFeedback(UsageEventHook &hook, TelemetryService *service, const QString &content, const QString &contact);

} // namespace Feedback
