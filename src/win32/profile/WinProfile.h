// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window system's profile (INI) functions, the Windows directory and wsprintfA.
//
// Windows' rules are kept: section and key names match without regard to ASCII case, blanks
// around names and values are ignored, ';' lines are comments, the first matching section and
// key win, and a write leaves every byte it does not touch as it was. A file name without a '/'
// lives in the Windows directory, as on Windows. None of these functions throws.
#pragma once

#include "win32/WinTypes.h"

// Copies the folder that stands in for the Windows directory into lpBuffer: $XDG_CONFIG_HOME when
// it is set and absolute, else $HOME/.config, else the password database's home + "/.config".
// The folder is created (0700, with its parents) when missing. Returns the length without the
// terminator; when uSize is too small, the size needed including the terminator and lpBuffer is
// left untouched; 0 when no folder can be named.
UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);

// The integer that the key's value holds: decimal digits after an optional sign, up to the first
// other character; taken modulo 2^32 like Windows, so the caller's int sees it wrapped. A value
// that does not begin with a number reads 0. nDefault when the file, the section or the key is
// missing, or the value is empty (Win32 treats an empty value as unset).
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);

// Sets the key to lpString, creating the file, the section (at the end of the file) and the key
// (after its section's last non-blank line) when missing. The file is replaced atomically under an
// advisory lock, keeping its permissions. Returns FALSE and changes nothing when the write fails
// or an argument is NULL or holds a line break (deleting keys or sections is not supported).
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName);

// Formats into lpOut like Windows' wsprintfA: %d %i %u %x %X %c %s %% with the flags '-' and '0',
// a width, a precision and the size prefixes 'l' and 'h'. Writes at most 1024 bytes including the
// terminator and returns the number of characters stored without it.
int wsprintfA(LPSTR lpOut, LPCSTR lpFormat, ...);
