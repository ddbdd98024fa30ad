/*
 * Checks how language files are found, parsed and applied to messages, fonts and forms. Tests
 * write small files beside the program or pass ini text directly, load it, then read shared
 * globals such as gFontSize or the controls themselves. The globals outlive a test, so the fixture
 * resets the current file and messages before each one. What survives a failed load depends on the
 * entry point and on why it failed.
 */
#include "lang/IniLang.h"

#include "lang/Escapes.h"
#include "lang/Sound.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ItemComponents.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "tests/support/Inside.h"

namespace plindo {
namespace {

using LanguageTest = FreshTest;

std::string Beside(const std::string& name) { return HostProgramFolder() + name; }
std::string Named(const std::string& name) { return "[MSGResource]\nname=" + name + "\n"; }
std::string Current() { return ReadLangMessage("name", "none"); }
std::string FontSettings() {
  return gFontName + " " + std::to_string(gFontSize) + " " + std::to_string(gFontCharSet);
}

// Keeps anyone else from opening a file.
auto Locked(const TestFile& file) {
  const HANDLE handle = CreateFileA(file.Path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  return Finally{[handle] { CloseHandle(handle); }};
}

TEST_F(LanguageTest, TakesTheFirstCandidateOfTheLocaleAndThenOfEnglish) {
  const char* names[] = {"component_tests.CHS", "murvel.CHS", "component_tests.CH", "murvel.CH",
                         "component_tests.ENU", "murvel.ENU", "component_tests.EN", "murvel.EN"};
  std::deque<TestFile> files;
  for (const char* name : names) files.emplace_back(Beside(name), Named(name));
  // Every candidate exists at first and each round removes the front one, so the next load must
  // fall to the following name. At i = 3 murvel.CH still gives the Chinese font defaults; from i =
  // 4 only English files are left.
  for (int i = 0; i < 8; ++i, files.pop_front()) {
    EXPECT_TRUE(LoadLanguageForLocale(2052));
    EXPECT_EQ(Current(), names[i]);
    EXPECT_EQ(FontSettings(), i < 4 ? "\xCB\xCE\xCC\xE5 9 134" : "MS Sans Serif 8 1");
  }
  // With all eight files gone, the failed search keeps the last messages but resets the font,
  // which the 99 makes visible.
  gFontSize = 99;
  EXPECT_FALSE(LoadLanguageForLocale(2052));
  EXPECT_EQ(Current(), "murvel.EN");
  EXPECT_EQ(FontSettings(), "MS Sans Serif 8 1");
}

TEST_F(LanguageTest, FontOptionsOverrideTheOpenersDefaults) {
  // "ten" is no number, so the size falls back to the opener's default: 9 through locale 1028, but
  // 8 when the same file is loaded by path.
  const TestFile taiwan(Beside("murvel.CHT"), "[LanguageOptions]\nFontSize=ten");
  // $C is hexadecimal for 12, and 390 keeps only its low byte, 390 - 256 = 134. The font name
  // isn't unescaped, so its backslash and t stay two characters.
  const TestFile full(Beside("full.lng"), "[languageoptions]\nFontName=A\\tB\nFontSize=$C\nFontCharSet=390");
  EXPECT_TRUE(LoadLanguageForLocale(1028));
  EXPECT_EQ(FontSettings(), "MingLiU 9 136");
  EXPECT_TRUE(LoadLanguageFile(taiwan.Path));
  EXPECT_EQ(FontSettings(), "MS Sans Serif 8 1");

  SetCurrentDirectoryA(SystemFolder().c_str());
  EXPECT_TRUE(LoadLanguageFile("full.lng")) << "a bare name is looked for beside the program";
  SetCurrentDirectoryA(HostProgramFolder().c_str());
  EXPECT_EQ(FontSettings(), "A\\tB 12 134");
}

TEST_F(LanguageTest, AFileThatCantBeReadChangesNothing) {
  const TestFile good(Beside("good.lng"), Named("good") + "[LanguageOptions]\nFontSize=20");
  // Empty files load successfully, so a search that went on past the locked first candidate would
  // return true.
  const TestFile unreadable(Beside("component_tests.CHS"), ""), later(Beside("murvel.CHS"), ""),
      english(Beside("murvel.ENU"), "");
  const auto lock = Locked(unreadable);
  ASSERT_TRUE(LoadLanguageFile(good.Path));

  for (const std::string& path :
       {unreadable.Path, Beside("missing.lng"), Beside("."), Beside("NUL"), std::string(5000, 'x')}) {
    EXPECT_FALSE(LoadLanguageFile(path)) << path;
  }
  EXPECT_FALSE(LoadLanguageForLocale(2052)) << "the search ends at the unreadable file";
  EXPECT_EQ(Current(), "good");
  EXPECT_EQ(gFontSize, 20);
}

TEST_F(LanguageTest, AFileOfAnyBytesLoads) {
  std::string binary;
  // 37 and 255 share no factor, so every 255 steps yield each value from 1 to 255 once. Zero is
  // left out because it would end the text.
  for (int i = 1; i < 70000; ++i) binary += static_cast<char>(i * 37 % 255 + 1);
  const std::string huge(10 << 20, 'x');
  const std::pair<std::string, std::string> cases[] = {{"", "none"},
                                                       {binary, "none"},
                                                       {"[MSGResource]\nname=\xD6\xB8\xCE", "\xD6\xB8\xCE"},
                                                       {huge, "none"},
                                                       {Named(huge), huge}};
  for (const auto& [bytes, name] : cases) {
    const TestFile file(Beside("any.lng"), bytes);
    EXPECT_TRUE(LoadLanguageFile(file.Path));
    // Compared inside EXPECT_TRUE so that a failure doesn't print ten megabytes.
    EXPECT_TRUE(Current() == name) << bytes.substr(0, 30);
  }
}

// One control per translation case: follower inherits its font and sits on a panel, own has its
// own colour and weight, and unnamed has an empty name. Each attaches to its parent while being
// built, so panel must be declared before follower.
struct SampleForm : TForm {
  explicit SampleForm(const char* name = "Form1") : TForm(nullptr, {name, {0, 0, 100, 100}, "design"}) {}

  TPanel panel{*this, {"Panel"}};
  TLabel follower{panel, {"Follower", {}, "design"}};
  TLabel own{*this, {.name = "Own", .caption = "design", .font = TFont{.Color = clRed, .Weight = FW_BOLD}}};
  TCheckBox box{*this, {"Box", {0, 0, 50, 20}, "design"}};
  TLabel unnamed{*this, {}};
};

TEST_F(LanguageTest, TranslatesAnOpenForm) {
  SampleForm form;
  form.Handle();
  // Sections and keys match in any case. The blank hint is written as \x20 because a plain blank
  // at the end of a line would be trimmed.
  const TestFile file(Beside("form.lng"), R"([LanguageOptions]
      FontName=Arial
      FontSize=12
      FontCharSet=134
      [FORM1]
      form1.caption=Title
      Form1.Follower.Caption=Line1\r\nLine2
      Form1.Follower.Hint=\x20
      Form1.Own.Caption=
      Form1.Box.Caption=Tick
      Form1..Hint=nameless)");
  ASSERT_TRUE(LoadLanguageFile(file.Path));

  EXPECT_EQ(TextOf(form.Handle()), "Title");
  EXPECT_EQ(TextOf(form.box.Handle()), "Tick");
  EXPECT_EQ(form.follower.Caption(), "Line1\r\nLine2");
  EXPECT_EQ(form.follower.Hint, " ");
  EXPECT_EQ(form.own.Caption(), "design");
  EXPECT_EQ(form.unnamed.Hint, "nameless");
  EXPECT_FALSE(form.Scaled);
  EXPECT_TRUE(form.follower.ParentFont());
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign means character
  // height.
  EXPECT_EQ(form.follower.Font(), (TFont{.Name = "Arial", .Height = -16, .Charset = 134}));
  EXPECT_EQ(form.own.Font(), (TFont{"Arial", -16, clRed, 134, FW_BOLD}));
  LOGFONTA shown{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(form.box.Handle(), WM_GETFONT, 0, 0)), sizeof shown,
             &shown);
  EXPECT_STREQ(shown.lfFaceName, "Arial");
}

TEST_F(LanguageTest, TranslatesItemsAndOtherProperties) {
  struct Recorder : TComponent {
    using TComponent::TComponent;
    void SetStringProperty(std::string_view name, const std::string& value) override {
      set += std::string(name) + "=" + value + " ";
    }
    std::string set;
  };
  TComponent root(nullptr, "Root");
  TListView list(&root, "List");
  TTreeView tree(&root, "Tree");
  TDataSet data(&root, "Data");
  TDBNavigator navigator(&root, "Nav"), emptied(&root, "Emptied");
  // grandchild shares the name but belongs to other, which shows that only the root's direct
  // components are translated.
  Recorder other(&root, "Other"), grandchild(&other, "Other");
  list.ColumnCaptions = data.DisplayLabels = navigator.Hints = emptied.Hints = {"a", "b", "c"};
  tree.Items = {{"a", {{"b"}}}, {"c"}};

  // Tree items count depth first: a is 0, its child b is 1, c is 2. An index past the end, like
  // Caption[3], is ignored.
  TranslateComponent(&root, TMemIniFile(R"([S]
      S.List.Caption[0]=raw\n
      S.List.Caption[2]=
      S.List.Caption[3]=beyond
      S.Tree.items[1]=child
      S.Tree.items[2]=sibling
      S.Data.DisplayLabel[1]=field
      S.Nav.Hints=one\r\n\ntwo\r
      S.Emptied.Hints=
      S.Other.DialogTitle=\x34
      S.Other.Title=3
      S.Other.Filter=2
      S.Other.DataField=1)"),
                     "S");
  EXPECT_THAT(list.ColumnCaptions, ElementsAre("raw\\n", "b", ""));
  EXPECT_EQ(tree.Items[0].Text + tree.Items[0].Children[0].Text + tree.Items[1].Text, "achildsibling");
  EXPECT_THAT(data.DisplayLabels, ElementsAre("a", "field", "c"));
  // The text is unescaped, then split at line ends: the second \n makes an empty entry, while the
  // final \r adds none.
  EXPECT_THAT(navigator.Hints, ElementsAre("one", "", "two"));
  EXPECT_THAT(emptied.Hints, IsEmpty());
  // Properties are applied in a fixed order, here the reverse of the file's.
  EXPECT_EQ(other.set, "DataField=1 Filter=2 Title=3 DialogTitle=4 ");
  EXPECT_EQ(grandchild.set, "");
}

TEST_F(LanguageTest, AFailingKeyKeepsWhatWasTranslatedBeforeIt) {
  SampleForm first, second("Form2");
  // \400 is 256, too large for a byte, so decoding throws at own. By then follower is done, while
  // box and Form2 keep their design texts.
  const TestFile file(Beside("bad.lng"), Named("bad") + R"([Form1]
      Form1.Follower.Caption=new
      Form1.Own.Caption=\400
      Form1.Box.Caption=new
      [Form2]
      Form2.Caption=new)");
  EXPECT_FALSE(LoadLanguageFile(file.Path));
  EXPECT_EQ(Current(), "bad");
  EXPECT_EQ(second.Caption(), "design");

  SampleForm later("Later");
  // The file stays current after the failure, so a later form stops at the same key, but
  // TranslateForm doesn't pass the error on.
  TranslateForm(later, "Form1");
  for (const SampleForm* form : {&first, &later}) {
    EXPECT_EQ(form->follower.Caption() + form->own.Caption() + form->box.Caption(), "newdesigndesign");
  }
}

TEST_F(LanguageTest, MessagesComeFromTheCurrentFileOrTheBuiltInTexts) {
  EXPECT_EQ(ReadLangMessage("key", R"(a\n)"), R"(a\n)");
  EXPECT_EQ(sBtnOK, "\xC8\xB7\xB6\xA8");
  EXPECT_EQ(ToWide(sPressFinger, 936), L"请水平按压手指\r\n剩余次数:");
  EXPECT_EQ(ToWide(sCancelFingerprintChanged, 936), L"当前指纹数据已经被修改, 是否保存？");

  const TestFile file(Beside("some.eng"), "[MSGResource]\nsBtnOK=O\\tK\nsBtnCancel=");
  EXPECT_TRUE(LoadLangStrings(file.Path));
  EXPECT_EQ(ReadLangMessage("key", R"(a\n)"), "a\n");
  // A missing file leaves some.eng current, yet the messages are read from it again, which
  // replaces the stale text. An empty value counts as a translation; an absent key gives the
  // built-in text.
  sBtnOK = "stale";
  EXPECT_FALSE(LoadLangStrings(Beside("missing.deu")));
  EXPECT_EQ(sBtnOK, "O\tK");
  EXPECT_EQ(sBtnCancel, "");
  EXPECT_EQ(ToWide(sDuressCheck, 936), L"胁迫指纹");
  EXPECT_EQ(gPromptWaitFor, "waitfor-deu.wav");
}

TEST_F(LanguageTest, AFailingMessageKeepsTheOnesBeforeIt) {
  sDeleteFingerprint = sNotInstallDriver = "old";
  // Messages are read in the program's order, not the file's: sRegisterFailed succeeds,
  // sDeleteFingerprint throws, and sNotInstallDriver is never reached although it stands first
  // here.
  const TestFile file(Beside("bad.eng"),
                      "[MSGResource]\nsNotInstallDriver=new\nsDeleteFingerprint=\\400\nsRegisterFailed=new");
  EXPECT_THROW(LoadLangStrings(file.Path), EJclError);
  EXPECT_EQ(sRegisterFailed + sDeleteFingerprint + sNotInstallDriver, "newoldold");
}

}  // namespace
}  // namespace plindo
