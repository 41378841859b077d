; The per-user installer of the Excel add-in, one script for both bitnesses (built by the Windows builds'
; tallyx_installer target). Defines given on makensis's command line:
;   ARCH     x64 or x86: the add-in's bitness
;   DLL      the add-in DLL to install (tallyx64.dll or tallyx32.dll)
;   CHM      the help file, installed as Tallyx.chm beside the DLL
;   VERSION  the product version, such as 19.0.0.5
;   OUTFILE  the installer to write
; It installs for the current user only, without administrator rights: the DLL and the help file go to
; $LOCALAPPDATA\Tallyx, regsvr32 registers the DLL for the user, and an uninstall entry is written for the
; user. Pastel's record manager (wbtrv32.dll) is never installed: a copy beside the add-in would be used
; instead of the one Pastel installed.

!ifndef ARCH | DLL | CHM | VERSION | OUTFILE
  !error "makensis needs -DARCH=x64|x86 -DDLL=... -DCHM=... -DVERSION=... -DOUTFILE=..."
!endif

!if ${ARCH} == x64
  Target amd64-unicode
  !define DLLNAME "tallyx64.dll"
  !define OTHER_ARCH "x86"
  !define BITS "64-bit"
!else if ${ARCH} == x86
  Target x86-unicode
  !define DLLNAME "tallyx32.dll"
  !define OTHER_ARCH "x64"
  !define BITS "32-bit"
!else
  !error "ARCH must be x64 or x86"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyx"
!define SETTINGS_KEY "Software\Orvane\Tallyx2009"

!include "MUI2.nsh"
!include "FileFunc.nsh"

Name "Tallyx ${VERSION} (${BITS})"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Tallyx"
RequestExecutionLevel user
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Tallyx"
VIAddVersionKey "CompanyName" "Orvane"
VIAddVersionKey "FileDescription" "Tallyx ${BITS} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Orvane"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Both bitnesses register the same class for the same user: only one of them can be installed at a time.
Function .onInit
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "Architecture"
  StrCmp $0 "${OTHER_ARCH}" 0 done
  MessageBox MB_OK|MB_ICONSTOP "The ${OTHER_ARCH} Tallyx is installed for this user. Both register the same add-in, so only one can be installed: uninstall it first, then run this setup again." /SD IDOK
  SetErrorLevel 2
  Quit
done:
FunctionEnd

Section "Tallyx"
  SetOutPath "$INSTDIR"
  File "/oname=${DLLNAME}" "${DLL}"
  File "/oname=Tallyx.chm" "${CHM}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  DetailPrint "Registering ${DLLNAME} for this user"
  ClearErrors
  ExecWait '"$SYSDIR\regsvr32.exe" /s /n /i:user "$INSTDIR\${DLLNAME}"' $0
  IfErrors +2
  StrCmp $0 0 registered
  Delete "$INSTDIR\${DLLNAME}"
  Delete "$INSTDIR\Tallyx.chm"
  Delete "$INSTDIR\uninstall.exe"
  SetOutPath "$TEMP"  ; the folder in use cannot be removed
  RMDir "$INSTDIR"
  MessageBox MB_OK|MB_ICONSTOP "Tallyx could not be registered for this user (regsvr32 answered $0). The files that were copied have been removed again." /SD IDOK
  SetErrorLevel 3
  Quit
registered:

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tallyx (${BITS})"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Orvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Architecture" "${ARCH}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Section "Uninstall"
  DetailPrint "Unregistering ${DLLNAME} for this user"
  ExecWait '"$SYSDIR\regsvr32.exe" /s /u /n /i:user "$INSTDIR\${DLLNAME}"'
  Delete "$INSTDIR\${DLLNAME}"
  Delete "$INSTDIR\Tallyx.chm"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DetailPrint "Your settings (HKEY_CURRENT_USER\${SETTINGS_KEY}) and templates are left in place."
  MessageBox MB_OK|MB_ICONINFORMATION "Tallyx has been removed. Your settings and templates are left in place, for a later installation." /SD IDOK
SectionEnd
