// Every text the window draws stays readable under the desktop themes people
// run: light, dark and high-contrast. The palettes are those Qt's platform
// themes give (read off Qt 6.4 under Xvfb: its GTK 3 theme with Adwaita and
// Adwaita:dark, its KDE theme with Breeze's and Breeze Dark's kdeglobals
// colours, and a white-on-black scheme). Contrast is measured on rendered
// pixels, as WCAG defines it: the text's most contrasting pixel against the
// commonest colour of its area, the colour behind it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ui/report/error_box.h"
#include "ui/titlebar/gradient_caption.h"
#include "ui/window/form5.h"
#include "wait_for.h"

namespace {

// Applies desktop palettes to the running application and measures, on grabbed images, how well
// the texts of the calculator window and its dialogs stand out. PaletteOf turns a table row into a
// QPalette, TextContrast reduces an area to one ratio, and Expect stores a shortfall in failures_
// instead of failing at once, so one run names each weak place. The long test walks window, help,
// title strip, menu and dialogs in order, and each step puts back the state the next one relies
// on. The palette belongs to the whole application, so it is saved and restored around each test
// that changes it.
struct TTheme {
  // Heads the failure report and, stripped to letters and digits, becomes part of the test's name,
  // so two rows must still differ after stripping.
  const char* Name;
  // "Role=#rrggbb ..." for the Active, Disabled and Inactive groups.
  const char* Groups[3];
};

// clang-format off
const TTheme kThemes[] = {
    {"Qt default / Adwaita", {
        "WindowText=#000000 Button=#efefef Light=#ffffff Midlight=#cacaca Dark=#9f9f9f Mid=#b8b8b8 Text=#000000 BrightText=#ffffff ButtonText=#000000 Base=#ffffff Window=#efefef Shadow=#767676 Highlight=#308cc6 HighlightedText=#ffffff",
        "WindowText=#bebebe Button=#efefef Light=#ffffff Midlight=#cacaca Dark=#bebebe Mid=#b8b8b8 Text=#bebebe BrightText=#ffffff ButtonText=#bebebe Base=#efefef Window=#efefef Shadow=#b1b1b1 Highlight=#919191 HighlightedText=#ffffff",
        "WindowText=#000000 Button=#efefef Light=#ffffff Midlight=#cacaca Dark=#9f9f9f Mid=#b8b8b8 Text=#000000 BrightText=#ffffff ButtonText=#000000 Base=#ffffff Window=#efefef Shadow=#767676 Highlight=#308cc6 HighlightedText=#ffffff"}},
    {"Adwaita:dark", {
        "WindowText=#f0f0f0 Button=#323232 Light=#4b4b4b Midlight=#2a2a2a Dark=#212121 Mid=#262626 Text=#f0f0f0 BrightText=#4b4b4b ButtonText=#f0f0f0 Base=#242424 Window=#323232 Shadow=#191919 Highlight=#308cc6 HighlightedText=#f0f0f0",
        "WindowText=#828282 Button=#323232 Light=#4b4b4b Midlight=#2a2a2a Dark=#bebebe Mid=#262626 Text=#828282 BrightText=#4b4b4b ButtonText=#828282 Base=#323232 Window=#323232 Shadow=#252525 Highlight=#919191 HighlightedText=#f0f0f0",
        "WindowText=#f0f0f0 Button=#323232 Light=#4b4b4b Midlight=#2a2a2a Dark=#212121 Mid=#262626 Text=#f0f0f0 BrightText=#4b4b4b ButtonText=#f0f0f0 Base=#242424 Window=#323232 Shadow=#191919 Highlight=#308cc6 HighlightedText=#f0f0f0"}},
    {"Breeze", {
        "WindowText=#232629 Button=#fcfcfc Light=#ffffff Midlight=#ffffff Dark=#7e7e7e Mid=#a8a8a8 Text=#232629 BrightText=#ffffff ButtonText=#232629 Base=#ffffff Window=#eff0f1 Shadow=#767676 Highlight=#3daee9 HighlightedText=#ffffff",
        "WindowText=#7e7e7e Button=#fcfcfc Light=#ffffff Midlight=#ffffff Dark=#7e7e7e Mid=#a8a8a8 Text=#7e7e7e BrightText=#ffffff ButtonText=#7e7e7e Base=#fcfcfc Window=#fcfcfc Shadow=#b1b1b1 Highlight=#a8a8a8 HighlightedText=#ffffff",
        "WindowText=#232629 Button=#fcfcfc Light=#ffffff Midlight=#ffffff Dark=#7e7e7e Mid=#a8a8a8 Text=#232629 BrightText=#ffffff ButtonText=#232629 Base=#ffffff Window=#eff0f1 Shadow=#767676 Highlight=#3daee9 HighlightedText=#ffffff"}},
    {"Breeze Dark", {
        "WindowText=#fcfcfc Button=#292c30 Light=#151618 Midlight=#1f2124 Dark=#525860 Mid=#373b40 Text=#fcfcfc BrightText=#ffffff ButtonText=#fcfcfc Base=#141618 Window=#202326 Shadow=#767676 Highlight=#3daee9 HighlightedText=#fcfcfc",
        "WindowText=#525860 Button=#292c30 Light=#151618 Midlight=#1f2124 Dark=#525860 Mid=#373b40 Text=#525860 BrightText=#ffffff ButtonText=#525860 Base=#292c30 Window=#292c30 Shadow=#b1b1b1 Highlight=#373b40 HighlightedText=#1f2124",
        "WindowText=#fcfcfc Button=#292c30 Light=#151618 Midlight=#1f2124 Dark=#525860 Mid=#373b40 Text=#fcfcfc BrightText=#ffffff ButtonText=#fcfcfc Base=#141618 Window=#202326 Shadow=#767676 Highlight=#3daee9 HighlightedText=#fcfcfc"}},
    {"white on black", {
        "WindowText=#ffffff Button=#000000 Light=#000000 Midlight=#000000 Dark=#000000 Mid=#000000 Text=#ffffff BrightText=#ffffff ButtonText=#ffffff Base=#000000 Window=#000000 Shadow=#767676 Highlight=#000000 HighlightedText=#ffffff",
        "WindowText=#000000 Button=#000000 Light=#000000 Midlight=#000000 Dark=#000000 Mid=#000000 Text=#000000 BrightText=#ffffff ButtonText=#000000 Base=#000000 Window=#000000 Shadow=#b1b1b1 Highlight=#000000 HighlightedText=#000000",
        "WindowText=#ffffff Button=#000000 Light=#000000 Midlight=#000000 Dark=#000000 Mid=#000000 Text=#ffffff BrightText=#ffffff ButtonText=#ffffff Base=#000000 Window=#000000 Shadow=#767676 Highlight=#000000 HighlightedText=#ffffff"}},
};
// clang-format on

void PrintTo(const TTheme& theme, std::ostream* out) { *out << theme.Name; }

// Splits a group's string at blanks and each entry at its equals sign: "Button=#323232" sets the
// Button role to that grey. Roles a row does not name keep what a default QPalette gives them.
QPalette PaletteOf(const TTheme& theme) {
  static const std::map<std::string, QPalette::ColorRole> roles{
      {"WindowText", QPalette::WindowText},
      {"Button", QPalette::Button},
      {"Light", QPalette::Light},
      {"Midlight", QPalette::Midlight},
      {"Dark", QPalette::Dark},
      {"Mid", QPalette::Mid},
      {"Text", QPalette::Text},
      {"BrightText", QPalette::BrightText},
      {"ButtonText", QPalette::ButtonText},
      {"Base", QPalette::Base},
      {"Window", QPalette::Window},
      {"Shadow", QPalette::Shadow},
      {"Highlight", QPalette::Highlight},
      {"HighlightedText", QPalette::HighlightedText}};
  // Same order as TTheme::Groups; swapping two here would paint enabled controls in the disabled
  // colours.
  const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Disabled, QPalette::Inactive};
  QPalette palette;
  for (int g = 0; g < 3; ++g) {
    std::istringstream entries(theme.Groups[g]);
    std::string entry;
    while (entries >> entry) {
      const auto equals = entry.find('=');
      // at() throws on a role name missing from the map, so a misspelt entry fails the test
      // instead of leaving a default colour unnoticed.
      palette.setColor(groups[g], roles.at(entry.substr(0, equals)),
                       QColor(QString::fromStdString(entry.substr(equals + 1))));
    }
  }
  return palette;
}

