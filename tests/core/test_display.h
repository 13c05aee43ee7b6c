// A display backed by plain variables, for driving the engine in tests.
// It poisons the old main text on every change, so an engine that keeps
// using a view obtained before SetMainText reads "#" characters and fails.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "core/engine.h"

class TestDisplay : public CalcDisplay {
 public:
  std::string_view GetMainText() const override { return main_; }
  void SetMainText(std::string_view text) override {
    std::string next(text);
    std::fill(main_.begin(), main_.end(), '#');
    main_.swap(next);
  }
  void SetOperatorText(std::string_view text) override { operator_.assign(text); }
  void SetMemoryText(std::string_view text) override { memory_.assign(text); }
  void ToggleHelpPanel() override { help_ = !help_; }

  std::string main_ = "0";
  std::string operator_ = "=";
  std::string memory_ = "0";
  bool help_ = false;
};
