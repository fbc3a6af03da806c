#pragma once
// Qt's own Brazilian Portuguese translations, so that the standard dialogs (file, folder, font,
// colour, print), the message box buttons and the right-click menu of every text field speak
// Portuguese, and the default locale writes dates, numbers and month names the shop's way.

#include <QString>

namespace shell {

// Where Qt's translations are looked for: Qt's own translations folder (Debian's
// qt6-translations-l10n installs "qtbase_pt_BR.qm" there).
QString qtTranslationsFolder();

// Installs the Brazilian Portuguese translations of Qt on the running application and makes
// Brazilian Portuguese the default locale. Returns false, leaving the texts in English, when no
// translation file could be loaded from `folder` (Qt's own folder when empty). Call once, after
// the application object exists; the translators live as long as the application.
bool installQtTranslations(const QString& folder = {});

} // namespace shell
