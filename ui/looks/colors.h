#pragma once
// Colours as the window's tables give them: a 32-bit value that is either a fixed
// colour 0x00BBGGRR or a system colour 0x80000000 + the system's colour index.
// System colours are resolved against the application palette each time they
// are painted, so they follow the desktop's theme.

#include <QColor>
#include <QPalette>
#include <cstdint>

using ColorCode = std::uint32_t;

inline constexpr ColorCode clBlack = 0x00000000;
inline constexpr ColorCode clWhite = 0x00FFFFFF;
inline constexpr ColorCode clAqua = 0x00FFFF00;
inline constexpr ColorCode clYellow = 0x0000FFFF;
inline constexpr ColorCode clRed = 0x000000FF;

inline constexpr ColorCode clSystemColor = 0x80000000;
inline constexpr ColorCode clActiveCaption = 0x80000002;
inline constexpr ColorCode clInactiveCaption = 0x80000003;
inline constexpr ColorCode clMenu = 0x80000004;
inline constexpr ColorCode clWindow = 0x80000005;
inline constexpr ColorCode clMenuText = 0x80000007;
inline constexpr ColorCode clWindowText = 0x80000008;
inline constexpr ColorCode clCaptionText = 0x80000009;
inline constexpr ColorCode clHighlight = 0x8000000D;
inline constexpr ColorCode clHighlightText = 0x8000000E;
inline constexpr ColorCode clBtnFace = 0x8000000F;
inline constexpr ColorCode clBtnShadow = 0x80000010;
inline constexpr ColorCode clGrayText = 0x80000011;
inline constexpr ColorCode clBtnText = 0x80000012;
inline constexpr ColorCode clInactiveCaptionText = 0x80000013;
inline constexpr ColorCode clBtnHighlight = 0x80000014;

inline constexpr bool IsSystemColor(ColorCode color) { return (color & clSystemColor) != 0; }

// The QColor to paint with: fixed colours exactly, system colours from the
// application palette (an unknown system index gives the window text colour).
QColor ColorToQColor(ColorCode color);

// The fixed colour of `color` (alpha dropped), e.g. for a colour dialog's result.
ColorCode QColorToColor(const QColor& color);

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
// (the user's or the layout table's choice); a system colour from the theme, or black
// or white, whichever stands out more, where the theme's colour would not
// reach `minimum` against `back`.
QColor ReadableTextColor(ColorCode text, const QColor& back, double minimum = kTextContrast);

// clBtnFace where plain mode's fixed black captions lie on it: the window's
// own colour and the face of the raised keys. The theme's button face while
// black reads on it; in a dark theme the face lightened just enough that
// black text keeps 7:1, so the style's hover and pressed shades stay readable.
QColor PlainFaceColor();

// The title strip in `palette`: the gradient from `From` (window text) to
// `To` (active caption) under the caption text while the window is active,
// `From` alone (== `To`) while it is inactive.
struct CaptionColorSet {
  QColor From, To, Text;
};
CaptionColorSet CaptionColors(const QPalette& palette, bool active);

// The theme's palette for the window: its colour is PlainFaceColor, shown
// where no picture is drawn, under plain mode's black captions.
QPalette WindowPalette();

// The theme's palette for a push button whose caption is `text`, resolved
// so that the caption stays readable on the button's face.
QPalette ButtonPalette(ColorCode text);
