// Qt's own texts (the context menu of a text box, the colour chooser, the
// buttons of standard dialogs) in Simplified Chinese.
#pragma once

class QCoreApplication;

namespace quillon {

// Installs Qt's Simplified Chinese translations from the folder where Qt keeps
// them. Returns false when they are not installed: Qt's texts then stay English.
bool installToolkitTranslations(QCoreApplication& app);

} // namespace quillon
