#pragma once
// Qt's own texts in Chinese, like the rest of the program: the buttons of
// message boxes and dialogs ("确定", "取消"), the folder dialog and the
// context menus of text boxes.

class QCoreApplication;

namespace app {

// Loads Qt's Simplified Chinese translations (Debian: qt6-translations-l10n)
// from Qt's translation folder, or else from "translations" beside the
// executable, and installs them in `application`. False when neither holds
// them; Qt's texts then stay English.
bool installQtChineseTranslations(QCoreApplication& application);

}  // namespace app
