#include "platform/ErrorDisplay.h"

#include "engine/TaskFailure.h"
#include "platform/Platform.h"
#include "run/FailureTexts.h"

#include <QString>

#include <exception>

namespace platform {

void ErrorDisplay::run(const std::function<void()>& handler) const
{
    try {
        handler();
    } catch (const engine::FailureError& refused) {
        platform_.showError(run::failureText(refused.failure()));
    } catch (const std::exception& error) {
        platform_.showError(QString::fromUtf8(error.what()));
    } catch (...) {
        platform_.showError(QStringLiteral("发生了未知错误。"));
    }
}

}  // namespace platform
