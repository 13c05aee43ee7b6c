#pragma once
// Colours as the form stores them: a 32-bit value that is either a fixed
// colour 0x00BBGGRR or a system colour 0x80000000 + the system's colour index.
// System colours are resolved against the application palette each time they
// are painted, so they follow the desktop's theme.

#include <QColor>
#include <QPalette>
#include <array>
#include <cstdint>

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clAqua = 0x00FFFF00;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clRed = 0x000000FF;

inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clActiveCaption = 0x80000002;
inline constexpr TColor clInactiveCaption = 0x80000003;
inline constexpr TColor clMenu = 0x80000004;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clMenuText = 0x80000007;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clCaptionText = 0x80000009;
inline constexpr TColor clHighlight = 0x8000000D;
inline constexpr TColor clHighlightText = 0x8000000E;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clBtnShadow = 0x80000010;
inline constexpr TColor clGrayText = 0x80000011;
inline constexpr TColor clBtnText = 0x80000012;
inline constexpr TColor clInactiveCaptionText = 0x80000013;
inline constexpr TColor clBtnHighlight = 0x80000014;

inline constexpr bool IsSystemColor(TColor color) { return (color & clSystemColor) != 0; }

// The QColor to paint with: fixed colours exactly, system colours from the
// application palette (an unknown system index gives the window text colour).
QColor ColorToQColor(TColor color);

// The fixed colour of `color` (alpha dropped), e.g. for a colour dialog's result.
TColor QColorToColor(const QColor& color);

// Readability under every theme. A system colour comes from the desktop's
// theme, and themes are made for their own pairs of colours: the theme's
// window text on a fixed white display is invisible in a dark theme. Where a
// system colour meets another colour, it is taken from the theme only while
// the pair stays readable; otherwise a readable colour takes its place.

// Contrast of two colours as WCAG 2 defines it: 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

inline constexpr double kTextContrast = 4.5;     // any text
inline constexpr double kCaptionContrast = 3.0;  // the bold title caption

// The colour to draw text in `text` with on `back`: a fixed colour as it is
// (the user's or the form's choice); a system colour from the theme, or black
// or white, whichever stands out more, where the theme's colour would not
// reach `minimum` against `back`.
QColor ReadableTextColor(TColor text, const QColor& back, double minimum = kTextContrast);

// clBtnFace where plain mode's fixed black captions lie on it: the window's
// own colour and the face of the raised keys. The theme's button face while
// black reads on it; in a dark theme the face lightened just enough that
// black text keeps 7:1, so the style's hover and pressed shades stay readable.
QColor PlainFaceColor();

// The title strip in `palette`: the gradient from `From` (window text) to
// `To` (active caption) under the caption text while the window is active,
// `From` alone (== `To`) while it is inactive.
struct TCaptionColors {
  QColor From, To, Text;
};
TCaptionColors CaptionColors(const QPalette& palette, bool active);

// The colour dialog's 16 custom colours belong to the whole process, and Qt
// keeps them in the user's Qt settings, shared with other Qt programs. A run
// of this program starts with them empty and offers those the user defines
// for the rest of the run only: the scope empties them and, when it ends,
// puts back what was there, so nothing of ours is stored.
class TCustomColorsScope {
 public:
  static constexpr int kCount = 16;
  using TColors = std::array<QRgb, kCount>;

  TCustomColorsScope();
  ~TCustomColorsScope();
  TCustomColorsScope(const TCustomColorsScope&) = delete;
  TCustomColorsScope& operator=(const TCustomColorsScope&) = delete;

  static TColors Current();
  static void Set(const TColors& colors);
  // White is what the dialog shows in an unused custom colour slot.
  static TColors Empty();

 private:
  TColors saved_;
};
