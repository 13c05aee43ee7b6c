#pragma once
// The plain controls of the window besides its keys: a label that paints its
// own text (so that a too-wide right-aligned text keeps its right end), a
// panel with sunken bevels, and the help panel's OK button. None of them
// takes the focus except the OK button.

#include <QPushButton>
#include <QWidget>
#include <cstdint>

#include "ui/looks/colors.h"

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify };

class TLabel : public QWidget {
 public:
  explicit TLabel(QWidget* parent = nullptr);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  TColor FontColor() const { return font_color_; }
  void SetFontColor(TColor color);

  // Opaque labels fill themselves with Color; transparent ones draw only their text.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  void SetAlignment(TAlignment alignment);

  // With AutoSize the width follows the text; the left edge stays put.
  void SetAutoSize(bool autoSize);

  // Where the text starts, in the label's coordinates: negative when a
  // right-aligned text is wider than the label and loses its left end.
  int TextLeft() const;

  // Whether screen readers are told of each change of the caption. Off for
  // the display that holds their focus: they would take its changes for
  // typing and speak what was deleted; its changes are announced instead.
  bool TellsChanges = true;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FitToText();

  QString caption_;
  TColor font_color_ = clWindowText;
  TColor color_ = clBtnFace;
  bool transparent_ = false;
  bool auto_size_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised };

class TPanel : public QWidget {
 public:
  explicit TPanel(QWidget* parent = nullptr);

  void SetBevels(TBevelCut outer, TBevelCut inner);
  void SetColor(TColor color);
  TColor Color() const { return color_; }
  // The width of the bevels, where the children's client area begins.
  int BevelWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBevelCut outer_ = TBevelCut::bvRaised;
  TBevelCut inner_ = TBevelCut::bvNone;
  TColor color_ = clBtnFace;
};

// A push button that, while it holds the focus, keeps every key: Enter and
// Space click it, every other key does nothing (none reaches the window).
class TButton : public QPushButton {
 public:
  explicit TButton(QWidget* parent = nullptr);

  int32_t Tag = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};
