// The program's own translation for a locale, as the build made it, installed
// for the life of this object; none where the build has none for it.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "ui/app/application.h"

class ProgramTranslationScope {
 public:
  explicit ProgramTranslationScope(const QLocale& locale) {
    loaded_ =
        LoadProgramTranslation(translator_, locale, QStringLiteral(RUMOKA_BINARY_DIR "/ui/translations"));
    if (loaded_) QCoreApplication::installTranslator(&translator_);
  }
  ~ProgramTranslationScope() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
  }
  ProgramTranslationScope(const ProgramTranslationScope&) = delete;
  ProgramTranslationScope& operator=(const ProgramTranslationScope&) = delete;

  bool Loaded() const { return loaded_; }

 private:
  QTranslator translator_;
  bool loaded_ = false;
};
