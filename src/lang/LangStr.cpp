/*
 * Fills the shared texts from the current language file, with built-in Chinese for keys it lacks.
 * One table ties each variable to its key and default, and LoadLangStrings walks it once the file
 * has been loaded. Loading has to come first, or the texts would be read from the previous file.
 */
#include "lang/LangStr.h"

#include "lang/IniLang.h"
#include "lang/Sound.h"

namespace plindo {
namespace {

// In code page 936 this character takes two bytes, in UTF-8 three. Another setting would silently
// change the bytes of all the built-in texts below.
static_assert(std::string_view("指") == "\xD6\xB8", "8-bit literals must be compiled to code page 936");

struct Message {
  std::string* text;
  const char* key;
  const char* builtIn;
};

// A text without a row here would stay empty.
constexpr Message kMessages[] = {
    {&sSelectFingerToRegister, "sSelectFingerToRegister", "请选择手指登记指纹"},
    {&sFingerprintQualityIsPoor, "sFingerprintQualityIsPoor", "指纹质量不合格!\r\n剩余次数:"},
    {&sPressFinger, "sPressFinger", "请水平按压手指\r\n剩余次数:"},
    {&sRegisterSuccess, "sRegisterSuccess", "指纹登记成功"},
    {&sRegisterFailed, "sRegisterFailed", "指纹登记失败"},
    {&sDeleteFingerprint, "sDeleteFingerprint", "删除当前选定手指的指纹吗？"},
    {&sNotInstallDriver, "sNotInstallDriver", "请安装指纹仪驱动程序"},
    {&sNotConnectSensor, "sNotConnectSensor", "没有连接指纹仪"},
    {&sInitializationFailed, "sInitializationFailed", "初始化指纹仪失败"},
    {&sCancelFingerprintChanged, "sCancelFingerprintChanged", "当前指纹数据已经被修改, 是否保存？"},
    {&sSelectFingerToVerify, "sSelectFingerToVerify", "请水平按压手指验证"},
    {&sVerFingerprintQualityIsPoor, "sVerFingerprintQualityIsPoor", "指纹质量不合格!"},
    {&sFeatureOk, "sFeatureOk", "提取指纹模板成功"},
    {&sImageReceivedOK, "sImageReceivedOK", "获取指纹图像成功"},
    {&sFingerVerifing, "sFingerVerifing", "正在进行指纹比对"},
    {&sVerifySucceed, "sVerifySucceed", "指纹验证成功"},
    {&sVerifyFailed, "sVerifyFailed", "指纹验证失败"},
    {&sRegisterTitle, "sRegisterTitle", "指纹登记"},
    {&sVerifyTitle, "sVerifyTitle", "指纹验证"},
    {&sBtnOK, "sBtnOK", "确定"},
    {&sBtnCancel, "sBtnCancel", "取消"},
    {&sFPDataErr, "sFPDataErr", "指纹登记数据不正确!"},
    {&sDuressCheck, "sDuressCheck", "胁迫指纹"},
};

}  // namespace

bool LoadLangStrings(const std::string& path) {
  // Done before loading and whatever its outcome, so the prompts follow `path` even if the file is
  // missing.
  BuildPromptNames(path);
  const bool loaded = LoadLanguageFile(path);
  // Runs after a failed load as well, so the texts are filled in either case.
  for (const auto& [text, key, builtIn] : kMessages) *text = ReadLangMessage(key, builtIn);
  return loaded;
}

}  // namespace plindo
