' Enrolls the right index finger and verifies it. Run it with the 32-bit cscript.
Option Explicit

Dim plindo, code
Set plindo = CreateObject("veltplindo.AFXPlindoMain")
plindo.SetLanguageFile "veltplindo.eng"

code = plindo.InitSensor()
If code <> 0 Then
  WScript.Echo "The sensor did not start: code " & code
  WScript.Quit 1
End If
WScript.Echo "Sensor " & plindo.SensorSN

' With these two, the dialog starts on that finger and closes by itself.
plindo.DefaultRegFinger = 7
plindo.IsAutoRegister = True
If Not plindo.Register() Then
  WScript.Echo "Nothing was enrolled"
  WScript.Quit 1
End If
WScript.Echo "Enrolled " & plindo.RegisterTemplate

If plindo.Verify() Then
  WScript.Echo "Verified " & plindo.VerifyTemplate
Else
  WScript.Echo "Not verified"
  WScript.Quit 1
End If