// What lies behind a text: the area's commonest colour where it covers a
// good part of the area (a plain face), else the colour of median lightness
// (a gradient face, a picture), as the text covers the lesser part. The
// text shows as its most contrasting pixel, the core of a glyph's stroke.
double TextContrast(const QImage& image, const QRect& area) {
  // A control's bevels and outlines lie around the text, not behind it.
  const QRect inner = (area & image.rect()).adjusted(2, 2, -2, -2);
  std::vector<QColor> pixels;
  std::map<QRgb, size_t> counts;
  // QRect's right() and bottom() are the last pixels inside, hence <=. An area under five pixels
  // wide or high is empty after the trim, and the loops do nothing.
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) {
      pixels.emplace_back(image.pixel(x, y));
      ++counts[image.pixel(x, y)];
    }
  }
  // Zero lies below any real contrast, so an area that is empty or off the image is reported as a
  // failure rather than passed over.
  if (pixels.empty()) return 0;
  const auto commonest = std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
  QColor back = QColor::fromRgb(commonest->first);
  // The commonest colour counts as a plain face from a quarter of the pixels up: of 1000 pixels,
  // 250 keep it and 249 go on to the median.
  if (commonest->second * 4 < pixels.size()) {
    // Contrast against black grows with luminance, so it serves to order the colours from dark to
    // light.
    const auto lightness = [](const QColor& c) { return ContrastRatio(c, Qt::black); };
    const auto middle = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2);
    // Puts just the median in its place and shuffles the rest, which does no harm: the loop below
    // needs no order.
    std::nth_element(pixels.begin(), middle, pixels.end(),
                     [&](const QColor& a, const QColor& b) { return lightness(a) < lightness(b); });
    back = *middle;
  }
  // 1 is the ratio of a colour to itself, the lowest there is, and the result for an area of a
  // single colour, such as text drawn in its background's colour.
  double best = 1;
  for (const QColor& pixel : pixels) best = std::max(best, ContrastRatio(pixel, back));
  return best;
}

