// The texts shown to the person at the sensor, shared by every control in the process. They are empty until
// the first LoadLangStrings.
#pragma once

#include <string>

namespace plindo {

inline std::string sSelectFingerToRegister, sFingerprintQualityIsPoor, sPressFinger, sRegisterSuccess,
    sRegisterFailed, sDeleteFingerprint, sNotInstallDriver, sNotConnectSensor, sInitializationFailed,
    sCancelFingerprintChanged, sSelectFingerToVerify, sVerFingerprintQualityIsPoor, sFeatureOk,
    sImageReceivedOK, sFingerVerifing, sVerifySucceed, sVerifyFailed, sRegisterTitle, sVerifyTitle, sBtnOK,
    sBtnCancel, sFPDataErr, sDuressCheck;

// Rebuilds the prompt names, loads the file, and reads every text again from whichever file is then
// current. Answers whether the file was loaded; raises at the first text that can't be decoded.
bool LoadLangStrings(const std::string& path);

}  // namespace plindo
