// The program's own translation for a locale, as the build made it, installed
// for the life of this object; none where the build has none for it.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "ui/app/application.h"

class TProgramTranslation {
 public:
  explicit TProgramTranslation(const QLocale& locale) {
    loaded_ =
        LoadProgramTranslation(translator_, locale, QStringLiteral(RUMOKA_BINARY_DIR "/ui/translations"));
    if (loaded_) QCoreApplication::installTranslator(&translator_);
  }
  ~TProgramTranslation() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
  }
  TProgramTranslation(const TProgramTranslation&) = delete;
  TProgramTranslation& operator=(const TProgramTranslation&) = delete;

  bool Loaded() const { return loaded_; }

 private:
  QTranslator translator_;
  bool loaded_ = false;
};