// GoogleTest builds a new fixture for each theme, so failures_ starts empty each time. TearDown
// also runs after an ASSERT has left the test early, which keeps one theme's palette out of the
// next test.
class ThemeContrastTest : public ::testing::TestWithParam<TTheme> {
 protected:
  void SetUp() override { saved_ = QApplication::palette(); }
  void TearDown() override { QApplication::setPalette(saved_); }

  // A failure per place below its minimum, named and measured.
  void Expect(const std::string& place, const QImage& image, const QRect& area,
              double minimum = kTextContrast) {
    const double contrast = TextContrast(image, area);
    // A contrast equal to the minimum passes.
    if (contrast < minimum) {
      std::ostringstream text;
      // Together with std::fixed this means two digits after the point. Against a minimum of 4.5,
      // a contrast of 4.499 fails and reads "4.50:1, needs 4.50".
      text.precision(2);
      text << place << ": " << std::fixed << contrast << ":1, needs " << minimum;
      failures_.push_back(text.str());
    }
  }

  // Every enabled text control of a dialog, as the theme paints it.
  void ExpectDialogTexts(const std::string& what, QWidget& dialog) {
    const QImage image = dialog.grab().toImage();
    int seen = 0;
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
      // isVisibleTo leaves out children hidden within the dialog. Disabled controls are skipped
      // because WCAG sets no contrast minimum for inactive ones.
      if (!child->isVisibleTo(&dialog) || !child->isEnabled()) continue;
      QString text;
      if (auto* label = qobject_cast<QLabel*>(child)) text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(child)) text = button->text();
      // Widgets that are neither labels nor buttons end here with an empty text, as do labels that
      // show a picture and buttons with just an icon.
      if (text.trimmed().isEmpty()) continue;
      ++seen;
      Expect(what + " \"" + text.toStdString() + "\"", image,
             QRect(child->mapTo(&dialog, QPoint(0, 0)), child->size()));
    }
    // Without this, a dialog whose texts were not found would pass with nothing measured.
    EXPECT_GT(seen, 0) << what << " shows no text";
  }

  // Runs `open` (which shows a modal box) and measures the box while it shows.
  void WhileModal(const std::string& what, const std::function<void()>& open) {
    bool measured = false;
    // Queued before open() because open() blocks in the box's own event loop; that loop is what
    // fires the timer.
    QTimer::singleShot(0, [&] {
      WaitFor([] { return QApplication::activeModalWidget() != nullptr; });
      // Asked again because the wait may have run out without a box; measured then stays false and
      // the check at the end reports it.
      if (QWidget* box = QApplication::activeModalWidget()) {
        ExpectDialogTexts(what, *box);
        measured = true;
        // Ends the box's loop so that open() can return.
        box->close();
      }
    });
    open();
    EXPECT_TRUE(measured) << what << " did not show";
  }

  QPalette saved_;
  std::vector<std::string> failures_;
};

