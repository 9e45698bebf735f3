; Benchmark reference: an NSIS installer that does what the Vorrel installer does with the same
; files (folder, five Uninstall values, files with a progress bar, desktop shortcut, start of
; Vorrel.exe), without the one-second settle wait. Built by scripts/bench-install.sh:
;   makensis -DPAYLOAD_DIR=<extracted payload> -DOUT_FILE=<exe> -DTARGET=<amd64-unicode|x86-unicode>
; Run with /S for timing.

!ifndef TARGET
  !define TARGET x86-unicode
!endif
Target ${TARGET}
Unicode true
SetCompressor /SOLID zlib
RequestExecutionLevel admin

Name "Vorrel"
OutFile "${OUT_FILE}"
InstallDir "D:\Program Files\Pellora"
ShowInstDetails nevershow

Page directory
Page instfiles

!define UNINSTALL_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Kestrava"

Section "Vorrel"
  SetOutPath "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vorrel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vorrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "V1.0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Trennick"
  File /r "${PAYLOAD_DIR}/*.*"
  CreateShortcut "$DESKTOP\Vorrel.lnk" "$INSTDIR\Vorrel.exe" "" "$INSTDIR\UI\ICO.ico" 0 SW_SHOWNORMAL "" "By:Trennick"
  Exec '"$INSTDIR\Vorrel.exe"'
SectionEnd
