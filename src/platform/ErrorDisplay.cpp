/*
 * Runs a handler and shows any escaping exception in an error box: first the owner's non-empty
 * words, else what(), else a fixed message.
 */
#include "platform/ErrorDisplay.h"

#include "platform/Platform.h"

namespace platform {

void ErrorDisplay::run(const std::function<void()>& handler) const
{
    try {
        handler();
    } catch (const std::exception& error) {
        const QString words = words_ ? words_(error) : QString();
        platform_.showError(words.isEmpty() ? QString::fromUtf8(error.what()) : words);
    } catch (...) {
        platform_.showError(QStringLiteral("发生了未知错误。"));
    }
}

}  // namespace platform