// Activation arrives through the event loop, so showing the window is not enough. No result is
// returned: a caller that depends on the activation checks activeWindow() itself.
void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  WaitFor([&] { return QApplication::activeWindow() == &window; });
}

TEST_P(ThemeContrastTest, EveryTextStaysReadable) {
  const TTheme& theme = GetParam();
  TForm5 form;
  Activate(form);
  ASSERT_EQ(QApplication::activeWindow(), &form);
  // The default picture, whatever the first show drew.
  form.DrawBitmapFile(QStringLiteral(RUMOKA_BINARY_DIR "/ui/QOBAG01.bmp"));
  // The theme arrives while the program runs, as when the user switches it.
  QApplication::setPalette(PaletteOf(theme));
  // Delivers what the palette change has queued before anything is measured.
  QCoreApplication::processEvents();
  // Works out 7 times 6. '\xBA' is negative where char is signed, so the cast is needed to hand
  // HandleKey 186 rather than -70.
  for (char key : {'7', '\xBA', '6', '\r'}) form.HandleKey(static_cast<unsigned char>(key));
  ASSERT_EQ(form.GetMainText(), "42");

  // Maps a control into the window's coordinates, since the grabs it is used with show the whole
  // window.
  const auto areaOf = [&form](const QWidget* control) {
    return QRect(control->mapTo(&form, QPoint(0, 0)), control->size());
  };
  const auto measureWindow = [&](const std::string& mode) {
    const QImage shot = form.grab().toImage();
    Expect(mode + " main display", shot, areaOf(form.Label1));
    Expect(mode + " memory display", shot, areaOf(form.Label3));
    Expect(mode + " operator", shot, areaOf(form.Label2));
    for (int number = 1; number <= 29; ++number) {
      TSpeedButton* key = form.SpeedButtonByNumber(number);
      const std::string name = mode + " key \"" + key->text().toStdString() + "\"";
      Expect(name, shot, areaOf(key));
      // Sets by hand the flag Qt keeps for hovering, so no real pointer is needed. Each state
      // takes a new grab, as shot was made before it.
      key->setAttribute(Qt::WA_UnderMouse, true);
      Expect(name + " hovered", form.grab().toImage(), areaOf(key));
      key->setDown(true);
      Expect(name + " pressed", form.grab().toImage(), areaOf(key));
      // Both states are undone, or the next call of measureWindow would find the key pressed and
      // hovered in its first, plain measurement.
      key->setDown(false);
      key->setAttribute(Qt::WA_UnderMouse, false);
    }
  };
  measureWindow("picture mode");
  form.SpeedButtonBKClick(form.SpeedButton20);
  // Stops here if the click did not switch modes; the second pass would otherwise measure the
  // picture again under the name of plain mode.
  ASSERT_FALSE(form.PictureMode());
  measureWindow("plain mode");

  form.ToggleHelpPanel();
  const QImage help = form.grab().toImage();
  // findChildren also descends into nested widgets, so labels deeper in the panel are measured
  // too.
  for (QWidget* control : form.Panel3->findChildren<QWidget*>()) {
    if (auto* label = dynamic_cast<TLabel*>(control))
      Expect("help \"" + label->Caption().toStdString() + "\"", help, areaOf(label));
  }
  Expect("help OK", help, areaOf(form.Button1));
  form.ToggleHelpPanel();

  TRxGradientCaption& strip = *form.RxGradientCaption1;
  const auto measureStrip = [&](const std::string& state) {
    const QImage shot = strip.grab().toImage();
    const int textLeft = 22;  // past the icon
    // Follows the caption as displayed, not the strip's full width: on a gradient, a wider area
    // would move the median away from the colour behind the words. An advance of 60 gives 72
    // pixels, from x 22 to 93.
    const int textWidth = QFontMetrics(strip.font()).horizontalAdvance(strip.DisplayedCaption()) + 12;
    Expect(state + " title caption", shot, QRect(textLeft, 0, textWidth, strip.height()), kCaptionContrast);
    for (QToolButton* button : strip.findChildren<QToolButton*>()) {
      if (!button->isEnabled()) continue;
      // geometry() is relative to the button's parent, which matches this grab of the strip for
      // buttons placed directly on it.
      Expect(state + " " + button->objectName().toStdString(), shot, button->geometry(), kCaptionContrast);
    }
  };
  measureStrip("active");
  // A second window takes the activation, so the strip is drawn in its inactive state; the
  // calculator gets it back afterwards.
  QWidget other;
  Activate(other);
  measureStrip("inactive");
  Activate(form);

  QMenu* menu = strip.WindowMenu();
  // popup() returns at once, unlike exec(), so the menu can be measured from here as soon as it is
  // visible.
  menu->popup(QPoint(0, 0));
  ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
  const QImage menuShot = menu->grab().toImage();
  for (QAction* action : menu->actions()) {
    if (action->isEnabled() && !action->isSeparator())
      Expect("menu \"" + action->text().toStdString() + "\"", menuShot, menu->actionGeometry(action));
  }
  menu->hide();

  WhileModal("error box",
             [] { ShowErrorBox(QStringLiteral("るもか電卓"), QStringLiteral("0 による浮動小数点数除算.")); });
  WhileModal("second-copy box", [] { ShowAlreadyRunning(QStringLiteral("rumoka-calc")); });
  form.ExecuteColorDialog = nullptr;
  WhileModal("colour dialog", [&form] {
    QColorDialog dialog(&form);
    // A native dialog would not consist of Qt widgets, and there would be no labels or buttons to
    // find and grab.
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    dialog.exec();
  });
  // Declared after form and so destroyed before it, which matters for a dialog given &form as its
  // parent.
  const std::unique_ptr<QFileDialog> pictures = form.OpenPictureDialog1.CreateDialog(&form);
  pictures->show();
  ExpectDialogTexts("picture dialog", *pictures);
  pictures->hide();

  std::string report;
  // Joins the shortfalls into one message, one line for each place, under the theme's name.
  for (const std::string& failure : failures_) report += "\n  " + failure;
  EXPECT_TRUE(failures_.empty()) << theme.Name << ":" << report;
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeContrastTest, ::testing::ValuesIn(kThemes),
                         [](const ::testing::TestParamInfo<TTheme>& info) {
                           std::string name;
                           // GoogleTest accepts letters, digits and underscores in these names:
                           // "Adwaita:dark" becomes "Adwaitadark".
                           for (const char* c = info.param.Name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The mapping itself, where a theme's own pair would not read.
TEST(ReadableColors, SystemColoursGiveWayFixedOnesStay) {
  const QColor white(Qt::white), black(Qt::black), darkFace(0x32, 0x32, 0x32);
  // The top of the WCAG scale: (1 + 0.05) / (0 + 0.05) = 21.
  EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
  EXPECT_EQ(ReadableTextColor(clRed, QColor(0x10, 0, 0)), QColor(Qt::red))
      << "a fixed colour is never changed";
  // Cyan on white is about 1.25:1, so a fixed colour stays even where it hardly reads.
  EXPECT_EQ(ReadableTextColor(clAqua, white), QColor(Qt::cyan));

  // There is no fixture here, so the palette is saved by hand. The checks are EXPECTs, which let a
  // failing test still reach the restore at the end.
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(PaletteOf(kThemes[1]));  // Adwaita:dark
  // #f0f0f0 on #323232 is about 11:1 and is kept; on white the same text falls to about 1.1:1, and
  // black takes its place.
  EXPECT_EQ(ReadableTextColor(clWindowText, darkFace), QColor(0xf0, 0xf0, 0xf0))
      << "the theme's own pair reads";
  EXPECT_EQ(ReadableTextColor(clWindowText, white), black) << "light text on the fixed white display";
  const QColor face = PlainFaceColor();
  // The theme's #323232 is just 1.6:1 against black. Reaching 7:1 takes a luminance of 0.30, as
  // 0.35 / 0.05 = 7, and the upper bound catches a face lightened well past that.
  EXPECT_GE(ContrastRatio(face, black), 7.0);
  EXPECT_LT(ContrastRatio(face, black), 7.5)
      << "lightened no more than needed: " << face.name().toStdString();
  EXPECT_EQ(face.red(), face.green()) << "the theme's grey stays grey";
  QApplication::setPalette(PaletteOf(kThemes[0]));
  // #efefef already stands at about 18:1 against black, so there is nothing to lighten.
  EXPECT_EQ(PlainFaceColor(), QColor(0xef, 0xef, 0xef)) << "a light theme's face as it is";
  QApplication::setPalette(saved);
}

}  // namespace
