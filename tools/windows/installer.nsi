; The Windows installer: the three programs with their libraries, artwork and the Tcl/Tk
; scripts into a folder of their own in Program Files (the installed version's folder when
; there is one), Start-menu shortcuts, and an uninstaller that removes exactly the files
; it wrote and nothing of the user's (the per-user data and the backups stay).
; makensis -INPUTCHARSET UTF8 -DVERSION=1.1 -DSTAGE=<installed tree> -DLISTS=<folder of
;   files.nsh and folders.nsh> -DSIZE_KB=<installed size> -DOUTFILE=<setup.exe> installer.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include x64.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define FAMILY "Quillnest"
!define BRAND "برلفان"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${FAMILY}"

Name "${BRAND}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${FAMILY}"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow
; A file that cannot be replaced (its program runs) ends the install with an error, never
; leaves the old file in place under a "done".
AllowSkipFiles off

!define MUI_ICON "${STAGE}\share\quillnest\app.ico"
!define MUI_UNICON "${STAGE}\share\quillnest\app.ico"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE OwnFolder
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
  CreateShortcut "$SMPROGRAMS\${BRAND}\${NAME}.lnk" "$INSTDIR\bin\${PROGRAM}.exe" "" "$INSTDIR\bin\${PROGRAM}.exe" 0
!macroend
; "Open with" for PDF files offers the PDF tools, under their application keys: no default
; is taken from whatever opens PDFs now.
!macro OFFER_FOR_PDF NAME PROGRAM
  WriteRegStr HKLM "Software\Classes\Applications\${PROGRAM}.exe" "FriendlyAppName" "${NAME}"
  WriteRegStr HKLM "Software\Classes\Applications\${PROGRAM}.exe\SupportedTypes" ".pdf" ""
  WriteRegStr HKLM "Software\Classes\Applications\${PROGRAM}.exe\shell\open\command" "" \
    '"$INSTDIR\bin\${PROGRAM}.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.pdf\OpenWithList\${PROGRAM}.exe" "" ""
!macroend
!macro WITHDRAW_FOR_PDF NAME PROGRAM
  DeleteRegKey HKLM "Software\Classes\Applications\${PROGRAM}.exe"
  DeleteRegKey HKLM "Software\Classes\.pdf\OpenWithList\${PROGRAM}.exe"
!macroend
!macro PDF_TOOLS DO
  !insertmacro ${DO} "تقسيم PDF" "PageCutter"
  !insertmacro ${DO} "ضغط PDF" "PageSqueeze"
!macroend
!macro REMOVE_SHORTCUT NAME PROGRAM
  Delete "$SMPROGRAMS\${BRAND}\${NAME}.lnk"
!macroend

; The programs always go into a folder named for them: a folder typed on the page or given
; with /D= may hold the user's own files.
Function OwnFolder
  ${GetFileName} "$INSTDIR" $0
  ${If} $0 != "${FAMILY}"
    StrCpy $INSTDIR "$INSTDIR\${FAMILY}"
  ${EndIf}
FunctionEnd

; A program of ours that runs keeps its files: it is closed first, or the install ends
; with an error (in a silent install at once).
!macro PROGRAM_CLOSED NAME PROGRAM
  retry_${PROGRAM}:
  ClearErrors
  IfFileExists "$INSTDIR\bin\${PROGRAM}.exe" 0 closed_${PROGRAM}
  FileOpen $0 "$INSTDIR\bin\${PROGRAM}.exe" a
  IfErrors 0 open_${PROGRAM}
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION|MB_RIGHT|MB_RTLREADING \
    "$\"${NAME}$\" شغال دلوقتي. اقفله وبعدين دوس $\"إعادة المحاولة$\"." /SD IDCANCEL IDRETRY retry_${PROGRAM}
  SetErrorLevel 2
  Quit
  open_${PROGRAM}:
  FileClose $0
  closed_${PROGRAM}:
!macroend
Function ProgramsClosed
  !insertmacro SHORTCUTS PROGRAM_CLOSED
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; Installed before: the new version goes over it, in its folder, under its entry.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "install"
  Call OwnFolder
  Call ProgramsClosed
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\bin"
  File /r "${STAGE}\lib"
  File /r "${STAGE}\share"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${BRAND}"
  !insertmacro SHORTCUTS MAKE_SHORTCUT
  !insertmacro PDF_TOOLS OFFER_FOR_PDF

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${BRAND} ${FAMILY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${BRAND}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\share\quillnest\app.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: the user's data lives under %APPDATA%\Quillnest and
; the backups on other disks, and neither is touched.
Section "uninstall"
  ; A daily backup left in the Task Scheduler would fail every day without the program:
  ; its tasks and the catch-up at logon go first. The list of them stays with the log.
  ExecWait '"$INSTDIR\bin\FolderShelter.exe" --backup --remove-daily-backups'
  !insertmacro SHORTCUTS REMOVE_SHORTCUT
  !insertmacro PDF_TOOLS WITHDRAW_FOR_PDF
  RMDir "$SMPROGRAMS\${BRAND}"
!include "${LISTS}\files.nsh"
!include "${LISTS}\folders.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
