/*
 * Compares the locale's language alone; its territory plays no part.
 */
#include "ui/desktop/language.h"

bool MenusInJapanese(const QLocale& locale) { return locale.language() == QLocale::Japanese; }
