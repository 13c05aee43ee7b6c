#pragma once
// The calculator window's layout as data, the one list of its keys: every
// key (with its role, key_role.h), the main, operator and memory displays
// and the help panel's lines with their place, caption, command code, font,
// colour, key group and what a screen reader says of them, in the order the
// window creates them (a later control lies above an earlier one). The window
// builds its controls from these tables.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <QtGlobal>

#include "core/key_codes.h"
#include "ui/controls/controls.h"
#include "ui/looks/colors.h"
#include "ui/window/key_role.h"

namespace layout {

inline constexpr int kClientWidth = 380;
inline constexpr int kClientHeight = 296;

// Metric-compatible stand-in for Arial; every caption uses it, bold.
inline constexpr std::string_view kCaptionFamily = "Liberation Sans";
// The window's own font (Japanese texts, half-width katakana included).
inline constexpr std::string_view kFormFamily = "IPAPGothic";
inline constexpr int kFormFontHeight = -12;

enum class ControlKind : uint8_t { ckKey, ckLabel, ckButton };

// Which click handler of the window a control is wired to.
enum class HandlerKind : uint8_t {
  hkNone,
  hkCalculatorKey,
  hkPictureKey,
  hkColorKey,
  hkLoadKey,
  hkDefaultKey
};

// The groups of keys that change look together.
enum class KeyGroup : uint8_t {
  kgNone,
  kgCalculator,  // the 24 keys that take KeyColor: flat in colour, or raised with black captions
  kgMode,        // BK, ? and COL: yellow over the picture, raised and black in plain mode
  kgFile,        // LOAD and DEFAULT: flat in both modes
};

struct ControlSpec {
  ControlKind Kind;
  int Number;  // the form's number of the control, which names its object: 13 for "SpeedButton13"
  std::string_view Caption;
  int32_t Tag;  // the key's command code (core/key_codes.h); 0 where the window handles it
  int Left, Top, Width, Height;
  int FontHeight;  // -N: an em of N pixels
  ColorCode FontColor;
  HandlerKind Handler;
  KeyGroup Group = KeyGroup::kgNone;
  // What a screen reader says; a control without a name is read by its caption.
  std::string_view AccessibleName = {};
  std::string_view AccessibleDescription = {};
  // What a key does, by which the window finds it; None for the other controls.
  KeyRole Role = KeyRole::None;
};

// The control's object name, kept from the form: "SpeedButton12", "Label7", "Button1".
std::string ControlName(const ControlSpec& entry);

using enum ControlKind;
using enum HandlerKind;
using enum KeyGroup;

// The keys and the operator display (the one label here), over the picture,
// bottom to top.
// clang-format off
inline constexpr std::array<ControlSpec, 30> kClientControls{{
    {ckKey, 1, "1", vk::Digit(1), 16, 168, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "1", {}, KeyRole::Digit1},
    {ckKey, 2, "2", vk::Digit(2), 56, 168, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "2", {}, KeyRole::Digit2},
    {ckKey, 3, "3", vk::Digit(3), 96, 168, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "3", {}, KeyRole::Digit3},
    {ckKey, 4, "4", vk::Digit(4), 16, 128, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "4", {}, KeyRole::Digit4},
    {ckKey, 5, "5", vk::Digit(5), 56, 128, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "5", {}, KeyRole::Digit5},
    {ckKey, 6, "6", vk::Digit(6), 96, 128, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "6", {}, KeyRole::Digit6},
    {ckKey, 7, "7", vk::Digit(7), 16, 88, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "7", {}, KeyRole::Digit7},
    {ckKey, 8, "8", vk::Digit(8), 56, 88, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "8", {}, KeyRole::Digit8},
    {ckKey, 9, "9", vk::Digit(9), 96, 88, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "9", {}, KeyRole::Digit9},
    {ckKey, 10, "0", vk::Digit(0), 16, 208, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator, "0", {}, KeyRole::Digit0},
    {ckKey, 12, ".", vk::kOemPeriod, 56, 208, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "decimal point"), QT_TRANSLATE_NOOP("ScreenReader", "Keys: ."), KeyRole::Point},
    {ckKey, 13, "/", vk::kOem2, 136, 88, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "divide"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: / on the numeric pad"), KeyRole::Divide},
    {ckKey, 14, "X", vk::kOem1, 136, 128, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "multiply"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: * on the numeric pad"), KeyRole::Multiply},
    {ckKey, 15, "-", vk::kOemMinus, 136, 168, 36, 36, -48, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "minus"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: - on the numeric pad"), KeyRole::Subtract},
    {ckKey, 16, "+", vk::kOemPlus, 136, 208, 36, 36, -37, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "plus"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: + on the numeric pad"), KeyRole::Add},
    {ckKey, 17, "C", vk::Letter('C'), 136, 248, 36, 36, -27, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "clear entry"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: C, Page Up, Home"), KeyRole::ClearEntry},
    {ckKey, 18, "AC", vk::Letter('A'), 76, 248, 56, 36, -27, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "all clear"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: A, Page Down, End"), KeyRole::AllClear},
    {ckKey, 19, "BS", vk::kBack, 96, 208, 36, 36, -24, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "backspace"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: B, Delete, Backspace"), KeyRole::Backspace},
    {ckKey, 20, "BK", 0, 264, 259, 41, 25, -16, clYellow, hkPictureKey, kgMode,
     QT_TRANSLATE_NOOP("ScreenReader", "background picture on or off"),
     QT_TRANSLATE_NOOP("ScreenReader", "Switches between the picture and plain buttons"), KeyRole::Picture},
    {ckKey, 11, "=", vk::kReturn, 16, 248, 57, 36, -37, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "equals"), QT_TRANSLATE_NOOP("ScreenReader", "Keys: Enter"), KeyRole::Equals},
    {ckLabel, 2, "=", 0, 16, 32, 20, 41, -35, clWhite, hkNone, kgNone,
     QT_TRANSLATE_NOOP("ScreenReader", "Operator"),
     QT_TRANSLATE_NOOP("ScreenReader", "The last operator pressed")},
    {ckKey, 21, "M+", vk::kUp, 176, 128, 36, 36, -21, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "memory add"), QT_TRANSLATE_NOOP("ScreenReader", "Keys: P, Up"), KeyRole::MemoryAdd},
    {ckKey, 22, "M-", vk::kDown, 176, 168, 36, 36, -21, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "memory subtract"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: M, Down"), KeyRole::MemorySubtract},
    {ckKey, 23, "RM", vk::kRight, 176, 208, 36, 36, -21, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "memory recall"), QT_TRANSLATE_NOOP("ScreenReader", "Keys: R, Right"), KeyRole::MemoryRecall},
    {ckKey, 24, "CM", vk::kLeft, 176, 248, 36, 36, -21, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "memory clear"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: D, K, Left"), KeyRole::MemoryClear},
    {ckKey, 25, "+/-", vk::kSpace, 176, 88, 36, 36, -24, clAqua, hkCalculatorKey, kgCalculator,
     QT_TRANSLATE_NOOP("ScreenReader", "change sign"),
     QT_TRANSLATE_NOOP("ScreenReader", "Keys: Space, Insert"), KeyRole::ChangeSign},
    {ckKey, 26, "?", vk::Letter('H'), 348, 259, 25, 25, -27, clYellow, hkCalculatorKey, kgMode,
     QT_TRANSLATE_NOOP("ScreenReader", "help"),
     QT_TRANSLATE_NOOP("ScreenReader", "Shows the keyboard keys. Keys: H, Help"), KeyRole::Help},
    {ckKey, 27, "COL", 0, 306, 259, 41, 25, -16, clYellow, hkColorKey, kgMode,
     QT_TRANSLATE_NOOP("ScreenReader", "key colour"),
     QT_TRANSLATE_NOOP("ScreenReader", "Chooses the colour of the key captions"), KeyRole::Color},
    {ckKey, 28, "LOAD", 0, 4, 12, 41, 13, -11, clRed, hkLoadKey, kgFile,
     QT_TRANSLATE_NOOP("ScreenReader", "load picture"),
     QT_TRANSLATE_NOOP("ScreenReader", "Opens a BMP or JPEG picture as the background"), KeyRole::Load},
    {ckKey, 29, "DEFAULT", 0, 48, 12, 65, 13, -11, clRed, hkDefaultKey, kgFile,
     QT_TRANSLATE_NOOP("ScreenReader", "default picture"),
     QT_TRANSLATE_NOOP("ScreenReader", "Draws the default background picture again"), KeyRole::Default},
}};
// clang-format on

// The help panel's labels and its OK button, in the order they are made.
// clang-format off
inline constexpr std::array<ControlSpec, 35> kHelpPanelControls{{
    {ckLabel, 4, "C :", 0, 16, 5, 17, 16, -13, clWindowText, hkNone},
    {ckLabel, 5, "AC : ", 0, 16, 21, 30, 16, -13, clWindowText, hkNone},
    {ckLabel, 6, "DEL :", 0, 16, 37, 33, 16, -13, clWindowText, hkNone},
    {ckLabel, 7, "+/- :", 0, 16, 69, 24, 16, -13, clWindowText, hkNone},
    {ckLabel, 8, "MEM+ :", 0, 16, 85, 46, 16, -13, clWindowText, hkNone},
    {ckLabel, 9, "MEM- :", 0, 16, 101, 42, 16, -13, clWindowText, hkNone},
    {ckLabel, 10, "CLEAR MEM :", 0, 16, 117, 85, 16, -13, clWindowText, hkNone},
    {ckLabel, 11, "RECALL MEM :", 0, 16, 133, 93, 16, -13, clWindowText, hkNone},
    {ckLabel, 12, "<C>, <PAGE UP>, <HOME>", 0, 136, 5, 169, 16, -13, clWindowText, hkNone},
    {ckLabel, 13, "<A>, <PAGE DOWN>, <END>", 0, 136, 21, 180, 16, -13, clWindowText, hkNone},
    {ckLabel, 14, "<B>, <DEL>, <BS>", 0, 136, 37, 116, 16, -13, clWindowText, hkNone},
    {ckLabel, 15, "<SPACE>, <INST>", 0, 136, 69, 114, 16, -13, clWindowText, hkNone},
    {ckLabel, 16, "<P>, <UP ARROW>", 0, 136, 85, 121, 16, -13, clWindowText, hkNone},
    {ckLabel, 17, "<M>, <DOWN ARROW>", 0, 136, 101, 146, 16, -13, clWindowText, hkNone},
    {ckLabel, 18, "<D>, <K>, <LEFT ARROW> ", 0, 136, 117, 172, 16, -13, clWindowText, hkNone},
    {ckLabel, 19, "<R>, <RIGHT ARROW>", 0, 136, 133, 143, 16, -13, clWindowText, hkNone},
    {ckLabel, 20, "= :", 0, 16, 53, 16, 16, -13, clWindowText, hkNone},
    {ckLabel, 21, "? :", 0, 16, 149, 16, 16, -13, clWindowText, hkNone},
    {ckLabel, 22, "<RETURN>", 0, 136, 53, 68, 16, -13, clWindowText, hkNone},
    {ckLabel, 23, "<H>, <HELP>", 0, 136, 149, 83, 16, -13, clWindowText, hkNone},
    {ckLabel, 30, "LOAD:", 0, 16, 165, 40, 16, -13, clWindowText, hkNone},
    {ckLabel, 31, "Load background graphic from", 0, 136, 165, 196, 16, -13, clWindowText, hkNone},
    {ckLabel, 32, "BMP,JPG file", 0, 144, 181, 83, 16, -13, clWindowText, hkNone},
    {ckLabel, 24, "You can drag and drop directly", 0, 136, 197, 196, 16, -13, clWindowText, hkNone},
    {ckLabel, 25, "from windows explorer also", 0, 144, 213, 177, 16, -13, clWindowText, hkNone},
    {ckLabel, 33, "Load default BMP file", 0, 136, 229, 137, 16, -13, clWindowText, hkNone},
    {ckLabel, 26, "\"QOBAGRP.BMP\" is loaded at opening.", 0, 32, 245, 246, 16, -13, clWindowText, hkNone},
    {ckLabel, 27, "\"QOBAG01.BMP\" is loaded when you click", 0, 32, 261, 265, 16, -13, clWindowText, hkNone},
    {ckLabel, 28, "the \"DEFAULT\" button.", 0, 152, 277, 143, 16, -13, clWindowText, hkNone},
    {ckLabel, 34, "(", 0, 120, 192, 12, 41, -35, clWindowText, hkNone},
    {ckLabel, 35, ")", 0, 352, 192, 12, 41, -35, clWindowText, hkNone},
    {ckLabel, 36, "(", 0, 8, 236, 16, 56, -48, clWindowText, hkNone},
    {ckLabel, 37, ")", 0, 312, 236, 16, 56, -48, clWindowText, hkNone},
    {ckLabel, 29, "DEFAULT :", 0, 16, 229, 67, 16, -13, clWindowText, hkNone},
    {ckButton, 1, "OK", vk::Letter('H'), 336, 263, 41, 25, -16, clWindowText, hkCalculatorKey, kgNone, "OK",
     QT_TRANSLATE_NOOP("ScreenReader", "Hides the help. Keys: Enter")},
}};
// clang-format on

struct PanelSpec {
  int Number;  // PanelN
  int Left, Top, Width, Height;
  BevelCut BevelOuter, BevelInner;
  bool Visible;
  std::string_view AccessibleName = {};
  std::string_view AccessibleDescription = {};
};

// The main display and the memory display: a sunken panel each, holding a
// right-aligned white label that fills the panel inside its bevels. (The
// operator display is the label among the keys above.)
struct DisplaySpec {
  PanelSpec Panel;
  ControlSpec Label;  // its rectangle is relative to the panel
};

// clang-format off
inline constexpr std::array<DisplaySpec, 2> kDisplays{{
    {{1, 48, 32, 313, 33, BevelCut::bvLowered, BevelCut::bvLowered, true},
     {ckLabel, 1, "0", 0, 2, 2, 309, 29, -29, clWindowText, hkNone, kgNone,
     QT_TRANSLATE_NOOP("ScreenReader", "Main display"),
      QT_TRANSLATE_NOOP("ScreenReader", "The number being entered or the result")}},
    {{2, 224, 72, 137, 17, BevelCut::bvLowered, BevelCut::bvLowered, true},
     {ckLabel, 3, "0", 0, 2, 2, 133, 13, -12, clWindowText, hkNone, kgNone,
     QT_TRANSLATE_NOOP("ScreenReader", "Memory"),
     QT_TRANSLATE_NOOP("ScreenReader", "The memory register")}},
}};
// clang-format on

// The help panel covers the whole client area while it is shown.
// clang-format off
inline constexpr PanelSpec kHelpPanel{3, 0, 0, kClientWidth, kClientHeight,
                                       BevelCut::bvLowered, BevelCut::bvNone, false,
                                       QT_TRANSLATE_NOOP("ScreenReader", "Help"),
                                       QT_TRANSLATE_NOOP("ScreenReader", "The keyboard keys of the calculator")};
// clang-format on

struct ImageSpec {
  int Number;  // ImageN
  int Left, Top, Width, Height;
  std::string_view AccessibleName = {};
};

// The background picture, beneath everything, over the whole client area.
inline constexpr ImageSpec kBackgroundImage{
    1, 0, 0, kClientWidth, kClientHeight, QT_TRANSLATE_NOOP("ScreenReader", "Background picture")};

}  // namespace layout
