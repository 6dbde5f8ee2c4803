; The Windows installer: the three programs with their libraries, artwork and the Tcl/Tk
; scripts into Program Files, Start-menu shortcuts, and an uninstaller that removes the
; programs and nothing of the user's (the per-user data and the backups stay).
; makensis -INPUTCHARSET UTF8 -DVERSION=1.1 -DSTAGE=<installed tree> -DOUTFILE=<setup.exe> installer.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include x64.nsh

!define FAMILY "Quillnest"
!define BRAND "برلفان"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${FAMILY}"

Name "${BRAND}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${FAMILY}"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${STAGE}\share\quillnest\app.ico"
!define MUI_UNICON "${STAGE}\share\quillnest\app.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Arabic"

; Shortcut name, program.
!macro SHORTCUTS DO
  !insertmacro ${DO} "النسخ الاحتياطي التلقائي" "FolderShelter"
  !insertmacro ${DO} "تقسيم PDF" "PageCutter"
  !insertmacro ${DO} "ضغط PDF" "PageSqueeze"
!macroend
!macro MAKE_SHORTCUT NAME PROGRAM
  CreateShortcut "$SMPROGRAMS\${BRAND}\${NAME}.lnk" "$INSTDIR\bin\${PROGRAM}.exe" "" "$INSTDIR\share\quillnest\app.ico"
!macroend
!macro REMOVE_SHORTCUT NAME PROGRAM
  Delete "$SMPROGRAMS\${BRAND}\${NAME}.lnk"
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "install"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\bin"
  File /r "${STAGE}\lib"
  File /r "${STAGE}\share"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${BRAND}"
  !insertmacro SHORTCUTS MAKE_SHORTCUT

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${BRAND} ${FAMILY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${BRAND}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\share\quillnest\app.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: the user's data lives under %APPDATA%\Quillnest and
; the backups on other disks, and neither is touched.
Section "uninstall"
  !insertmacro SHORTCUTS REMOVE_SHORTCUT
  RMDir "$SMPROGRAMS\${BRAND}"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\lib"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
