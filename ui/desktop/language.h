// The desktop's language, as the window's own menus follow it: the title
// strip's window menu and the calculator's menu ask the same rule.
#pragma once

#include <QLocale>

// Whether the window's menus speak Japanese: under a Japanese locale, as
// Qt's own dialogs follow the locale; English otherwise.
bool MenusInJapanese(const QLocale& locale);
