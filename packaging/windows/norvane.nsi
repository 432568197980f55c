; The Windows installer of Norvane, made by the Windows build's target
; installer (CMakeLists.txt beside this file):
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.20 -DFILES=<folder> -DMADE=<folder> -DOUTFILE=<exe> norvane.nsi
; FILES is the install folder's content (programs, libraries, plugins, fonts,
; licences, the icon, the sample school, the guide); MADE holds
; license-page.txt and installed-files.nsh, the list of what the uninstaller
; removes.
; Per machine (Program Files) by default when allowed, per user on request
; (/CurrentUser) or without administrator rights; /S installs silently.

Unicode true
; Debian's Wine is 64-bit only, and the program is too.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!ifndef VERSION | FILES | MADE | OUTFILE
  !error "VERSION, FILES, MADE and OUTFILE must be defined"
!endif

!define PRODUCT "ノルヴァン"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvane"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Norvane ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1041 ProductName "Norvane"
VIAddVersionKey /LANG=1041 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1041 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1041 FileDescription "${PRODUCT} ${VERSION} セットアップ"
VIAddVersionKey /LANG=1041 CompanyName "The Norvane developers"
VIAddVersionKey /LANG=1041 LegalCopyright "Copyright (c) 2026 The Norvane developers; GNU GPL v3"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Norvane"
; The uninstaller and a later installer find the mode used by this key.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include x64.nsh

!define MUI_ICON "${FILES}\norvane.ico"
!define MUI_UNICON "${FILES}\norvane.ico"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} ${VERSION} をインストールします。$\r$\n$\r$\n学校の健康診断と歯科検診の結果を入力するプログラムです。作業フォルダー（学校のデータ）は、インストール先とは別の、最初の起動で選ぶフォルダーに置かれます。$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
; The GPL asks for no consent to use the program: the page only shows it.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "このプログラムは GNU GPL v3 の下で配布しています。使うために同意は要りません。ライセンスの全文はインストール先の licenses フォルダーにもあります。"
!define MUI_LICENSEPAGE_BUTTON "次へ(&N) >"
!insertmacro MUI_PAGE_LICENSE "${MADE}\license-page.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\norvane.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "--last-folder"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} は 64 ビット版の Windows でだけ動きます。" /SD IDOK
    Abort
  ${EndIf}
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "${PRODUCT}" program
  SectionIn RO
  ; A version installed before goes first, by its own list, so that no file
  ; the new version lacks is left behind for ever.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S /$MultiUser.InstallMode _?=$0'
    Delete "$0\uninstall.exe"
  ${EndIf}
  SetOutPath "$INSTDIR"
  File /r "${FILES}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The working folder is the one chosen last, or asked for: never this one.
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\norvane.exe" "--last-folder" \
    "$INSTDIR\norvane.ico" 0 SW_SHOWNORMAL "" "学校の健康診断と歯科検診の結果を入力します"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\作業フォルダーを選んで起動.lnk" "$INSTDIR\norvane.exe" \
    "--choose-folder" "$INSTDIR\norvane.ico"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\見本の学校で試す.lnk" "$INSTDIR\norvane.exe" "--sample-school" \
    "$INSTDIR\norvane.ico"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\利用の手引き.lnk" "$INSTDIR\guide\guide.pdf"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Norvane developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\norvane.ico"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there goes: a folder that still holds anything
; else (a working folder someone made inside) stays, and so does every
; working folder elsewhere and the remembered choice of it.
Section "Uninstall"
  !include "${MADE}\installed-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\作業フォルダーを選んで起動.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\見本の学校で試す.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\利用の手引き.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
