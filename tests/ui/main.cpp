// Widget tests run on Qt's offscreen platform unless told otherwise.
//
// The window keeps its placement in the user's configuration folder, and
// every test window writes it when destroyed: the tests get a private folder
// instead, emptied before each test so that no window is placed by another
// test's leftovers.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class FreshConfigFolder : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshConfigFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
      std::filesystem::remove_all(entry.path(), ec);
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  std::string pattern = (std::filesystem::temp_directory_path() / "rumoka-ui-tests-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::filesystem::path config = pattern;
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);

  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshConfigFolder(config));
    result = RUN_ALL_TESTS();
  }
  std::error_code ec;
  std::filesystem::remove_all(config, ec);
  return result;
}
