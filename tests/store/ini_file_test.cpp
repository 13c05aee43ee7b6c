/*
 * Checks reading and writing of INI text at two levels. The IniDocument tests parse a string,
 * change it with Set and compare the whole resulting text, so a stray change to any other byte
 * shows. The IniFile tests do the same through real files in a scratch directory of their own,
 * made before each test and removed after it. The failure tests share one pattern: provoke a
 * refused write, check the exception, then check that the old content stands and that the
 * directory's entry count shows no leftover file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/errors.h"
#include "store/ini_file.h"
#include "tests/store/file_text.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests apart even when several processes run at once.
    dir_ = fs::temp_directory_path() / ("rumoka-ini-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process that died may have left a directory under the same id; the entry counts need an
    // empty start.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Counts direct children only, so a folder with something inside it counts as one.
  std::size_t EntriesIn(const fs::path& dir) const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path dir_;
};

}  // namespace

TEST(IniDocument, SetKeepsEverythingElseByteForByte) {
  // CRLF line ends, a comment, a junk line, a key before any section, odd
  // spacing and other sections: all must survive a rewrite untouched.
  const std::string before =
      "stray=1\r\n"
      "; comment\r\n"
      "[Other]\r\n"
      "  NormPos = keep me  \r\n"
      "\r\n"
      "[tform5]\r\n"
      "junk line without equals\r\n"
      "normpos(1024x768)=1,2,3,4\r\n"
      "\r\n"
      "[Last]\r\n"
      "x=y";
  IniDocument doc = IniDocument::Parse(before);
  // The section and key match whatever their case, and only the value changes: the line keeps its
  // own spelling, normpos(1024x768).
  doc.Set("TForm5", "NormPos(1024X768)", "5,6,7,8");
  // A new key goes after the section's last line that is not blank, so the blank line before
  // [Last] still separates the two.
  doc.Set("TForm5", "Visible", "0");
  // The last line has no line end; it must gain one before z=w follows, and both get the CRLF the
  // rest of the text uses.
  doc.Set("Last", "z", "w");
  EXPECT_EQ(doc.Text(),
            "stray=1\r\n"
            "; comment\r\n"
            "[Other]\r\n"
            "  NormPos = keep me  \r\n"
            "\r\n"
            "[tform5]\r\n"
            "junk line without equals\r\n"
            "normpos(1024x768)=5,6,7,8\r\n"
            "Visible=0\r\n"
            "\r\n"
            "[Last]\r\n"
            "x=y\r\n"
            "z=w\r\n");
}

TEST(IniDocument, LookupIgnoresAsciiCaseAndSurroundingBlanks) {
  // The byte order mark stands directly before the first header and must not hide that section.
  // Line ends are mixed on purpose.
  const IniDocument doc = IniDocument::Parse(
      "\xEF\xBB\xBF[TForm5]\r\n"
      "  NormPos(1024x768)  =  1,2,3,4  \r\n"
      "ShowCmd=2\r\n"
      "ShowCmd=3\r\n"  // the first of two keys counts
      "[TFORM5]\n"
      "Flags=9\n");
  EXPECT_EQ(doc.Get("tform5", "NORMPOS(1024X768)"), "1,2,3,4");
  EXPECT_EQ(doc.Get("TForm5", "showcmd"), "2");
  // The second section of the same name is never looked at.
  EXPECT_EQ(doc.Get("TForm5", "Flags"), std::nullopt);
  EXPECT_EQ(doc.Get("TForm5", "Flags", "0"), "0");
  EXPECT_EQ(doc.Get("Missing", "ShowCmd"), std::nullopt);
}

TEST(IniDocument, MalformedLinesAreKeptAndIgnored) {
  const std::string text =
      "=no name\n"
      "[Unclosed\n"
      "key=outside a section\n"
      "[S]\n"
      "=empty key\n"
      "bare words\n"
      "a=b=c\n"
      "\x01\xff binary=junk\n";
  IniDocument doc = IniDocument::Parse(text);
  EXPECT_EQ(doc.Text(), text);
  // A header without its closing bracket opens no section, so the key below it belongs to none.
  EXPECT_EQ(doc.Get("Unclosed", "key"), std::nullopt);
  // The line is split at its first equals sign; later ones are part of the value.
  EXPECT_EQ(doc.Get("S", "a"), "b=c");
  EXPECT_EQ(doc.Get("S", "\x01\xff binary"), "junk");
  EXPECT_EQ(doc.Get("S", "bare words"), std::nullopt);
}

TEST(IniDocument, AppendsKeysAndSections) {
  struct Case {
    const char* before;
    const char* section;
    const char* after;
  };
  // The line end follows the text's own, or is \n where it has none. A new section is set off by a
  // blank line except in an empty document, and a byte order mark stays in front.
  const Case cases[] = {
      {"", "S", "[S]\nk=v\n"},
      {"[A]\na=1", "A", "[A]\na=1\nk=v\n"},  // no final line end
      {"[A]\na=1", "S", "[A]\na=1\n\n[S]\nk=v\n"},
      {"[S]\na=1\n\n\n[B]\n", "S", "[S]\na=1\nk=v\n\n\n[B]\n"},
      {"[S]\n", "S", "[S]\nk=v\n"},
      {"\xEF\xBB\xBF[A]\r\n", "S", "\xEF\xBB\xBF[A]\r\n\r\n[S]\r\nk=v\r\n"},
  };
  for (const Case& c : cases) {
    IniDocument doc = IniDocument::Parse(c.before);
    doc.Set(c.section, "k", "v");
    EXPECT_EQ(doc.Text(), c.after) << "before: " << c.before;
    EXPECT_EQ(IniDocument::Parse(doc.Text()).Get(c.section, "k"), "v");
  }
}

TEST(IniDocument, RefusesEntriesThatWouldNotReadBack) {
  IniDocument doc;
  // Written out, this would be a=b=v, which reads back as key a with value b=v.
  EXPECT_THROW(doc.Set("S", "a=b", "v"), std::invalid_argument);
  EXPECT_THROW(doc.Set("S", "k", "line\nbreak"), std::invalid_argument);
  EXPECT_THROW(doc.Set("S]", "k", "v"), std::invalid_argument);
  // Blanks around a key are dropped on reading, so a key that starts with one could not be found
  // again.
  EXPECT_THROW(doc.Set("S", " k", "v"), std::invalid_argument);
  // A refused Set leaves nothing behind, not even the header of the section it named.
  EXPECT_EQ(doc.Text(), "");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndWriteReadsBack) {
  const IniFile file(dir_ / "calc.INI");
  EXPECT_EQ(file.ReadString("TForm5", "ShowCmd", "1"), "1");
  // A missing parent directory is no error for reading either.
  EXPECT_EQ(IniFile(dir_ / "no-dir" / "calc.INI").Read().Text(), "");

  file.WriteStrings("TForm5", {{"ShowCmd", "2"}, {"NormPos(1024x768)", "1,2,3,4"}});
  // Finds the ShowCmd written just before and changes it in place, so spelling and order stay as
  // first written.
  file.WriteString("TForm5", "showcmd", "1");
  EXPECT_EQ(ReadAll(dir_ / "calc.INI"), "[TForm5]\nShowCmd=1\nNormPos(1024x768)=1,2,3,4\n");
  EXPECT_EQ(EntriesIn(dir_), 1u) << "temporary file left behind";
}

TEST_F(IniFileTest, WritesThroughSymbolicLink) {
  WriteAll(dir_ / "real.INI", "[A]\nx=1\n");
  fs::create_symlink("real.INI", dir_ / "link.INI");
  IniFile(dir_ / "link.INI").WriteString("A", "y", "2");
  // Renaming a new file over the link's own path would turn the link into a plain file and leave
  // real.INI stale.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.INI"));
  EXPECT_EQ(ReadAll(dir_ / "real.INI"), "[A]\nx=1\ny=2\n");
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsTheOldFile) {
  // Chmod does not stop root, so the failures are made from the file system's
  // shape: a parent that is a regular file, and a directory in the file's place.
  WriteAll(dir_ / "plain", "not a directory");
  const fs::path under_file = dir_ / "plain" / "calc.INI";
  try {
    IniFile(under_file).WriteString("TForm5", "Flags", "0");
    FAIL() << "no exception";
  } catch (const IniFileError& e) {
    // With no second constructor argument, the message names the full path.
    EXPECT_EQ(e.Message(), under_file.string() + " に書き込めません");
  }

  // The folder is not empty, so a rename cannot replace it.
  fs::create_directories(dir_ / "calc.INI" / "inside");
  EXPECT_THROW(IniFile(dir_ / "calc.INI").WriteString("TForm5", "Flags", "0"), IniFileError);
  EXPECT_TRUE(fs::is_directory(dir_ / "calc.INI" / "inside"));
  EXPECT_EQ(ReadAll(dir_ / "plain"), "not a directory");
  EXPECT_EQ(EntriesIn(dir_), 2u) << "temporary file left behind";
}

// What cannot be read reads as empty, and is never replaced by a file that
// lost what it held: far too large for an INI file, a folder, a FIFO (which
// must not hang the reader either).
TEST_F(IniFileTest, UnreadableFileReadsEmptyAndIsNotOverwritten) {
  const fs::path big = dir_ / "big.INI";
  WriteAll(big, "[TForm5]\nShowCmd=2\n");
  // Growing the file pads it with zero bytes and keeps the valid entries at its start. An empty
  // result below therefore comes from the size, not from missing keys.
  fs::resize_file(big, 17 * 1024 * 1024);
  fs::create_directories(dir_ / "folder.INI" / "inside");
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.INI").c_str(), 0644), 0);

  for (const char* name : {"big.INI", "folder.INI", "fifo.INI"}) {
    SCOPED_TRACE(name);
    const IniFile file(dir_ / name, name);
    EXPECT_EQ(file.Read().Text(), "");
    EXPECT_EQ(file.ReadString("TForm5", "ShowCmd", "1"), "1");
    // Read gives the same empty text for a missing file and an unreadable one; this call tells an
    // unreadable file apart.
    EXPECT_FALSE(file.ReadIfReadable().has_value());
    try {
      file.WriteString("TForm5", "Flags", "0");
      ADD_FAILURE() << "no exception";
    } catch (const IniFileError& e) {
      EXPECT_EQ(e.Message(), std::string(name) + " に書き込めません");
    }
  }
  EXPECT_EQ(fs::file_size(big), 17u * 1024 * 1024);
  // 19 bytes are the two original lines: 9 for the header and 10 for ShowCmd=2, line ends
  // included.
  std::string head(19, '\0');
  std::ifstream(big, std::ios::binary).read(head.data(), 19);
  EXPECT_EQ(head, "[TForm5]\nShowCmd=2\n");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.INI" / "inside"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.INI"));
  EXPECT_EQ(EntriesIn(dir_), 3u) << "temporary file left behind";
}

TEST_F(IniFileTest, FileWithoutReadPermissionReadsEmptyAndIsNotOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission";
  const fs::path ini = dir_ / "calc.INI";
  WriteAll(ini, "[Other]\nx=1\n");
  // Writing alone would be permitted now, so the refusal has to come from the failed read.
  fs::permissions(ini, fs::perms::owner_write);
  const IniFile file(ini);
  EXPECT_EQ(file.Read().Text(), "");
  EXPECT_THROW(file.WriteString("TForm5", "Flags", "0"), IniFileError);
  // Read permission must be back before ReadAll can compare the content.
  fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadAll(ini), "[Other]\nx=1\n");
}

// A read-only file is read but never replaced, root or not; a link to one
// is refused the same way.
TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced) {
  const std::string text = "[TForm5]\r\nShowCmd=2\r\n";
  const fs::path ini = dir_ / "calc.INI";
  WriteAll(ini, text);
  // The directory stays writable, so a rename over the file would succeed; the file's own mode has
  // to be what stops it.
  fs::permissions(ini, fs::perms(0444));
  fs::create_symlink("calc.INI", dir_ / "link.INI");
  for (const fs::path& path : {ini, dir_ / "link.INI"}) {
    const IniFile file(path);
    EXPECT_EQ(file.ReadString("TForm5", "ShowCmd", "1"), "2");
    try {
      file.WriteString("TForm5", "Flags", "0");
      ADD_FAILURE() << "no exception for " << path;
    } catch (const IniFileError& e) {
      EXPECT_EQ(e.Message(), path.string() + " に書き込めません");
    }
  }
  EXPECT_EQ(ReadAll(ini), text);
  EXPECT_EQ(fs::status(ini).permissions(), fs::perms(0444));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.INI"));
  EXPECT_EQ(EntriesIn(dir_), 2u) << "temporary file left behind";
}

// A save that would make the file too large for the next read is refused:
// the old file, just under the limit, stays and is still read.
TEST_F(IniFileTest, WriteThatWouldPassTheReadLimitKeepsTheOldFile) {
  const fs::path ini = dir_ / "calc.INI";
  const std::string head = "[Other]\nx=1\n";
  // Head, filler and final line end add up to 16 MiB less 100 bytes.
  WriteAll(ini, head + std::string(16 * 1024 * 1024 - 101 - head.size(), ';') + "\n");
  const IniFile file(ini, "calc.INI");
  // If this size were already unreadable, the write below would be refused for the wrong reason.
  ASSERT_TRUE(file.ReadIfReadable().has_value());
  try {
    // Adds 109 bytes: a blank line (1), the header (9), NormPos (89) and Visible (10), which is 9
    // past 16 MiB. Without Visible the result would still fit by one byte, so the size that counts
    // is that of the whole new text.
    file.WriteStrings("TForm5", {{"NormPos", std::string(80, '1')}, {"Visible", "0"}});
    ADD_FAILURE() << "no exception";
  } catch (const IniFileError& e) {
    EXPECT_EQ(e.Message(), "calc.INI に書き込めません");
  }
  EXPECT_EQ(fs::file_size(ini), 16u * 1024 * 1024 - 100);
  EXPECT_EQ(file.ReadString("Other", "x", ""), "1");
  EXPECT_EQ(EntriesIn(dir_), 1u) << "temporary file left behind";
}
