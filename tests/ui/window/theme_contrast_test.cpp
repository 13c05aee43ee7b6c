// Every text the window draws stays readable under the desktop themes people
// run: light, dark and high-contrast (themes.h). Contrast is measured on rendered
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

#include "themes.h"
#include "ui/report/error_box.h"
#include "ui/titlebar/title_strip.h"
#include "ui/window/calculator_window.h"
#include "wait_for.h"

namespace {

using themes::kThemes;
using themes::PaletteOf;
using themes::Theme;

// What lies behind a text: the area's commonest colour where it covers a
// good part of the area (a plain face), else the colour of median lightness
// (a gradient face, a picture), as the text covers the lesser part. The
// text shows as its most contrasting pixel, the core of a glyph's stroke.
double TextContrast(const QImage& image, const QRect& area) {
  // A control's bevels and outlines lie around the text, not behind it.
  const QRect inner = (area & image.rect()).adjusted(2, 2, -2, -2);
  std::vector<QColor> pixels;
  std::map<QRgb, size_t> counts;
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) {
      pixels.emplace_back(image.pixel(x, y));
      ++counts[image.pixel(x, y)];
    }
  }
  if (pixels.empty()) return 0;
  const auto commonest = std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
  QColor back = QColor::fromRgb(commonest->first);
  if (commonest->second * 4 < pixels.size()) {
    const auto lightness = [](const QColor& c) { return ContrastRatio(c, Qt::black); };
    const auto middle = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2);
    std::nth_element(pixels.begin(), middle, pixels.end(),
                     [&](const QColor& a, const QColor& b) { return lightness(a) < lightness(b); });
    back = *middle;
  }
  double best = 1;
  for (const QColor& pixel : pixels) best = std::max(best, ContrastRatio(pixel, back));
  return best;
}

class ThemeContrastTest : public ::testing::TestWithParam<Theme> {
 protected:
  void SetUp() override { saved_ = QApplication::palette(); }
  void TearDown() override { QApplication::setPalette(saved_); }

  // A failure per place below its minimum, named and measured.
  void Expect(const std::string& place, const QImage& image, const QRect& area,
              double minimum = kTextContrast) {
    const double contrast = TextContrast(image, area);
    if (contrast < minimum) {
      std::ostringstream text;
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
      if (!child->isVisibleTo(&dialog) || !child->isEnabled()) continue;
      QString text;
      if (auto* label = qobject_cast<QLabel*>(child)) text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(child)) text = button->text();
      if (text.trimmed().isEmpty()) continue;
      ++seen;
      Expect(what + " \"" + text.toStdString() + "\"", image,
             QRect(child->mapTo(&dialog, QPoint(0, 0)), child->size()));
    }
    EXPECT_GT(seen, 0) << what << " shows no text";
  }

  // Runs `open` (which shows a modal box) and measures the box while it shows.
  void WhileModal(const std::string& what, const std::function<void()>& open) {
    bool measured = false;
    QTimer::singleShot(0, [&] {
      WaitFor([] { return QApplication::activeModalWidget() != nullptr; });
      if (QWidget* box = QApplication::activeModalWidget()) {
        ExpectDialogTexts(what, *box);
        measured = true;
        box->close();
      }
    });
    open();
    EXPECT_TRUE(measured) << what << " did not show";
  }

  QPalette saved_;
  std::vector<std::string> failures_;
};

void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  WaitFor([&] { return QApplication::activeWindow() == &window; });
}

TEST_P(ThemeContrastTest, EveryTextStaysReadable) {
  const Theme& theme = GetParam();
  CalculatorWindow form;
  Activate(form);
  ASSERT_EQ(QApplication::activeWindow(), &form);
  // The default picture, whatever the first show drew.
  form.DrawBitmapFile(RUMOKA_BINARY_DIR "/ui/QOBAG01.bmp");
  // The theme arrives while the program runs, as when the user switches it.
  QApplication::setPalette(PaletteOf(theme));
  QCoreApplication::processEvents();
  for (char key : {'7', '\xBA', '6', '\r'}) form.HandleKey(static_cast<unsigned char>(key));
  ASSERT_EQ(form.GetMainText(), "42");

  const auto areaOf = [&form](const QWidget* control) {
    return QRect(control->mapTo(&form, QPoint(0, 0)), control->size());
  };
  const auto measureWindow = [&](const std::string& mode) {
    const QImage shot = form.grab().toImage();
    Expect(mode + " main display", shot, areaOf(form.MainDisplay));
    Expect(mode + " memory display", shot, areaOf(form.MemoryDisplay));
    Expect(mode + " operator", shot, areaOf(form.OperatorDisplay));
    for (size_t role = 1; role < kKeyRoleCount; ++role) {
      KeyButton* key = form.Key(KeyRole(role));
      const std::string name = mode + " key \"" + key->text().toStdString() + "\"";
      Expect(name, shot, areaOf(key));
      key->setAttribute(Qt::WA_UnderMouse, true);
      Expect(name + " hovered", form.grab().toImage(), areaOf(key));
      key->setDown(true);
      Expect(name + " pressed", form.grab().toImage(), areaOf(key));
      key->setDown(false);
      key->setAttribute(Qt::WA_UnderMouse, false);
    }
  };
  measureWindow("picture mode");
  form.PictureKeyClick(form.Key(KeyRole::Picture));
  ASSERT_FALSE(form.PictureMode());
  measureWindow("plain mode");

  form.ToggleHelpPanel();
  const QImage help = form.grab().toImage();
  for (QWidget* control : form.HelpPanel->findChildren<QWidget*>()) {
    if (auto* label = dynamic_cast<TextLabel*>(control))
      Expect("help \"" + label->Caption().toStdString() + "\"", help, areaOf(label));
  }
  Expect("help OK", help, areaOf(form.HelpOkButton));
  form.ToggleHelpPanel();

  TitleStrip& strip = *form.TitleBar;
  const auto measureStrip = [&](const std::string& state) {
    const QImage shot = strip.grab().toImage();
    const int textLeft = 22;  // past the icon
    const int textWidth = QFontMetrics(strip.font()).horizontalAdvance(strip.DisplayedCaption()) + 12;
    Expect(state + " title caption", shot, QRect(textLeft, 0, textWidth, strip.height()), kCaptionContrast);
    for (QToolButton* button : strip.findChildren<QToolButton*>()) {
      if (!button->isEnabled()) continue;
      Expect(state + " " + button->objectName().toStdString(), shot, button->geometry(), kCaptionContrast);
    }
  };
  measureStrip("active");
  QWidget other;
  Activate(other);
  measureStrip("inactive");
  Activate(form);

  QMenu* menu = strip.WindowMenu();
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
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    dialog.exec();
  });
  const std::unique_ptr<QFileDialog> pictures = form.PictureDialog.CreateDialog(&form);
  pictures->show();
  ExpectDialogTexts("picture dialog", *pictures);
  pictures->hide();

  std::string report;
  for (const std::string& failure : failures_) report += "\n  " + failure;
  EXPECT_TRUE(failures_.empty()) << theme.Name << ":" << report;
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeContrastTest, ::testing::ValuesIn(kThemes),
                         [](const ::testing::TestParamInfo<Theme>& info) {
                           std::string name;
                           for (const char* c = info.param.Name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
