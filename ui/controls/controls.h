#pragma once
// The plain controls of the window besides its keys: a label that paints its
// own text (so that a too-wide right-aligned text keeps its right end) and
// offers it to screen readers, a panel with sunken bevels, and the help
// panel's OK button. None of them takes the focus except the OK button.

#include <QPushButton>
#include <QWidget>
#include <cstdint>

#include "ui/accessibility/accessibility.h"
#include "ui/looks/colors.h"

enum class Alignment : uint8_t { taLeftJustify, taRightJustify };

class TextLabel : public QWidget, public ReadableTextSource {
 public:
  explicit TextLabel(QWidget* parent = nullptr);

  const QString& Caption() const override { return caption_; }
  void SetCaption(const QString& caption);

  ColorCode FontColor() const { return font_color_; }
  void SetFontColor(ColorCode color);

  // Opaque labels fill themselves with Color; transparent ones draw only their text.
  ColorCode Color() const { return color_; }
  void SetColor(ColorCode color);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  void SetAlignment(Alignment alignment);

  // With AutoSize the width follows the text; the left edge stays put.
  void SetAutoSize(bool autoSize);

  // Where the text starts, in the label's coordinates: negative when a
  // right-aligned text is wider than the label and loses its left end.
  int TextLeft() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FitToText();

  QString caption_;
  ColorCode font_color_ = clWindowText;
  ColorCode color_ = clBtnFace;
  bool transparent_ = false;
  bool auto_size_ = false;
  Alignment alignment_ = Alignment::taLeftJustify;
};

enum class BevelCut : uint8_t { bvNone, bvLowered, bvRaised };

class BevelPanel : public QWidget {
 public:
  explicit BevelPanel(QWidget* parent = nullptr);

  void SetBevels(BevelCut outer, BevelCut inner);
  void SetColor(ColorCode color);
  ColorCode Color() const { return color_; }
  // The width of the bevels, where the children's client area begins.
  int BevelWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BevelCut outer_ = BevelCut::bvRaised;
  BevelCut inner_ = BevelCut::bvNone;
  ColorCode color_ = clBtnFace;
};

// A push button that, while it holds the focus, keeps every key: Enter and
// Space click it, every other key does nothing (none reaches the window).
class OkButton : public QPushButton {
 public:
  explicit OkButton(QWidget* parent = nullptr);

  int32_t Tag = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};
