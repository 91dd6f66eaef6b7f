/*
 * Turns a typed remark into a usage event, reports it through the hook and then asks the service
 * to upload without waiting for its delayed flush. The event gets into the queue through the
 * hook's sink, so the report has to come before the flush.
 */
#include "Feedback.h"

#include "TelemetryService.h"

namespace Feedback {

namespace {

constexpr qsizetype MaxContentLength = 2000;
constexpr qsizetype MaxContactLength = 300;

UsageEvent feedbackEvent(const QString &content, const QString &contact)
{
    const QString trimmedContent = content.trimmed();
    const QString trimmedContact = contact.trimmed();
    // contentLength counts the trimmed text before the cut: a remark of 2500 characters is sent as
    // its first 2000 with contentLength 2500.
    return {QStringLiteral("feedback_submitted"),
            UsageEventType::Feedback,
            QStringLiteral("feedback"),
            {{QStringLiteral("content"), trimmedContent.left(MaxContentLength)},
             {QStringLiteral("contact"), trimmedContact.left(MaxContactLength)},
             {QStringLiteral("contentLength"), static_cast<int>(trimmedContent.size())},
             {QStringLiteral("hasContact"), !trimmedContact.isEmpty()}},
            0.0};
}

} // namespace

QString submitFeedback(UsageEventHook &hook, TelemetryService *service, const QString &content, const QString &contact)
{
    if (content.trimmed().isEmpty())
        return QStringLiteral("请先输入反馈内容");
    hook.report(feedbackEvent(content, contact));
    if (service)
        service->flush();
    return QStringLiteral("反馈已提交，感谢帮助Quillet变得更好");
}

} // namespace Feedback
